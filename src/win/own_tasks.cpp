#include "win/own_tasks.h"

#include <utility>

#include "core/autorun_info.h"
#include "core/task_duration.h"
#include "win/task_calls.h"
#include "win/task_service.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

UniqueBstr RequireBstr(std::wstring_view text)
{
    auto bstr = MakeBstr(text);
    if (!bstr) Check(E_OUTOFMEMORY);
    return bstr;
}

ITaskService& RequireService(const TaskServiceSession& session)
{
    if (!session.Service()) throw Win32Error(ERROR_SERVICE_NOT_ACTIVE);
    return *session.Service();
}

// Our folder, made when it is missing; another program making it meanwhile is no failure.
ComPtr<ITaskFolder> OwnFolder(ITaskService& service)
{
    ComPtr<ITaskFolder> folder;
    if (SUCCEEDED(GetFolder(&service, kOwnTaskFolder, folder))) return folder;
    ComPtr<ITaskFolder> root;
    Check(GetFolder(&service, kRootTaskFolder, root));
    const auto name = RequireBstr(kOwnTaskFolder.substr(1));
    VARIANT inherited;  // the root folder's permissions
    VariantInit(&inherited);
    ITaskFolder* raw = nullptr;
    const HRESULT created = root.get()->CreateFolder(name.get(), inherited, &raw);
    folder.reset(raw);
    if (SUCCEEDED(created) && folder) return folder;
    if (created != HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)) Check(FAILED(created) ? created : E_POINTER);
    Check(GetFolder(&service, kOwnTaskFolder, folder));
    return folder;
}

template <class Part, class Get>
ComPtr<Part> PartOf(ITaskDefinition& definition, Get get)
{
    return Require<Part>([&](Part** raw) { return (definition.*get)(raw); });
}

void WritePrincipal(ITaskDefinition& definition, const OwnTaskPlan& plan)
{
    const auto principal = PartOf<IPrincipal>(definition, &ITaskDefinition::get_Principal);
    if (plan.UserSid.empty()) {
        Check(principal.get()->put_GroupId(RequireBstr(kUsersGroupSid).get()));
        Check(principal.get()->put_LogonType(TASK_LOGON_GROUP));
    } else {
        Check(principal.get()->put_UserId(RequireBstr(plan.UserSid).get()));
        Check(principal.get()->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN));
    }
    // A Run value or startup file never starts elevated.
    Check(principal.get()->put_RunLevel(TASK_RUNLEVEL_LUA));
}

// The scheduler's defaults suit a job, not a program that runs for the whole session.
void WriteSettings(ITaskDefinition& definition)
{
    const auto settings = PartOf<ITaskSettings>(definition, &ITaskDefinition::get_Settings);
    Check(settings.get()->put_ExecutionTimeLimit(RequireBstr(L"PT0S").get()));  // PT72H would stop it
    Check(settings.get()->put_Priority(kOwnTaskPriority));
    Check(settings.get()->put_DisallowStartIfOnBatteries(VARIANT_FALSE));
    Check(settings.get()->put_StopIfGoingOnBatteries(VARIANT_FALSE));
    Check(settings.get()->put_MultipleInstances(TASK_INSTANCES_IGNORE_NEW));
}

void WriteLogonTrigger(ITaskDefinition& definition, const OwnTaskPlan& plan)
{
    const auto triggers = PartOf<ITriggerCollection>(definition, &ITaskDefinition::get_Triggers);
    const auto trigger = Require<ITrigger>([&](ITrigger** raw) { return triggers.get()->Create(TASK_TRIGGER_LOGON, raw); });
    const auto logon = Require<ILogonTrigger>(
        [&](ILogonTrigger** raw) { return trigger.get()->QueryInterface(IID_ILogonTrigger, reinterpret_cast<void**>(raw)); });
    const std::wstring delay = WriteTaskDuration(plan.DelaySeconds);
    Check(logon.get()->put_Delay(delay.empty() ? nullptr : RequireBstr(delay).get()));
    // No user: every user's sign-in.
    if (!plan.UserSid.empty()) Check(logon.get()->put_UserId(RequireBstr(plan.UserSid).get()));
}

