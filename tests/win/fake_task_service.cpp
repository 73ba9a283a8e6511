/*
 * Plays the Windows Task Scheduler in memory, as COM objects over one FakeScheduler of plain data.
 * A caller goes from the service to a folder, from there to tasks or subfolders, and from a task
 * to its definition with actions and triggers. The objects share the FakeScheduler by reference:
 * they record calls in it and take the failures they should give from it, so it must outlive them.
 * Registered tasks read and write its data live, while definitions and collections keep copies
 * from the moment they were made.
 */
#include "fake_task_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace vornetta::test {
namespace {

// IUnknown and IDispatch for one interface; everything the production code does not call
// answers E_NOTIMPL.
template <class Interface, const IID& kIid>
class FakeObject : public Interface {
public:
    // LiveObjects goes up here and down in the destructor, so a test can see at its end whether
    // each object was released.
    explicit FakeObject(FakeScheduler& scheduler) : scheduler_(scheduler) { ++scheduler_.LiveObjects; }
    // Virtual because Release deletes through this base class; the strings and vectors of the
    // derived classes would not be freed otherwise.
    virtual ~FakeObject() { --scheduler_.LiveObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        // Only the two base interfaces and the object's own one are known. A class that answers
        // for more has to handle that in an override, as FakeTaskAction does.
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != kIid) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        // The pointer handed out is a reference of its own, and the caller has to release it.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // A real scheduler object may be gone once COM is uninitialised on the releasing thread.
        APTTYPE type{};
        APTTYPEQUALIFIER qualifier{};
        // Only the calling thread's COM state is asked for, and the apartment type itself is not
        // used. The failure is reported without stopping, so the count below stays right.
        if (CoGetApartmentType(&type, &qualifier) == CO_E_NOTINITIALIZED)
            ADD_FAILURE() << "a scheduler object was released after COM was uninitialised on its thread";
        // Kept in a local, because the member is gone after the delete.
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
    FakeScheduler& scheduler_;

private:
    // Starts at 1 for the pointer that new returns. The methods hand that pointer out without
    // another AddRef, and the caller's Release ends it. Atomic, so references may be taken and
    // dropped on different threads.
    std::atomic<ULONG> references_{1};
};

// The length is passed along, so zeros inside the text survive, and an empty text becomes an
// allocated empty string. Null means that memory ran out. The string belongs to the caller, who
// frees it with SysFreeString.
BSTR NewBstr(const std::wstring& text)
{
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// An action of a task's definition; only an exec action answers for IExecAction.
class FakeTaskAction : public FakeObject<IExecAction, IID_IExecAction> {
public:
    FakeTaskAction(FakeScheduler& scheduler, FakeAction action) : FakeObject(scheduler), action_(std::move(action)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // IExecAction derives from IAction, so one pointer serves both. An e-mail or COM handler
        // action answers for IAction only.
        if (object && (iid == IID_IAction || (iid == IID_IExecAction && action_.Type == TASK_ACTION_EXEC))) {
            *object = this;
            AddRef();
            return S_OK;
        }
        // This must come before the base class is asked: IExecAction is the base's own interface,
        // so it would say yes for any action type.
        if (object && iid == IID_IExecAction) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Leaves IUnknown, IDispatch, unknown interfaces and a null pointer to the base.
        return FakeObject::QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE get_Type(TASK_ACTION_TYPE* type) override
    {
        *type = action_.Type;
        return S_OK;
    }
    // Gives the stored text as it is, with variables and quotes untouched; making sense of them is
    // up to the code under test.
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* path) override
    {
        *path = NewBstr(action_.Path);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Arguments(BSTR* arguments) override
    {
        *arguments = NewBstr(action_.Arguments);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Id(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Path(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Arguments(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_WorkingDirectory(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_WorkingDirectory(BSTR) override { return E_NOTIMPL; }

private:
    FakeAction action_;
};

// Holds its own copy of the actions, so a later change to the task does not reach a collection
// that is already open.
class FakeActionCollection : public FakeObject<IActionCollection, IID_IActionCollection> {
public:
    FakeActionCollection(FakeScheduler& scheduler, std::vector<FakeAction> actions)
        : FakeObject(scheduler), actions_(std::move(actions))
    {
    }

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override
    {
        *count = static_cast<LONG>(actions_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, IAction** action) override
    {
        *action = nullptr;
        // Counts from 1, as COM collections do. With three actions, 1 to 3 are valid and 1 gives
        // actions_[0]; 0 and 4 are refused, and the result stays null.
        if (index < 1 || index > static_cast<LONG>(actions_.size())) return E_INVALIDARG;
        *action = new FakeTaskAction(scheduler_, actions_[static_cast<std::size_t>(index - 1)]);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Create(TASK_ACTION_TYPE, IAction**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Context(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Context(BSTR) override { return E_NOTIMPL; }

private:
    std::vector<FakeAction> actions_;
};

// A trigger of a task's definition; a logon and a boot trigger answer for their own interface,
// with their delay.
template <class Interface, const IID& kIid>
class FakeTriggerOf : public FakeObject<Interface, kIid> {
public:
    // The base has to be written with its arguments, because inside a template its short name is
    // not found in a base that depends on them.
    FakeTriggerOf(FakeScheduler& scheduler, TASK_TRIGGER_TYPE2 type, std::wstring delay)
        : FakeObject<Interface, kIid>(scheduler), type_(type), delay_(std::move(delay))
    {
    }

    HRESULT STDMETHODCALLTYPE get_Type(TASK_TRIGGER_TYPE2* type) override
    {
        *type = type_;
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
        *delay = NewBstr(delay_);
        // NewBstr gives a string even for an empty delay, so null can only mean a failed
        // allocation.
        return *delay ? S_OK : E_OUTOFMEMORY;
    }

private:
    TASK_TRIGGER_TYPE2 type_;
    // A plain trigger keeps its delay too, but has no method that gives it out.
    std::wstring delay_;
};

using FakeTrigger = FakeTriggerOf<ITrigger, IID_ITrigger>;

// Differs from a plain trigger only in its interface and in giving out its delay.
class FakeBootTrigger : public FakeTriggerOf<IBootTrigger, IID_IBootTrigger> {
public:
    using FakeTriggerOf::FakeTriggerOf;

    HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) override { return Delay(delay); }
    HRESULT STDMETHODCALLTYPE put_Delay(BSTR) override { return E_NOTIMPL; }
};

class FakeLogonTrigger : public FakeTriggerOf<ILogonTrigger, IID_ILogonTrigger> {
public:
    using FakeTriggerOf::FakeTriggerOf;

    HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) override { return Delay(delay); }
    HRESULT STDMETHODCALLTYPE put_Delay(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_UserId(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_UserId(BSTR) override { return E_NOTIMPL; }
};

class FakeTriggerCollection : public FakeObject<ITriggerCollection, IID_ITriggerCollection> {
public:
    // The two lists belong together by position: delays[i] is the delay of types[i].
    FakeTriggerCollection(FakeScheduler& scheduler, std::vector<TASK_TRIGGER_TYPE2> types,
                          std::vector<std::wstring> delays)
        : FakeObject(scheduler), types_(std::move(types)), delays_(std::move(delays))
    {
    }

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override
    {
        *count = static_cast<LONG>(types_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, ITrigger** trigger) override
    {
        *trigger = nullptr;
        if (index < 1 || index > static_cast<LONG>(types_.size())) return E_INVALIDARG;
        const auto at = static_cast<std::size_t>(index - 1);
        // The list of delays may be shorter than that of the types. With a logon and a boot
        // trigger and the one delay PT30S, the first gets PT30S and the second an empty one.
        std::wstring delay = at < delays_.size() ? delays_[at] : std::wstring();
        // The class decides which interface the object answers for, so it has to match the type. A
        // caller that asks a boot trigger for ILogonTrigger gets E_NOINTERFACE.
        switch (types_[at]) {
        case TASK_TRIGGER_LOGON: *trigger = new FakeLogonTrigger(scheduler_, types_[at], std::move(delay)); break;
        case TASK_TRIGGER_BOOT: *trigger = new FakeBootTrigger(scheduler_, types_[at], std::move(delay)); break;
        default: *trigger = new FakeTrigger(scheduler_, types_[at], std::move(delay)); break;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Create(TASK_TRIGGER_TYPE2, ITrigger**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }

private:
    std::vector<TASK_TRIGGER_TYPE2> types_;
    std::vector<std::wstring> delays_;
};

// A snapshot of the task's actions and triggers, taken when the definition is asked for. Changes
// to the FakeScheduler show up only in the next definition.
class FakeTaskDefinition : public FakeObject<ITaskDefinition, IID_ITaskDefinition> {
public:
    FakeTaskDefinition(FakeScheduler& scheduler, const FakeTask& task)
        : FakeObject(scheduler), actions_(task.Actions), triggers_(task.Triggers), triggerDelays_(task.TriggerDelays)
    {
    }

    // Each call makes a new collection from the stored copy, with one reference for the caller.
    HRESULT STDMETHODCALLTYPE get_Actions(IActionCollection** actions) override
    {
        *actions = new FakeActionCollection(scheduler_, actions_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Triggers(ITriggerCollection** triggers) override
    {
        *triggers = new FakeTriggerCollection(scheduler_, triggers_, triggerDelays_);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_RegistrationInfo(IRegistrationInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegistrationInfo(IRegistrationInfo*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Triggers(ITriggerCollection*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Settings(ITaskSettings**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Settings(ITaskSettings*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Data(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Data(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Principal(IPrincipal**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Principal(IPrincipal*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Actions(IActionCollection*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return E_NOTIMPL; }

private:
    std::vector<FakeAction> actions_;
    std::vector<TASK_TRIGGER_TYPE2> triggers_;
    std::vector<std::wstring> triggerDelays_;
};

// Refers to its task by position in scheduler_.Tasks and keeps no copy, so two objects for the
// same task see each other's changes.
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
        // A failure set by the test is returned before anything is written, so the task keeps its
        // old state. With success the new state goes into the shared data and can be read there
        // afterwards.
        if (FAILED(scheduler_.PutEnabledResult)) return scheduler_.PutEnabledResult;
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
        // The hook runs on the calling thread before the copy is made, so a change it makes to the
        // task is part of this definition.
        if (scheduler_.OnDefinition) scheduler_.OnDefinition();
        *definition = new FakeTaskDefinition(scheduler_, Task());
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
    // Looked up anew on each call, because growing the vector may move its elements. The index is
    // not checked: a test must not remove or reorder tasks while such an object is in use.
    FakeTask& Task() { return scheduler_.Tasks[index_]; }

    std::size_t index_;
};

// Holds positions in scheduler_.Tasks instead of tasks, so the objects it gives out still work on
// the shared data.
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
        // Only a VT_I4 index is taken. The wrong type is also noted in the FakeScheduler, so a
        // test notices it even when the caller swallows the error.
        if (index.vt != VT_I4) {
            scheduler_.ItemIndexWasI4 = false;
            return E_INVALIDARG;
        }
        // Compared with the index as asked for, counted from 1, so one item of a listing can be
        // made to fail while the others still open.
        if (index.lVal == scheduler_.FailItem) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        // The position within this listing leads to the position in Tasks. If tasks 0 and 2 are
        // listed, item 2 gives Tasks[2].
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
    // In \Vendor\Sub the last backslash is at 7, so the first seven characters remain: \Vendor. In
    // \Vendor it is at 0, and the answer is the root.
    const auto slash = path.find_last_of(L'\\');
    return slash == 0 || slash == std::wstring::npos ? L"\\" : path.substr(0, slash);
}

// The root's own backslash is left out, or a task there would get two: Mail in the root is \Mail,
// and Logon in \Vendor is \Vendor\Logon.
std::wstring TaskPath(const FakeTask& task)
{
    return (task.Folder == L"\\" ? L"" : task.Folder) + L"\\" + task.Name;
}

// A folder is no more than its path; its tasks and subfolders are searched in the FakeScheduler on
// each call.
class FakeTaskFolder : public FakeObject<ITaskFolder, IID_ITaskFolder> {
public:
    FakeTaskFolder(FakeScheduler& scheduler, std::wstring path) : FakeObject(scheduler), path_(std::move(path)) {}

    HRESULT STDMETHODCALLTYPE GetTasks(LONG flags, IRegisteredTaskCollection** tasks) override
    {
        *tasks = nullptr;
        // Flags and path are recorded before the refusal, so a test also sees attempts on folders
        // that may not be read.
        scheduler_.TaskFlagsAsked.push_back(flags);
        scheduler_.FoldersListed.push_back(path_);
        if (Refused()) return E_ACCESSDENIED;
        std::vector<std::size_t> listed;
        for (std::size_t i = 0; i < scheduler_.Tasks.size(); ++i) {
            const FakeTask& task = scheduler_.Tasks[i];
            // Only tasks directly in this folder count, not those further below. A hidden one is
            // left out unless the caller passes TASK_ENUM_HIDDEN. The order is that of Tasks.
            if (task.Folder == path_ && (!task.Hidden || (flags & TASK_ENUM_HIDDEN))) listed.push_back(i);
        }
        *tasks = new FakeTaskCollection(scheduler_, std::move(listed));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFolders(LONG, ITaskFolderCollection** folders) override;
    // A path from the root ("\\Vendor\\Name") or relative to this folder ("Name").
    HRESULT STDMETHODCALLTYPE GetTask(BSTR path, IRegisteredTask** task) override
    {
        *task = nullptr;
        // A BSTR carries its length, and SysStringLen gives 0 for a null one, which then reads as
        // an empty path.
        const std::wstring asked(path, SysStringLen(path));
        scheduler_.TasksAsked.push_back(asked);
        // In the folder \Vendor, both Logon and \Vendor\Logon lead to \Vendor\Logon. The path is
        // recorded above as the caller wrote it, before this step.
        const std::wstring full =
            asked.starts_with(L"\\") ? asked : (path_ == L"\\" ? L"" : path_) + L"\\" + asked;
        for (std::size_t i = 0; i < scheduler_.Tasks.size(); ++i) {
            // Compared exactly, case included. Hidden tasks and tasks in refused folders are found
            // too, since only the listings look at those settings.
            if (TaskPath(scheduler_.Tasks[i]) == full) {
                *task = new FakeRegisteredTask(scheduler_, i);
                return S_OK;
            }
        }
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* path) override
    {
        *path = NewBstr(path_);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR, ITaskFolder**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateFolder(BSTR, VARIANT, ITaskFolder**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteFolder(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTask(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterTask(BSTR, BSTR, LONG, VARIANT, VARIANT, TASK_LOGON_TYPE, VARIANT,
                                           IRegisteredTask**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR, ITaskDefinition*, LONG, VARIANT, VARIANT,
                                                     TASK_LOGON_TYPE, VARIANT, IRegisteredTask**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override { return E_NOTIMPL; }

private:
    // Matches this path alone: refusing \Vendor does not refuse \Vendor\Sub.
    bool Refused() const
    {
        return std::find(scheduler_.RefusedFolders.begin(), scheduler_.RefusedFolders.end(), path_) !=
               scheduler_.RefusedFolders.end();
    }

    std::wstring path_;
};

// Holds the paths of the subfolders found by GetFolders; a folder object is made only when an item
// is asked for.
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
        // The same rule and the same flag as for tasks, so the flag alone does not tell which of
        // the two listings was asked wrongly.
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

// Defined down here because it needs the complete FakeFolderCollection, which in turn makes
// FakeTaskFolder objects.
HRESULT STDMETHODCALLTYPE FakeTaskFolder::GetFolders(LONG, ITaskFolderCollection** folders)
{
    *folders = nullptr;
    if (Refused()) return E_ACCESSDENIED;
    std::vector<std::wstring> below;
    // Gives direct subfolders only, so a caller has to walk down level by level. \Vendor\Sub
    // appears under \Vendor and not under the root, and a walk reaches it only if \Vendor is
    // listed as well.
    for (const auto& path : scheduler_.Folders)
        if (ParentOf(path) == path_) below.push_back(path);
    *folders = new FakeFolderCollection(scheduler_, std::move(below));
    return S_OK;
}

// The entry point for a caller. It has no state of its own, so several services on one
// FakeScheduler act as connections to the same scheduler.
class FakeTaskService : public FakeObject<ITaskService, IID_ITaskService> {
public:
    using FakeObject::FakeObject;

    HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder** folder) override
    {
        *folder = nullptr;
        // Recorded first, so requests that fail below are seen as well.
        scheduler_.FoldersAsked.emplace_back(path, SysStringLen(path));
        if (FAILED(scheduler_.GetFolderResult)) return scheduler_.GetFolderResult;
        // A reference into the vector, good only until the next path is added. The new folder
        // takes its own copy of the string.
        const std::wstring& asked = scheduler_.FoldersAsked.back();
        // The root is there without being listed; any other folder must be in Folders with exactly
        // this spelling.
        if (asked != L"\\" && std::find(scheduler_.Folders.begin(), scheduler_.Folders.end(), asked) == scheduler_.Folders.end())
            return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        *folder = new FakeTaskFolder(scheduler_, asked);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Connect(VARIANT server, VARIANT user, VARIANT domain, VARIANT password) override
    {
        // Counts attempts, so a connect that is set to fail counts too. GetFolder does not check
        // whether one was made.
        ++scheduler_.Connects;
        // Four empty arguments mean this computer and the current user. The flag only ever goes to
        // false here, so one wrong call stays visible after later right ones.
        for (const auto& argument : {server, user, domain, password})
            if (argument.vt != VT_EMPTY) scheduler_.ConnectArgumentsEmpty = false;
        return scheduler_.ConnectResult;
    }

    HRESULT STDMETHODCALLTYPE GetRunningTasks(LONG, IRunningTaskCollection**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NewTask(DWORD, ITaskDefinition**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Connected(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TargetServer(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ConnectedUser(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ConnectedDomain(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HighestVersion(DWORD*) override { return E_NOTIMPL; }
};

}  // namespace

// The caller owns the one reference the object starts with and gives it back with Release, while
// the FakeScheduler still exists.
ITaskService* NewFakeTaskService(FakeScheduler& scheduler)
{
    return new FakeTaskService(scheduler);
}

}  // namespace vornetta::test
