#include "win/scheduled_tasks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/locale.h"
#include "core/text.h"
#include "core/task_duration.h"
#include "win/own_tasks.h"
#include "win/task_calls.h"
#include "win/task_service.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// A task by its full path, asked of the root folder; empty when there is none.
ComPtr<IRegisteredTask> OpenTask(ITaskService* service, std::wstring_view taskPath)
{
    ComPtr<ITaskFolder> folder;
    if (FAILED(GetFolder(service, kRootTaskFolder, folder))) return {};
    const auto path = MakeBstr(taskPath);
    if (!path) return {};
    IRegisteredTask* rawTask = nullptr;
    const HRESULT result = folder.get()->GetTask(path.get(), &rawTask);
    ComPtr<IRegisteredTask> task(rawTask);
    if (FAILED(result)) task.reset();
    return task;
}

// The folders below this one, depth first in the scheduler's order: for each, visit(task,
// definition, folderPath, name) for its tasks (hidden ones too) that start at sign-in or at boot.
// A folder that refuses a call is skipped with what it holds; its neighbours are still read.
template <class Visit>
void ForEachLogonTaskBelow(ITaskFolder& parent, Visit& visit)
{
    ITaskFolderCollection* rawFolders = nullptr;
    HRESULT result = parent.GetFolders(0, &rawFolders);
    const ComPtr<ITaskFolderCollection> folders(rawFolders);
    if (FAILED(result) || !folders) return;
    LONG count = 0;
    if (FAILED(folders.get()->get_Count(&count))) return;
    for (LONG index = 1; index <= count; ++index) {
        ITaskFolder* rawFolder = nullptr;
        result = folders.get()->get_Item(Position(index), &rawFolder);
        const ComPtr<ITaskFolder> folder(rawFolder);
        if (FAILED(result) || !folder) continue;
        BSTR rawPath = nullptr;
        result = folder.get()->get_Path(&rawPath);
        const UniqueBstr path(rawPath);
        if (FAILED(result) || !path) continue;
        const std::wstring_view pathText(path.get(), SysStringLen(path.get()));
        // Our own tasks start Run values and startup files: those entries stand for them.
        if (EqualsIgnoringAsciiCase(pathText, kOwnTaskFolder)) continue;
        // A folder that fails part-way keeps the tasks read before it.
        (void)ForEachTask(*folder.get(), TASK_ENUM_HIDDEN, [&](IRegisteredTask& task, std::wstring_view name) {
            const auto definition = DefinitionOf(task);
            return definition && LogonOrBootDelay(*definition.get()) ? visit(task, definition.get(), pathText, name)
                                                                     : S_OK;
        });
        ForEachLogonTaskBelow(*folder.get(), visit);
    }
}

// Calls visit(task, definition, folderPath, name) for each task the catalogue lists: every task of
// the root folder that is not hidden, in the scheduler's order (a failure part-way keeps what was
// read), then the tasks of the folders below it that start at sign-in or at boot. Each folder is
// read once, each task's definition once (null when it cannot be read).
template <class Visit>
void ForEachListedTask(ITaskService* service, Visit visit)
{
    ComPtr<ITaskFolder> root;
    if (FAILED(GetFolder(service, kRootTaskFolder, root))) return;
    // flags 0: the root folder's hidden tasks stay out
    (void)ForEachTask(*root.get(), 0, [&](IRegisteredTask& task, std::wstring_view name) {
        const auto definition = DefinitionOf(task);
        return visit(task, definition.get(), kRootTaskFolder, name);
    });
    ForEachLogonTaskBelow(*root.get(), visit);
}

}  // namespace

void ReadScheduledTasks(TAutorunList& list)
{
    const TaskServiceSession session;
    auto* service = session.Service();
    if (!service) return;
    ForEachListedTask(service, [&](IRegisteredTask& task, ITaskDefinition* definition, std::wstring_view folderPath,
                                   std::wstring_view name) {
        VARIANT_BOOL enabled = VARIANT_FALSE;
        if (const HRESULT result = task.get_Enabled(&enabled); FAILED(result)) return result;
        auto entry = std::make_unique<TAutorunInfo>();
        entry->Caption = name;
        entry->Target = TaskTarget(folderPath, name);
        entry->From = kFromTask;
        entry->Place = AutorunPlace::Task;
        entry->Enabled = enabled != VARIANT_FALSE;
        const auto delay = definition ? LogonOrBootDelay(*definition) : std::nullopt;
        entry->StartsAtSignIn = delay.has_value();
        entry->DelaySeconds = delay.value_or(0);
        list.push_back(std::move(entry));
        return S_OK;
    });
}

