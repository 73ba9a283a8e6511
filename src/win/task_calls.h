#pragma once
// The calls on the Task Scheduler interfaces that the task source and our own tasks share: texts,
// folders, a definition's first program and its logon or boot delay, and failures as Win32Error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "win/scheduled_tasks.h"
#include "win/task_sched_api.h"
#include "win/unique_handle.h"

namespace vornetta {

inline constexpr std::wstring_view kRootTaskFolder = L"\\";

// Empty when the text does not fit or memory is short.
UniqueBstr MakeBstr(std::wstring_view text);
// Owns and frees what a call gave; a null text is empty.
std::wstring TakeBstr(BSTR raw);

HRESULT GetFolder(ITaskService* service, std::wstring_view path, ComPtr<ITaskFolder>& folder);

// A failed call's result as Win32Error.
void Check(HRESULT result);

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

// Empty when the definition cannot be read.
ComPtr<ITaskDefinition> DefinitionOf(IRegisteredTask& task);

// The first exec action; none when the definition has none or cannot be read.
std::optional<TaskExecAction> FirstExecAction(ITaskDefinition& definition);

// When one of the triggers starts the task at sign-in or at boot, the least delay of those
// triggers (the soonest it starts); none when no trigger does or they cannot be read.
std::optional<std::uint32_t> LogonOrBootDelay(ITaskDefinition& definition);

// Sets a logon or boot trigger's delay (Trigger and iid name which); a null text takes it out.
template <class Trigger>
void PutDelay(ITrigger& trigger, const IID& iid, BSTR delay)
{
    const auto typed =
        Require<Trigger>([&](Trigger** raw) { return trigger.QueryInterface(iid, reinterpret_cast<void**>(raw)); });
    Check(typed.get()->put_Delay(delay));
}

VARIANT Position(LONG index);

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

}  // namespace vornetta
