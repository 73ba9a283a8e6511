/*
 * Stands in for the Windows Task Scheduler's COM interfaces, so that tests can run code written
 * against ITaskService with no real scheduler. All state lives in one FakeScheduler: the tasks and
 * folders it holds, the results a test forces, and the calls it records. Calls go from the service
 * to folders, then to collections and registered tasks, which refer to the scheduler's tasks by
 * position. A definition is a separate FakeTask copy shared by the objects made from it, and edits
 * to it reach the scheduler only when a folder registers it.
 */
#include "fake_task_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vornetta::test {
namespace {

// IUnknown and IDispatch for one interface; everything the production code does not call
// answers E_NOTIMPL.
template <class Interface, const IID& kIid>
class FakeObject : public Interface {
public:
    // Counts the object as live until its destructor runs, so a reference that is never released
    // shows up as a LiveObjects value that does not return to its start.
    explicit FakeObject(FakeScheduler& scheduler) : scheduler_(scheduler) { ++scheduler_.LiveObjects; }
    // Virtual because Release deletes through this base class, while derived classes own strings,
    // vectors and shared pointers that must be destroyed too.
    virtual ~FakeObject() { --scheduler_.LiveObjects; }

    // Answers for IUnknown, IDispatch and the one interface in kIid, with the same pointer for all
    // three. A refused request sets the output to null, as COM requires, so the caller never sees
    // a stale pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != kIid) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        // The pointer handed out carries its own reference, which the caller must release
        // separately from the one it already holds.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Checks the releasing thread's COM state before dropping the reference. ADD_FAILURE does not
    // stop the test, so the count still falls and the object is still deleted after a reported
    // failure.
    ULONG STDMETHODCALLTYPE Release() override
    {
        // A real scheduler object may be gone once COM is uninitialised on the releasing thread.
        APTTYPE type{};
        APTTYPEQUALIFIER qualifier{};
        // Only the return code matters here; type and qualifier exist because the call needs
        // somewhere to write its answers.
        if (CoGetApartmentType(&type, &qualifier) == CO_E_NOTINITIALIZED)
            ADD_FAILURE() << "a scheduler object was released after COM was uninitialised on its thread";
        // The new count is kept in a local because references_ is gone once the object has deleted
        // itself, yet the count must still be returned.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

protected:
    // Held by reference and used as late as the destructor, so the scheduler must outlive every
    // object made for it.
    FakeScheduler& scheduler_;

private:
    // Starts at 1, so whoever receives a newly created object already owns a reference and must
    // not call AddRef to keep it. Atomic, so that AddRef and Release may come from different
    // threads.
    std::atomic<ULONG> references_{1};
};

// Allocates with an explicit length, so embedded null characters survive, and empty text gives a
// non-null BSTR of length 0. The result is null only if allocation fails. Ownership passes to the
// caller, who frees it with SysFreeString.
BSTR NewBstr(const std::wstring& text)
{
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// A null BSTR is COM's empty text.
std::wstring TextOf(BSTR text)
{
    // SysStringLen reads the length stored with the BSTR, so text after an embedded null character
    // is kept.
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

// The text at a position of a list kept beside the triggers or actions, the list grown as needed.
std::wstring& At(std::vector<std::wstring>& list, std::size_t at)
{
    // Growth fills the gap with empty strings: an empty list asked for position 2 becomes three
    // entries, with 0 and 1 empty. The returned reference holds only until the list is next
    // resized.
    if (list.size() <= at) list.resize(at + 1);
    return list[at];
}

// A definition being read or written: the copy its objects share.
using Shared = std::shared_ptr<FakeTask>;

// An action of a task's definition; only an exec action answers for IExecAction.
class FakeTaskAction : public FakeObject<IExecAction, IID_IExecAction> {
public:
    // Keeps a position rather than a pointer to the action, because adding another action may move
    // the vector's storage. The position must name an existing entry whenever a method here is
    // called.
    FakeTaskAction(FakeScheduler& scheduler, Shared task, std::size_t at)
        : FakeObject(scheduler), task_(std::move(task)), at_(at)
    {
    }

    // Adds IAction to what the base class answers for and makes IExecAction depend on the action's
    // stored type. Every action is the same C++ class, so this check is what lets a test present
    // an action that is not an exec action.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object && (iid == IID_IAction || (iid == IID_IExecAction && Action().Type == TASK_ACTION_EXEC))) {
            *object = this;
            AddRef();
            return S_OK;
        }
        // Reached only when the action is not an exec action. The base class would accept
        // IExecAction, since that is its kIid, so the refusal has to come before the call to it.
        if (object && iid == IID_IExecAction) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return FakeObject::QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE get_Type(TASK_ACTION_TYPE* type) override
    {
        *type = Action().Type;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* path) override
    {
        *path = NewBstr(Action().Path);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Arguments(BSTR* arguments) override
    {
        *arguments = NewBstr(Action().Arguments);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Path(BSTR path) override
    {
        // Writes into the shared definition, so every other object made from the same definition
        // sees the new path at once.
        Action().Path = TextOf(path);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Arguments(BSTR arguments) override
    {
        Action().Arguments = TextOf(arguments);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Id(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_WorkingDirectory(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_WorkingDirectory(BSTR) override { return E_NOTIMPL; }

private:
    FakeAction& Action() { return task_->Actions[at_]; }

    Shared task_;
    std::size_t at_;
};

// Lists and adds the actions of one shared definition. It holds no items itself: each request
// makes a new FakeTaskAction, so two requests for the same index give different objects that edit
// the same entry.
class FakeActionCollection : public FakeObject<IActionCollection, IID_IActionCollection> {
public:
    FakeActionCollection(FakeScheduler& scheduler, Shared task) : FakeObject(scheduler), task_(std::move(task)) {}

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override
    {
        *count = static_cast<LONG>(task_->Actions.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, IAction** action) override
    {
        *action = nullptr;
        // Indexes start at 1: with two actions, 1 and 2 are accepted and map to positions 0 and 1,
        // while 0 and 3 answer E_INVALIDARG. The size is cast to LONG so that the comparison is
        // signed and a negative index is caught.
        if (index < 1 || index > static_cast<LONG>(task_->Actions.size())) return E_INVALIDARG;
        *action = new FakeTaskAction(scheduler_, task_, static_cast<std::size_t>(index - 1));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Create(TASK_ACTION_TYPE type, IAction** action) override
    {
        // Only the type is set; the other fields keep their defaults until the caller fills them
        // in through the returned object. The action is part of the definition from this point,
        // even if nothing more is set.
        task_->Actions.push_back({type});
        *action = new FakeTaskAction(scheduler_, task_, task_->Actions.size() - 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clear() override
    {
        task_->Actions.clear();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Context(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Context(BSTR) override { return E_NOTIMPL; }

private:
    Shared task_;
};

// A trigger of a task's definition; a logon and a boot trigger answer for their own interface,
// with their delay.
template <class Interface, const IID& kIid>
class FakeTriggerOf : public FakeObject<Interface, kIid> {
public:
    // Like an action, a trigger object is a position into the shared definition. The same position
    // indexes Triggers, TriggerDelays and TriggerUserIds, which is what ties a delay or a user to
    // its trigger.
    FakeTriggerOf(FakeScheduler& scheduler, Shared task, std::size_t at)
        : FakeObject<Interface, kIid>(scheduler), task_(std::move(task)), at_(at)
    {
    }

    HRESULT STDMETHODCALLTYPE get_Type(TASK_TRIGGER_TYPE2* type) override
    {
        *type = task_->Triggers[at_];
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Id(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Repetition(IRepetitionPattern**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Repetition(IRepetitionPattern*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ExecutionTimeLimit(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ExecutionTimeLimit(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StartBoundary(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StartBoundary(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_EndBoundary(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_EndBoundary(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }

protected:
    // A real scheduler answers an empty delay as an empty string, not a null one.
    HRESULT Delay(BSTR* delay) const
    {
        *delay = NewBstr(at_ < task_->TriggerDelays.size() ? task_->TriggerDelays[at_] : std::wstring());
        return *delay ? S_OK : E_OUTOFMEMORY;
    }
    // Grows the delay list only when a delay is written. If the second trigger is the first to get
    // one, the list becomes two entries with an empty string at position 0, and the first trigger
    // still reads as having no delay.
    HRESULT PutDelay(BSTR delay)
    {
        At(task_->TriggerDelays, at_) = TextOf(delay);
        return S_OK;
    }

    // Protected rather than private because the logon trigger reaches the user list through these
    // members.
    Shared task_;
    std::size_t at_;
};

using FakeTrigger = FakeTriggerOf<ITrigger, IID_ITrigger>;

// Exposes the shared delay storage under the method names IBootTrigger declares; the base template
// cannot override them because ITrigger has no delay.
class FakeBootTrigger : public FakeTriggerOf<IBootTrigger, IID_IBootTrigger> {
public:
    using FakeTriggerOf::FakeTriggerOf;

    HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) override { return Delay(delay); }
    HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) override { return PutDelay(delay); }
};

// Adds a user to the delay that a boot trigger also has. Both are kept in side lists, so a plain
// trigger needs no fields for either.
class FakeLogonTrigger : public FakeTriggerOf<ILogonTrigger, IID_ILogonTrigger> {
public:
    using FakeTriggerOf::FakeTriggerOf;

    HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) override { return Delay(delay); }
    HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) override { return PutDelay(delay); }
    // TriggerUserIds may be shorter than Triggers, because it grows only on a write. A position
    // past its end therefore reads as empty text instead of going out of range.
    HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) override
    {
        *user = NewBstr(at_ < task_->TriggerUserIds.size() ? task_->TriggerUserIds[at_] : std::wstring());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) override
    {
        At(task_->TriggerUserIds, at_) = TextOf(user);
        return S_OK;
    }
};

// Lists and adds the triggers of one shared definition, choosing the object's class by the stored
// trigger type.
class FakeTriggerCollection : public FakeObject<ITriggerCollection, IID_ITriggerCollection> {
public:
    FakeTriggerCollection(FakeScheduler& scheduler, Shared task) : FakeObject(scheduler), task_(std::move(task)) {}

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override
    {
        *count = static_cast<LONG>(task_->Triggers.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, ITrigger** trigger) override
    {
        *trigger = nullptr;
        // The same rule as for actions: indexes run from 1 to the count, and any other index
        // answers E_INVALIDARG with a null output.
        if (index < 1 || index > static_cast<LONG>(task_->Triggers.size())) return E_INVALIDARG;
        *trigger = Make(static_cast<std::size_t>(index - 1));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Create(TASK_TRIGGER_TYPE2 type, ITrigger** trigger) override
    {
        // Only the type list grows here. The delay and user lists may stay shorter, since their
        // readers treat a missing entry as empty.
        task_->Triggers.push_back(type);
        *trigger = Make(task_->Triggers.size() - 1);
        return S_OK;
    }
    // All three lists must be emptied together. If the delays stayed, a new trigger created at
    // position 0 would take over the delay of the old one there.
    HRESULT STDMETHODCALLTYPE Clear() override
    {
        task_->Triggers.clear();
        task_->TriggerDelays.clear();
        task_->TriggerUserIds.clear();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT) override { return E_NOTIMPL; }

private:
    // Returns a new object whose single reference goes to the caller. A logon or boot trigger gets
    // a class with the matching interface, so QueryInterface for ILogonTrigger succeeds on a logon
    // trigger and fails on a boot trigger.
    ITrigger* Make(std::size_t at)
    {
        switch (task_->Triggers[at]) {
        case TASK_TRIGGER_LOGON: return new FakeLogonTrigger(scheduler_, task_, at);
        case TASK_TRIGGER_BOOT: return new FakeBootTrigger(scheduler_, task_, at);
        default: return new FakeTrigger(scheduler_, task_, at);
        }
    }

    Shared task_;
};

// Reads and writes the principal inside the shared definition. User and group are stored
// independently: setting one does not clear the other, and no combination with the logon type is
// refused.
class FakePrincipalObject : public FakeObject<IPrincipal, IID_IPrincipal> {
public:
    FakePrincipalObject(FakeScheduler& scheduler, Shared task) : FakeObject(scheduler), task_(std::move(task)) {}

    HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) override
    {
        *user = NewBstr(task_->Principal.UserId);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) override
    {
        task_->Principal.UserId = TextOf(user);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_GroupId(BSTR* group) override
    {
        *group = NewBstr(task_->Principal.GroupId);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_GroupId(BSTR group) override
    {
        task_->Principal.GroupId = TextOf(group);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_LogonType(TASK_LOGON_TYPE* logon) override
    {
        *logon = task_->Principal.LogonType;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_LogonType(TASK_LOGON_TYPE logon) override
    {
        task_->Principal.LogonType = logon;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RunLevel(TASK_RUNLEVEL_TYPE* level) override
    {
        *level = task_->Principal.RunLevel;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_RunLevel(TASK_RUNLEVEL_TYPE level) override
    {
        task_->Principal.RunLevel = level;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Id(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DisplayName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DisplayName(BSTR) override { return E_NOTIMPL; }

private:
    Shared task_;
};

// Reads and writes the settings of the shared definition. Most values live in its Settings member,
// but Enabled and Hidden are fields of the task itself, because registered tasks and folder
// listings use them directly.
class FakeSettingsObject : public FakeObject<ITaskSettings, IID_ITaskSettings> {
public:
    FakeSettingsObject(FakeScheduler& scheduler, Shared task) : FakeObject(scheduler), task_(std::move(task)) {}

    HRESULT STDMETHODCALLTYPE get_ExecutionTimeLimit(BSTR* limit) override
    {
        *limit = NewBstr(Settings().ExecutionTimeLimit);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_ExecutionTimeLimit(BSTR limit) override
    {
        Settings().ExecutionTimeLimit = TextOf(limit);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Priority(INT* priority) override
    {
        *priority = Settings().Priority;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Priority(INT priority) override
    {
        // Accepts 0 to 10 inclusive. A value such as 11 answers E_INVALIDARG and leaves the
        // earlier priority in place.
        if (priority < 0 || priority > 10) return E_INVALIDARG;
        Settings().Priority = priority;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DisallowStartIfOnBatteries(VARIANT_BOOL* disallow) override
    {
        *disallow = Settings().DisallowStartIfOnBatteries;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_DisallowStartIfOnBatteries(VARIANT_BOOL disallow) override
    {
        Settings().DisallowStartIfOnBatteries = disallow;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_StopIfGoingOnBatteries(VARIANT_BOOL* stop) override
    {
        *stop = Settings().StopIfGoingOnBatteries;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_StopIfGoingOnBatteries(VARIANT_BOOL stop) override
    {
        Settings().StopIfGoingOnBatteries = stop;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_MultipleInstances(TASK_INSTANCES_POLICY* policy) override
    {
        *policy = Settings().MultipleInstances;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_MultipleInstances(TASK_INSTANCES_POLICY policy) override
    {
        Settings().MultipleInstances = policy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* enabled) override
    {
        *enabled = task_->Enabled;
        return S_OK;
    }
    // Changes only this copy of the definition. FakeRegisteredTask::put_Enabled is the call that
    // changes a task already in the scheduler.
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override
    {
        task_->Enabled = enabled;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Hidden(VARIANT_BOOL* hidden) override
    {
        *hidden = task_->Hidden ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Hidden(VARIANT_BOOL hidden) override
    {
        // Any non-zero value counts as hidden, so a caller that passes 1 reads back VARIANT_TRUE,
        // which is -1.
        task_->Hidden = hidden != VARIANT_FALSE;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_AllowDemandStart(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AllowDemandStart(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RestartInterval(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RestartInterval(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RestartCount(INT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RestartCount(INT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AllowHardTerminate(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AllowHardTerminate(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StartWhenAvailable(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StartWhenAvailable(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RunOnlyIfNetworkAvailable(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RunOnlyIfNetworkAvailable(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DeleteExpiredTaskAfter(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DeleteExpiredTaskAfter(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Compatibility(TASK_COMPATIBILITY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Compatibility(TASK_COMPATIBILITY) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IdleSettings(IIdleSettings**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IdleSettings(IIdleSettings*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RunOnlyIfIdle(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RunOnlyIfIdle(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_WakeToRun(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_WakeToRun(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NetworkSettings(INetworkSettings**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_NetworkSettings(INetworkSettings*) override { return E_NOTIMPL; }

private:
    FakeSettings& Settings() { return task_->Settings; }

    Shared task_;
};

// Carries the description of the shared definition, the one piece of registration information this
// fake stores.
class FakeRegistrationInfo : public FakeObject<IRegistrationInfo, IID_IRegistrationInfo> {
public:
    FakeRegistrationInfo(FakeScheduler& scheduler, Shared task) : FakeObject(scheduler), task_(std::move(task)) {}

    HRESULT STDMETHODCALLTYPE get_Description(BSTR* description) override
    {
        *description = NewBstr(task_->Description);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Description(BSTR description) override
    {
        task_->Description = TextOf(description);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Author(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Author(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Version(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Version(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Date(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Date(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Documentation(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Documentation(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_URI(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_URI(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_SecurityDescriptor(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SecurityDescriptor(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Source(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Source(BSTR) override { return E_NOTIMPL; }

private:
    Shared task_;
};

// The entry point to one definition. Each getter makes a new object over the same shared FakeTask,
// so edits made through any of them are seen by the others, and the data lives until the last of
// these objects is released.
class FakeTaskDefinition : public FakeObject<ITaskDefinition, IID_ITaskDefinition> {
public:
    FakeTaskDefinition(FakeScheduler& scheduler, Shared task) : FakeObject(scheduler), task_(std::move(task)) {}

    HRESULT STDMETHODCALLTYPE get_Actions(IActionCollection** actions) override
    {
        *actions = new FakeActionCollection(scheduler_, task_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Triggers(ITriggerCollection** triggers) override
    {
        *triggers = new FakeTriggerCollection(scheduler_, task_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Principal(IPrincipal** principal) override
    {
        *principal = new FakePrincipalObject(scheduler_, task_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Settings(ITaskSettings** settings) override
    {
        *settings = new FakeSettingsObject(scheduler_, task_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RegistrationInfo(IRegistrationInfo** info) override
    {
        *info = new FakeRegistrationInfo(scheduler_, task_);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE put_RegistrationInfo(IRegistrationInfo*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Triggers(ITriggerCollection*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Settings(ITaskSettings*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Data(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Data(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Principal(IPrincipal*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Actions(IActionCollection*) override { return E_NOTIMPL; }
    // Returns the text stored with the task and does not build it from the fields. Editing
    // triggers or actions through the other objects leaves this text unchanged.
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR* xml) override
    {
        *xml = NewBstr(task_->Xml);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return E_NOTIMPL; }

    // Lets FakeTaskFolder read the finished definition when it is registered. The reference lasts
    // as long as this object; registration takes its own copy.
    const FakeTask& Task() const { return *task_; }

private:
    Shared task_;
};

// A view of a task inside the scheduler, not a copy: names and flags are read from the scheduler's
// entry at the time of each call.
class FakeRegisteredTask : public FakeObject<IRegisteredTask, IID_IRegisteredTask> {
public:
    FakeRegisteredTask(FakeScheduler& scheduler, std::size_t index) : FakeObject(scheduler), index_(index) {}

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override
    {
        *name = NewBstr(Task().Name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* enabled) override
    {
        *enabled = Task().Enabled;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override
    {
        // A forced failure returns before the write, so the task keeps its earlier enabled state,
        // as after a refused change.
        if (FAILED(scheduler_.PutEnabledResult)) return scheduler_.PutEnabledResult;
        // Takes effect in the scheduler at once, with no registration and no entry in
        // Registrations.
        Task().Enabled = enabled;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_State(TASK_STATE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Run(VARIANT, IRunningTask**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RunEx(VARIANT, LONG, LONG, BSTR, IRunningTask**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInstances(LONG, IRunningTaskCollection**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LastRunTime(DATE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LastTaskResult(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NumberOfMissedRuns(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NextRunTime(DATE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Definition(ITaskDefinition** definition) override
    {
        // The hook runs before the task is copied, so a change a test makes to the scheduler's
        // task here is already in the definition returned. The definition is a copy, and editing
        // it leaves the registered task alone until it is registered again.
        if (scheduler_.OnDefinition) scheduler_.OnDefinition();
        *definition = new FakeTaskDefinition(scheduler_, std::make_shared<FakeTask>(Task()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Xml(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stop(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRunTimes(const LPSYSTEMTIME, const LPSYSTEMTIME, DWORD*, LPSYSTEMTIME*) override
    {
        return E_NOTIMPL;
    }

private:
    FakeTask& Task() { return scheduler_.Tasks[index_]; }

    // The position in the scheduler's task list. Unlike a pointer, it still names the same task
    // after another is added and the vector's storage moves.
    std::size_t index_;
};

// A listing fixed when it was made: it holds the positions that matched the folder and flags, and
// does not pick up tasks added later.
class FakeTaskCollection : public FakeObject<IRegisteredTaskCollection, IID_IRegisteredTaskCollection> {
public:
    FakeTaskCollection(FakeScheduler& scheduler, std::vector<std::size_t> listed)
        : FakeObject(scheduler), listed_(std::move(listed))
    {
    }

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override
    {
        *count = static_cast<LONG>(listed_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, IRegisteredTask** task) override
    {
        *task = nullptr;
        // The index must be a VARIANT holding a 32-bit integer. Any other type is refused and also
        // noted in ItemIndexWasI4, so a test can tell this mistake from an index out of range.
        if (index.vt != VT_I4) {
            scheduler_.ItemIndexWasI4 = false;
            return E_INVALIDARG;
        }
        // FailItem is compared with the caller's index, which starts at 1, so a value of 2 makes
        // the second task listed unreadable while the others still work. The check comes before
        // the range check and so wins over it.
        if (index.lVal == scheduler_.FailItem) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        if (index.lVal < 1 || index.lVal > static_cast<LONG>(listed_.size())) return E_INVALIDARG;
        *task = new FakeRegisteredTask(scheduler_, listed_[static_cast<std::size_t>(index.lVal - 1)]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }

private:
    std::vector<std::size_t> listed_;
};

// The path of the folder that holds a folder or task with this path: "\\" for the root's own.
std::wstring ParentOf(const std::wstring& path)
{
    // "\\Vendor\\Name" gives "\\Vendor". In "\\Name" the last backslash is at position 0, and
    // cutting there would leave empty text, so the root is returned instead; a path with no
    // backslash is treated the same way.
    const auto slash = path.find_last_of(L'\\');
    return slash == 0 || slash == std::wstring::npos ? L"\\" : path.substr(0, slash);
}

std::wstring TaskPath(const FakeTask& task)
{
    // The root adds nothing before the separator, so a task there is "\\Name" and not "\\\\Name".
    // This joins again what Register splits into folder and name.
    return (task.Folder == L"\\" ? L"" : task.Folder) + L"\\" + task.Name;
}

// A folder known only by its path. It answers by searching the scheduler's lists, so several
// objects for one path behave alike, and changes made through one are seen through the others.
class FakeTaskFolder : public FakeObject<ITaskFolder, IID_ITaskFolder> {
public:
    FakeTaskFolder(FakeScheduler& scheduler, std::wstring path) : FakeObject(scheduler), path_(std::move(path)) {}

    HRESULT STDMETHODCALLTYPE GetTasks(LONG flags, IRegisteredTaskCollection** tasks) override
    {
        *tasks = nullptr;
        // The flags and the folder are recorded before the refusal check, so a test also sees
        // attempts to list a folder that refuses access.
        scheduler_.TaskFlagsAsked.push_back(flags);
        scheduler_.FoldersListed.push_back(path_);
        if (Refused()) return E_ACCESSDENIED;
        std::vector<std::size_t> listed;
        for (std::size_t i = 0; i < scheduler_.Tasks.size(); ++i) {
            const FakeTask& task = scheduler_.Tasks[i];
            // Matches tasks directly in this folder, not those in folders below it. A hidden task
            // is listed only when the caller passes TASK_ENUM_HIDDEN.
            if (task.Folder == path_ && (!task.Hidden || (flags & TASK_ENUM_HIDDEN))) listed.push_back(i);
        }
        *tasks = new FakeTaskCollection(scheduler_, std::move(listed));
        return S_OK;
    }
    // Defined after FakeFolderCollection, because that class creates FakeTaskFolder objects and
    // this method creates the collection, so one of the two needs the other's complete definition
    // first.
    HRESULT STDMETHODCALLTYPE GetFolders(LONG, ITaskFolderCollection** folders) override;
    // A path from the root ("\\Vendor\\Name") or relative to this folder ("Name").
    HRESULT STDMETHODCALLTYPE GetTask(BSTR path, IRegisteredTask** task) override
    {
        *task = nullptr;
        const std::wstring asked = TextOf(path);
        // Records the path as the caller wrote it, before it is made full, so a test can tell a
        // relative request from one made from the root.
        scheduler_.TasksAsked.push_back(asked);
        const auto found = IndexOf(FullPath(asked));
        if (!found) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        *task = new FakeRegisteredTask(scheduler_, *found);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateFolder(BSTR name, VARIANT, ITaskFolder** folder) override
    {
        *folder = nullptr;
        const std::wstring full = FullPath(TextOf(name));
        // An existing folder is reported before a missing parent. Parents are not created on the
        // way: "\\Vendor\\Tools" answers ERROR_PATH_NOT_FOUND until "\\Vendor" exists.
        if (FolderExists(full)) return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
        if (!FolderExists(ParentOf(full))) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        scheduler_.Folders.push_back(full);
        // Only folders that were really added are recorded here, whereas Folders also holds those
        // the test set up.
        scheduler_.FoldersCreated.push_back(full);
        *folder = new FakeTaskFolder(scheduler_, full);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DeleteTask(BSTR name, LONG) override
    {
        const std::wstring full = FullPath(TextOf(name));
        // Records every attempt by full path, including those that then fail or find no task.
        // Deleted receives only the tasks that were really removed.
        scheduler_.TasksDeleted.push_back(full);
        if (FAILED(scheduler_.DeleteTaskResult)) return scheduler_.DeleteTaskResult;
        const auto found = IndexOf(full);
        if (!found) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        // The copy is taken before the erase, and it lets RegisterTask bring back a deleted task
        // from its XML text alone.
        scheduler_.Deleted.push_back(scheduler_.Tasks[*found]);
        scheduler_.Tasks.erase(scheduler_.Tasks.begin() + static_cast<std::ptrdiff_t>(*found));
        return S_OK;
    }
    // Records the call, then stores a copy of the definition at the path as the flags allow.
    HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR path, ITaskDefinition* definition, LONG flags, VARIANT user,
                                                     VARIANT password, TASK_LOGON_TYPE logon, VARIANT sddl,
                                                     IRegisteredTask** registered) override
    {
        if (registered) *registered = nullptr;
        // Only a definition made by this fake has a FakeTask to read. A null pointer or any other
        // implementation gives null here and returns before Register, leaving no entry in
        // Registrations.
        auto* own = dynamic_cast<FakeTaskDefinition*>(definition);
        if (!own) return E_INVALIDARG;
        return Register(TextOf(path), own->Task(), false, flags, user, password, logon, sddl, registered);
    }
    // Registers from XML without parsing it. The text is looked up among the tasks the scheduler
    // holds or has deleted, and a match supplies all the other fields.
    HRESULT STDMETHODCALLTYPE RegisterTask(BSTR path, BSTR xml, LONG flags, VARIANT user, VARIANT password,
                                           TASK_LOGON_TYPE logon, VARIANT sddl, IRegisteredTask** registered) override
    {
        if (registered) *registered = nullptr;
        const std::wstring text = TextOf(xml);
        // If no task has this text, the definition keeps its defaults apart from the XML itself,
        // and registration still goes ahead.
        FakeTask definition;
        definition.Xml = text;
        // There is no early exit, so the last match wins, and a deleted task is preferred to a
        // current one with the same text. Empty text matches nothing, since tasks without XML
        // would otherwise all look alike. The folder and name copied from the match are replaced
        // in Register.
        for (const auto* known : {&scheduler_.Tasks, &scheduler_.Deleted})
            for (const auto& task : *known)
                if (!text.empty() && task.Xml == text) definition = task;
        return Register(TextOf(path), std::move(definition), true, flags, user, password, logon, sddl, registered);
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* path) override
    {
        *path = NewBstr(path_);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR, ITaskFolder**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteFolder(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override { return E_NOTIMPL; }

private:
    // Records the call, then stores the definition at the path as the flags allow.
    HRESULT Register(const std::wstring& path, FakeTask stored, bool fromXml, LONG flags, const VARIANT& user,
                     const VARIANT& password, TASK_LOGON_TYPE logon, const VARIANT& sddl, IRegisteredTask** registered)
    {
        // The place comes from the path argument alone: "\\Vendor\\Name" sets the folder to
        // "\\Vendor" and the name to "Name", whatever the definition held before.
        const std::wstring full = FullPath(path);
        stored.Folder = ParentOf(full);
        stored.Name = full.substr(full.find_last_of(L'\\') + 1);
        // An argument counts as given unless it is empty, null or a BSTR of length 0. SysStringLen
        // answers 0 for a null BSTR, so that counts as not given as well.
        const auto given = [](const VARIANT& v) {
            return v.vt != VT_EMPTY && v.vt != VT_NULL && !(v.vt == VT_BSTR && SysStringLen(v.bstrVal) == 0);
        };
        // Recorded before any check, so a test can inspect a registration that is then refused.
        // The entry takes its own copy of the task, which must happen before stored is moved
        // below. User, password, logon type and security descriptor are recorded here and do not
        // alter the stored task.
        scheduler_.Registrations.push_back(
            {full, flags, logon, given(user) || given(password), given(sddl), stored, fromXml});
        if (FAILED(scheduler_.RegisterResult)) return scheduler_.RegisterResult;
        if (!FolderExists(stored.Folder)) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        const auto found = IndexOf(full);
        // TASK_CREATE_OR_UPDATE is the two bits TASK_CREATE and TASK_UPDATE together, so the mask
        // drops unrelated flags. Create alone refuses an existing task and update alone refuses a
        // missing one; with both bits set neither check applies.
        const LONG how = flags & TASK_CREATE_OR_UPDATE;
        if (found && how == TASK_CREATE) return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
        if (!found && how == TASK_UPDATE) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        std::size_t at = 0;
        if (found) {
            // An update replaces the whole task at its old position, so registered task objects
            // that already refer to it show the new content.
            at = *found;
            scheduler_.Tasks[at] = std::move(stored);
        } else {
            at = scheduler_.Tasks.size();
            scheduler_.Tasks.push_back(std::move(stored));
        }
        if (registered) *registered = new FakeRegisteredTask(scheduler_, at);
        return S_OK;
    }
    // Looks for this folder's exact path, so refusing "\\Vendor" does not refuse
    // "\\Vendor\\Tools". Listing tasks and listing folders are the calls that ask it.
    bool Refused() const
    {
        return std::find(scheduler_.RefusedFolders.begin(), scheduler_.RefusedFolders.end(), path_) !=
               scheduler_.RefusedFolders.end();
    }
    // A path from the root ("\\Vendor\\Name") or relative to this folder ("Name").
    std::wstring FullPath(const std::wstring& asked) const
    {
        // In "\\Vendor", "Name" becomes "\\Vendor\\Name"; in the root it becomes "\\Name", because
        // the root adds nothing before the separator. A path that starts with a backslash is
        // returned as it is.
        return asked.starts_with(L"\\") ? asked : (path_ == L"\\" ? L"" : path_) + L"\\" + asked;
    }
    // Compares full paths exactly, including letter case, and returns the first match. The
    // position holds until a task is erased, so callers look it up again for each call.
    std::optional<std::size_t> IndexOf(const std::wstring& full) const
    {
        for (std::size_t i = 0; i < scheduler_.Tasks.size(); ++i)
            if (TaskPath(scheduler_.Tasks[i]) == full) return i;
        return std::nullopt;
    }
    bool FolderExists(const std::wstring& full) const
    {
        // The root always exists and need not be listed in Folders, so a scheduler with no folders
        // still accepts tasks at the top level.
        return full == L"\\" ||
               std::find(scheduler_.Folders.begin(), scheduler_.Folders.end(), full) != scheduler_.Folders.end();
    }

    std::wstring path_;
};

// A listing of folder paths fixed when it was made; each item requested becomes a new
// FakeTaskFolder.
class FakeFolderCollection : public FakeObject<ITaskFolderCollection, IID_ITaskFolderCollection> {
public:
    FakeFolderCollection(FakeScheduler& scheduler, std::vector<std::wstring> paths)
        : FakeObject(scheduler), paths_(std::move(paths))
    {
    }

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override
    {
        *count = static_cast<LONG>(paths_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, ITaskFolder** folder) override
    {
        *folder = nullptr;
        // The same index rules as for tasks: a 32-bit integer starting at 1, with a wrong type
        // noted in the same ItemIndexWasI4 flag.
        if (index.vt != VT_I4) {
            scheduler_.ItemIndexWasI4 = false;
            return E_INVALIDARG;
        }
        if (index.lVal < 1 || index.lVal > static_cast<LONG>(paths_.size())) return E_INVALIDARG;
        *folder = new FakeTaskFolder(scheduler_, paths_[static_cast<std::size_t>(index.lVal - 1)]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }

private:
    std::vector<std::wstring> paths_;
};

HRESULT STDMETHODCALLTYPE FakeTaskFolder::GetFolders(LONG, ITaskFolderCollection** folders)
{
    *folders = nullptr;
    if (Refused()) return E_ACCESSDENIED;
    std::vector<std::wstring> below;
    // Keeps direct children only: from the root, "\\Vendor" is listed but "\\Vendor\\Tools" is
    // not, so a caller must walk down level by level to reach it.
    for (const auto& path : scheduler_.Folders)
        if (ParentOf(path) == path_) below.push_back(path);
    *folders = new FakeFolderCollection(scheduler_, std::move(below));
    return S_OK;
}

// The object a test hands to the code under test. Its methods do not require an earlier Connect;
// the scheduler just records what was called.
class FakeTaskService : public FakeObject<ITaskService, IID_ITaskService> {
public:
    using FakeObject::FakeObject;

    HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder** folder) override
    {
        *folder = nullptr;
        // The path is recorded first, so a test sees requests that fail as well. The length comes
        // from the BSTR, not from a search for a terminator.
        scheduler_.FoldersAsked.emplace_back(path, SysStringLen(path));
        if (FAILED(scheduler_.GetFolderResult)) return scheduler_.GetFolderResult;
        const std::wstring& asked = scheduler_.FoldersAsked.back();
        // Unlike a folder's own methods, this does not complete a relative path: the text must be
        // the root or exactly equal an entry in Folders.
        if (asked != L"\\" && std::find(scheduler_.Folders.begin(), scheduler_.Folders.end(), asked) == scheduler_.Folders.end())
            return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        *folder = new FakeTaskFolder(scheduler_, asked);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Connect(VARIANT server, VARIANT user, VARIANT domain, VARIANT password) override
    {
        ++scheduler_.Connects;
        // The flag is only ever cleared here, so one call with a non-empty argument stays visible
        // even if later calls pass empty ones.
        for (const auto& argument : {server, user, domain, password})
            if (argument.vt != VT_EMPTY) scheduler_.ConnectArgumentsEmpty = false;
        return scheduler_.ConnectResult;
    }

    HRESULT STDMETHODCALLTYPE GetRunningTasks(LONG, IRunningTaskCollection**) override { return E_NOTIMPL; }
    // Starts a definition from a default FakeTask. It belongs to no folder and is not among the
    // scheduler's tasks until it is registered.
    HRESULT STDMETHODCALLTYPE NewTask(DWORD, ITaskDefinition** definition) override
    {
        *definition = new FakeTaskDefinition(scheduler_, std::make_shared<FakeTask>());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Connected(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TargetServer(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ConnectedUser(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ConnectedDomain(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HighestVersion(DWORD*) override { return E_NOTIMPL; }
};

}  // namespace

// The caller receives the only reference and must release it while COM is still initialised on its
// thread and the scheduler still exists.
ITaskService* NewFakeTaskService(FakeScheduler& scheduler)
{
    return new FakeTaskService(scheduler);
}

// Finds a task by its full path from the root, such as "\\Vendor\\Name", or returns null. The
// pointer leads into the scheduler's own list, so writes through it change the task, and it must
// not be kept once a task is added or deleted.
FakeTask* FindFakeTask(FakeScheduler& scheduler, std::wstring_view path)
{
    for (auto& task : scheduler.Tasks)
        if (TaskPath(task) == path) return &task;
    return nullptr;
}

}  // namespace vornetta::test
