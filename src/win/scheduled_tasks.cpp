#include "win/scheduled_tasks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/locale.h"
#include "core/task_duration.h"
#include "win/task_service.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

constexpr std::wstring_view kRootFolder = L"\\";

UniqueBstr MakeBstr(std::wstring_view text)
{
    return UniqueBstr(text.size() > UINT_MAX ? nullptr
                                             : SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

HRESULT GetFolder(ITaskService* service, std::wstring_view path, ComPtr<ITaskFolder>& folder)
{
    const auto bstr = MakeBstr(path);
    if (!bstr) return E_OUTOFMEMORY;
    ITaskFolder* raw = nullptr;
    const HRESULT result = service->GetFolder(bstr.get(), &raw);
    folder.reset(raw);
    if (SUCCEEDED(result) && !raw) return E_POINTER;
    return result;
}

// A task by its full path, asked of the root folder; empty when there is none.
ComPtr<IRegisteredTask> OpenTask(ITaskService* service, std::wstring_view taskPath)
{
    ComPtr<ITaskFolder> folder;
    if (FAILED(GetFolder(service, kRootFolder, folder))) return {};
    const auto path = MakeBstr(taskPath);
    if (!path) return {};
    IRegisteredTask* rawTask = nullptr;
    const HRESULT result = folder.get()->GetTask(path.get(), &rawTask);
    ComPtr<IRegisteredTask> task(rawTask);
    if (FAILED(result)) task.reset();
    return task;
}

std::wstring TakeBstr(BSTR raw)
{
    const UniqueBstr text(raw);
    return text ? std::wstring(text.get(), SysStringLen(text.get())) : std::wstring();
}

std::optional<TaskExecAction> FirstExecAction(IRegisteredTask* task)
{
    ITaskDefinition* rawDefinition = nullptr;
    HRESULT result = task->get_Definition(&rawDefinition);
    const ComPtr<ITaskDefinition> definition(rawDefinition);
    if (FAILED(result) || !definition) return std::nullopt;
    IActionCollection* rawActions = nullptr;
    result = definition.get()->get_Actions(&rawActions);
    const ComPtr<IActionCollection> actions(rawActions);
    if (FAILED(result) || !actions) return std::nullopt;
    LONG count = 0;
    if (FAILED(actions.get()->get_Count(&count))) return std::nullopt;
    for (LONG index = 1; index <= count; ++index) {
        IAction* rawAction = nullptr;
        result = actions.get()->get_Item(index, &rawAction);
        const ComPtr<IAction> action(rawAction);
        if (FAILED(result) || !action) return std::nullopt;
        TASK_ACTION_TYPE type{};
        if (FAILED(action.get()->get_Type(&type)) || type != TASK_ACTION_EXEC) continue;
        IExecAction* rawExec = nullptr;
        result = action.get()->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(&rawExec));
        const ComPtr<IExecAction> exec(rawExec);
        if (FAILED(result) || !exec) return std::nullopt;
        BSTR path = nullptr;
        result = exec.get()->get_Path(&path);
        TaskExecAction found{TakeBstr(path), {}};
        if (FAILED(result)) return std::nullopt;
        BSTR arguments = nullptr;
        result = exec.get()->get_Arguments(&arguments);
        if (std::wstring text = TakeBstr(arguments); SUCCEEDED(result)) found.Arguments = std::move(text);
        return found;
    }
    return std::nullopt;
}

// A logon or boot trigger's delay in seconds; 0 when it has none or one that cannot be read.
template <class Trigger>
std::uint32_t TriggerDelay(ITrigger& trigger, const IID& iid)
{
    Trigger* raw = nullptr;
    HRESULT result = trigger.QueryInterface(iid, reinterpret_cast<void**>(&raw));
    const ComPtr<Trigger> typed(raw);
    if (FAILED(result) || !typed) return 0;
    BSTR delay = nullptr;
    result = typed.get()->get_Delay(&delay);
    const std::wstring text = TakeBstr(delay);
    if (FAILED(result)) return 0;
    return ReadTaskDuration(text).value_or(0);
}

// When one of the task's triggers starts it at sign-in or at boot, the least delay of those
// triggers (the soonest it starts); none when no trigger does or the definition cannot be read.
std::optional<std::uint32_t> LogonOrBootDelay(IRegisteredTask& task)
{
    ITaskDefinition* rawDefinition = nullptr;
    HRESULT result = task.get_Definition(&rawDefinition);
    const ComPtr<ITaskDefinition> definition(rawDefinition);
    if (FAILED(result) || !definition) return std::nullopt;
    ITriggerCollection* rawTriggers = nullptr;
    result = definition.get()->get_Triggers(&rawTriggers);
    const ComPtr<ITriggerCollection> triggers(rawTriggers);
    if (FAILED(result) || !triggers) return std::nullopt;
    LONG count = 0;
    if (FAILED(triggers.get()->get_Count(&count))) return std::nullopt;
    std::optional<std::uint32_t> least;
    for (LONG index = 1; index <= count; ++index) {
        ITrigger* rawTrigger = nullptr;
        result = triggers.get()->get_Item(index, &rawTrigger);
        const ComPtr<ITrigger> trigger(rawTrigger);
        if (FAILED(result) || !trigger) return least;
        TASK_TRIGGER_TYPE2 type{};
        if (FAILED(trigger.get()->get_Type(&type))) continue;
        std::uint32_t delay = 0;
        if (type == TASK_TRIGGER_LOGON)
            delay = TriggerDelay<ILogonTrigger>(*trigger.get(), IID_ILogonTrigger);
        else if (type == TASK_TRIGGER_BOOT)
            delay = TriggerDelay<IBootTrigger>(*trigger.get(), IID_IBootTrigger);
        else
            continue;
        least = least ? std::min(*least, delay) : delay;
    }
    return least;
}

VARIANT Position(LONG index)
{
    VARIANT position;
    VariantInit(&position);
    position.vt = VT_I4;
    position.lVal = index;
    return position;
}

// Calls visit(task, name) for each task of the folder (not in subfolders) in the scheduler's
// order; stops at the first failing call, visit's included, and answers its result.
template <class Visit>
HRESULT ForEachTask(ITaskFolder& folder, LONG flags, Visit visit)
{
    IRegisteredTaskCollection* rawTasks = nullptr;
    HRESULT result = folder.GetTasks(flags, &rawTasks);
    const ComPtr<IRegisteredTaskCollection> tasks(rawTasks);
    if (FAILED(result)) return result;
    if (!tasks) return E_POINTER;
    LONG count = 0;
    if (result = tasks.get()->get_Count(&count); FAILED(result)) return result;

    for (LONG index = 1; index <= count; ++index) {
        IRegisteredTask* rawTask = nullptr;
        result = tasks.get()->get_Item(Position(index), &rawTask);
        const ComPtr<IRegisteredTask> task(rawTask);
        if (FAILED(result)) return result;
        if (!task) return E_POINTER;

        BSTR rawName = nullptr;
        result = task.get()->get_Name(&rawName);
        const UniqueBstr name(rawName);
        if (FAILED(result)) return result;
        const std::wstring_view nameText(name.get() ? name.get() : L"", name.get() ? SysStringLen(name.get()) : 0);
        if (result = visit(*task.get(), nameText); FAILED(result)) return result;
    }
    return S_OK;
}

// The folders below this one, depth first in the scheduler's order: for each, visit(task,
// folderPath, name) for its tasks (hidden ones too) that start at sign-in or at boot. A folder
// that refuses a call is skipped with what it holds; its neighbours are still read.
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
        // A folder that fails part-way keeps the tasks read before it.
        (void)ForEachTask(*folder.get(), TASK_ENUM_HIDDEN, [&](IRegisteredTask& task, std::wstring_view name) {
            return LogonOrBootDelay(task) ? visit(task, pathText, name) : S_OK;
        });
        ForEachLogonTaskBelow(*folder.get(), visit);
    }
}