std::unordered_map<std::wstring, TaskExecAction> ReadTaskExecActions()
{
    std::unordered_map<std::wstring, TaskExecAction> actions;
    // Reading every task's definition takes long: on a connection of its own, a switch or a load
    // meanwhile does not wait for it.
    const OwnTaskService own;
    if (auto* service = own.Service()) {
        ForEachListedTask(service, [&](IRegisteredTask&, ITaskDefinition* definition, std::wstring_view folderPath,
                                       std::wstring_view name) {
            if (auto action = definition ? FirstExecAction(*definition) : std::nullopt)
                actions.emplace(UpperCaseText(TaskTarget(folderPath, name)), std::move(*action));
            return S_OK;
        });
    }
    return actions;
}

void SetTaskEnabled(std::wstring_view taskPath, bool enabled)
{
    const TaskServiceSession session;
    auto* service = session.Service();
    if (!service) return;
    // Whether the write took is not asked: the next load shows the task's state.
    if (const auto task = OpenTask(service, taskPath)) task.get()->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
}

void SetTaskDelay(std::wstring_view taskPath, std::uint32_t seconds)
{
    const TaskServiceSession session;
    auto* service = session.Service();
    if (!service) throw Win32Error(ERROR_SERVICE_NOT_ACTIVE);
    ComPtr<ITaskFolder> root;
    Check(GetFolder(service, kRootTaskFolder, root));
    const auto path = MakeBstr(taskPath);
    if (!path) Check(E_OUTOFMEMORY);
    const auto task = Require<IRegisteredTask>([&](IRegisteredTask** raw) { return root.get()->GetTask(path.get(), raw); });
    const auto definition = Require<ITaskDefinition>([&](ITaskDefinition** raw) { return task.get()->get_Definition(raw); });
    const auto triggers =
        Require<ITriggerCollection>([&](ITriggerCollection** raw) { return definition.get()->get_Triggers(raw); });
    // A null text takes the delay out of the trigger, as no delay is written in a task's XML.
    const std::wstring text = WriteTaskDuration(seconds);
    const auto delay = text.empty() ? UniqueBstr() : MakeBstr(text);
    if (!text.empty() && !delay) Check(E_OUTOFMEMORY);
    LONG count = 0;
    Check(triggers.get()->get_Count(&count));
    bool changed = false;
    for (LONG index = 1; index <= count; ++index) {
        const auto trigger = Require<ITrigger>([&](ITrigger** raw) { return triggers.get()->get_Item(index, raw); });
        TASK_TRIGGER_TYPE2 type{};
        Check(trigger.get()->get_Type(&type));
        if (type == TASK_TRIGGER_LOGON)
            PutDelay<ILogonTrigger>(*trigger.get(), IID_ILogonTrigger, delay.get());
        else if (type == TASK_TRIGGER_BOOT)
            PutDelay<IBootTrigger>(*trigger.get(), IID_IBootTrigger, delay.get());
        else
            continue;
        changed = true;
    }
    if (!changed) return;
    // No user or password given: the definition's own principal stays, so a task that runs as
    // another account keeps it, and one stored with a password is refused rather than changed.
    const auto principal = Require<IPrincipal>([&](IPrincipal** raw) { return definition.get()->get_Principal(raw); });
    TASK_LOGON_TYPE logon = TASK_LOGON_NONE;
    Check(principal.get()->get_LogonType(&logon));
    VARIANT none;
    VariantInit(&none);
    IRegisteredTask* rawRegistered = nullptr;
    const HRESULT result =
        root.get()->RegisterTaskDefinition(path.get(), definition.get(), TASK_UPDATE, none, none, logon, none, &rawRegistered);
    const ComPtr<IRegisteredTask> registered(rawRegistered);
    Check(result);
}

}  // namespace vornetta