void WriteAction(ITaskDefinition& definition, const OwnTaskPlan& plan)
{
    const auto actions = PartOf<IActionCollection>(definition, &ITaskDefinition::get_Actions);
    const auto action = Require<IAction>([&](IAction** raw) { return actions.get()->Create(TASK_ACTION_EXEC, raw); });
    const auto exec = Require<IExecAction>(
        [&](IExecAction** raw) { return action.get()->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(raw)); });
    Check(exec.get()->put_Path(RequireBstr(plan.Action.Path).get()));
    if (!plan.Action.Arguments.empty()) Check(exec.get()->put_Arguments(RequireBstr(plan.Action.Arguments).get()));
}

OwnTask ReadOwnTask(IRegisteredTask& task, std::wstring_view name)
{
    OwnTask own;
    own.Name = name;
    const auto definition = DefinitionOf(task);
    if (!definition) return own;
    IPrincipal* rawPrincipal = nullptr;
    const HRESULT result = definition.get()->get_Principal(&rawPrincipal);
    const ComPtr<IPrincipal> principal(rawPrincipal);
    if (FAILED(result) || !principal) return own;
    BSTR user = nullptr;
    BSTR group = nullptr;
    const HRESULT userRead = principal.get()->get_UserId(&user);
    own.UserId = TakeBstr(user);
    const HRESULT groupRead = principal.get()->get_GroupId(&group);
    own.GroupId = TakeBstr(group);
    const auto action = FirstExecAction(*definition.get());
    const auto delay = LogonOrBootDelay(*definition.get());
    own.Read = SUCCEEDED(userRead) && SUCCEEDED(groupRead) && action && delay;
    if (action) own.Action = *action;
    own.DelaySeconds = delay.value_or(0);
    return own;
}

}  // namespace

std::vector<OwnTask> ReadOwnTasks()
{
    std::vector<OwnTask> tasks;
    const TaskServiceSession session;
    auto* service = session.Service();
    if (!service) return tasks;
    ComPtr<ITaskFolder> folder;
    if (FAILED(GetFolder(service, kOwnTaskFolder, folder))) return tasks;
    (void)ForEachTask(*folder.get(), TASK_ENUM_HIDDEN, [&](IRegisteredTask& task, std::wstring_view name) {
        tasks.push_back(ReadOwnTask(task, name));
        return S_OK;
    });
    return tasks;
}

void RegisterOwnTask(const OwnTaskPlan& plan)
{
    const TaskServiceSession session;
    ITaskService& service = RequireService(session);
    const auto definition = Require<ITaskDefinition>([&](ITaskDefinition** raw) { return service.NewTask(0, raw); });
    const auto info = PartOf<IRegistrationInfo>(*definition.get(), &ITaskDefinition::get_RegistrationInfo);
    Check(info.get()->put_Description(RequireBstr(plan.Description).get()));
    WritePrincipal(*definition.get(), plan);
    WriteSettings(*definition.get());
    WriteLogonTrigger(*definition.get(), plan);
    WriteAction(*definition.get(), plan);
    // Made once the definition holds: a scheduler that refuses it leaves no folder behind.
    const auto folder = OwnFolder(service);
    const auto name = RequireBstr(plan.Name);
    VARIANT none;  // the definition's principal; no password is kept
    VariantInit(&none);
    IRegisteredTask* rawRegistered = nullptr;
    const HRESULT result = folder.get()->RegisterTaskDefinition(
        name.get(), definition.get(), TASK_CREATE_OR_UPDATE, none, none,
        plan.UserSid.empty() ? TASK_LOGON_GROUP : TASK_LOGON_INTERACTIVE_TOKEN, none, &rawRegistered);
    const ComPtr<IRegisteredTask> registered(rawRegistered);
    Check(result);
}

void DeleteOwnTask(std::wstring_view name)
{
    const TaskServiceSession session;
    ITaskService& service = RequireService(session);
    ComPtr<ITaskFolder> folder;
    const HRESULT opened = GetFolder(&service, kOwnTaskFolder, folder);
    const auto missing = [](HRESULT result) {
        return result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    };
    if (missing(opened)) return;
    Check(opened);
    const HRESULT deleted = folder.get()->DeleteTask(RequireBstr(name).get(), 0);
    if (!missing(deleted)) Check(deleted);
}

std::wstring OwnTaskPath(std::wstring_view name)
{
    return TaskTarget(kOwnTaskFolder, name);
}

}  // namespace vornetta