// Calls visit(task, folderPath, name) for each task the catalogue lists: every task of the root
// folder that is not hidden, in the scheduler's order (a failure part-way keeps what was read),
// then the tasks of the folders below it that start at sign-in or at boot. Each folder is read
// once.
template <class Visit>
void ForEachListedTask(ITaskService* service, Visit visit)
{
    ComPtr<ITaskFolder> root;
    if (FAILED(GetFolder(service, kRootFolder, root))) return;
    // flags 0: the root folder's hidden tasks stay out
    (void)ForEachTask(*root.get(), 0, [&](IRegisteredTask& task, std::wstring_view name) {
        return visit(task, kRootFolder, name);
    });
    ForEachLogonTaskBelow(*root.get(), visit);
}

void Check(HRESULT result)
{
    if (FAILED(result)) throw ResultError(result);
}

// Runs get(&raw) and owns what it gave; throws the call's failure, or E_POINTER for nothing given.
template <class Interface, class Get>
ComPtr<Interface> Require(Get get)
{
    Interface* raw = nullptr;
    const HRESULT result = get(&raw);
    ComPtr<Interface> object(raw);
    Check(result);
    if (!object) Check(E_POINTER);
    return object;
}

template <class Trigger>
void PutDelay(ITrigger& trigger, const IID& iid, BSTR delay)
{
    const auto typed =
        Require<Trigger>([&](Trigger** raw) { return trigger.QueryInterface(iid, reinterpret_cast<void**>(raw)); });
    Check(typed.get()->put_Delay(delay));
}

}  // namespace

void ReadScheduledTasks(TAutorunList& list)
{
    const TaskServiceSession session;
    auto* service = session.Service();
    if (!service) return;
    ForEachListedTask(service, [&](IRegisteredTask& task, std::wstring_view folderPath, std::wstring_view name) {
        VARIANT_BOOL enabled = VARIANT_FALSE;
        if (const HRESULT result = task.get_Enabled(&enabled); FAILED(result)) return result;
        auto entry = std::make_unique<TAutorunInfo>();
        entry->Caption = name;
        entry->Target = TaskTarget(folderPath, name);
        entry->From = kFromTask;
        entry->Place = AutorunPlace::Task;
        entry->Enabled = enabled != VARIANT_FALSE;
        const auto delay = LogonOrBootDelay(task);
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
        ForEachListedTask(service, [&](IRegisteredTask& task, std::wstring_view folderPath, std::wstring_view name) {
            if (auto action = FirstExecAction(&task))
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
    Check(GetFolder(service, kRootFolder, root));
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
