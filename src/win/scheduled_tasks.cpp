#include "win/scheduled_tasks.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/locale.h"
#include "win/task_service.h"
#include "win/unique_handle.h"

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

// A task of the root folder by its path; empty when there is none.
ComPtr<IRegisteredTask> OpenRootTask(ITaskService* service, std::wstring_view taskPath)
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

// Calls visit(task, name) for each task of the folder (not hidden, not in subfolders) in the
// scheduler's order; stops at the first failing call, visit's included, and answers its result.
template <class Visit>
HRESULT ForEachTask(ITaskService* service, std::wstring_view folderPath, Visit visit)
{
    ComPtr<ITaskFolder> folder;
    if (const HRESULT result = GetFolder(service, folderPath, folder); FAILED(result)) return result;

    IRegisteredTaskCollection* rawTasks = nullptr;
    HRESULT result = folder.get()->GetTasks(0, &rawTasks);  // flags 0: hidden tasks stay out
    const ComPtr<IRegisteredTaskCollection> tasks(rawTasks);
    if (FAILED(result)) return result;
    if (!tasks) return E_POINTER;
    LONG count = 0;
    if (result = tasks.get()->get_Count(&count); FAILED(result)) return result;

    for (LONG index = 1; index <= count; ++index) {
        VARIANT position;
        VariantInit(&position);
        position.vt = VT_I4;
        position.lVal = index;
        IRegisteredTask* rawTask = nullptr;
        result = tasks.get()->get_Item(position, &rawTask);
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

}  // namespace

void ReadScheduledTasks(TAutorunList& list)
{
    const TaskServiceSession session;
    if (auto* service = session.Service()) {
        // A listing that fails part-way keeps what it read; nobody is told.
        (void)ReadTaskFolder(service, kRootFolder, list);
    }
}

HRESULT ReadTaskFolder(ITaskService* service, std::wstring_view folderPath, TAutorunList& list)
{
    return ForEachTask(service, folderPath, [&](IRegisteredTask& task, std::wstring_view name) {
        VARIANT_BOOL enabled = VARIANT_FALSE;
        if (const HRESULT result = task.get_Enabled(&enabled); FAILED(result)) return result;
        auto entry = std::make_unique<TAutorunInfo>();
        entry->Caption = name;
        entry->Target = TaskTarget(folderPath, name);
        entry->From = kFromTask;
        entry->Place = AutorunPlace::Task;
        entry->Enabled = enabled != VARIANT_FALSE;
        list.push_back(std::move(entry));
        return S_OK;
    });
}

std::unordered_map<std::wstring, TaskExecAction> ReadRootTaskExecActions()
{
    std::unordered_map<std::wstring, TaskExecAction> actions;
    // Reading every task's definition takes long: on a connection of its own, a switch or a load
    // meanwhile does not wait for it.
    const OwnTaskService own;
    if (auto* service = own.Service()) {
        // A listing that fails part-way keeps what it read.
        (void)ForEachTask(service, kRootFolder, [&](IRegisteredTask& task, std::wstring_view name) {
            if (auto action = FirstExecAction(&task))
                actions.emplace(UpperCaseText(TaskTarget(kRootFolder, name)), std::move(*action));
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
    if (const auto task = OpenRootTask(service, taskPath)) task.get()->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
}

}  // namespace vornetta
