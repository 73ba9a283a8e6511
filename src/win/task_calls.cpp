#include "win/task_calls.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/task_duration.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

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

}  // namespace

UniqueBstr MakeBstr(std::wstring_view text)
{
    return UniqueBstr(text.size() > UINT_MAX ? nullptr
                                             : SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

std::wstring TakeBstr(BSTR raw)
{
    const UniqueBstr text(raw);
    return text ? std::wstring(text.get(), SysStringLen(text.get())) : std::wstring();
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

void Check(HRESULT result)
{
    if (FAILED(result)) throw ResultError(result);
}

ComPtr<ITaskDefinition> DefinitionOf(IRegisteredTask& task)
{
    ITaskDefinition* raw = nullptr;
    const HRESULT result = task.get_Definition(&raw);
    ComPtr<ITaskDefinition> definition(raw);
    if (FAILED(result)) definition.reset();
    return definition;
}

std::optional<TaskExecAction> FirstExecAction(ITaskDefinition& definition)
{
    IActionCollection* rawActions = nullptr;
    HRESULT result = definition.get_Actions(&rawActions);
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

std::optional<std::uint32_t> LogonOrBootDelay(ITaskDefinition& definition)
{
    ITriggerCollection* rawTriggers = nullptr;
    HRESULT result = definition.get_Triggers(&rawTriggers);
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

}  // namespace vornetta
