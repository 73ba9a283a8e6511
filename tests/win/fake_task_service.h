#pragma once
// A small task scheduler behind the real Task Scheduler 2.0 interfaces: Wine registers tasks but
// cannot list them, so tests of listing and switching stand this in CoCreateInstance's place.

#include <functional>
#include <string>
#include <vector>

#include "win/task_sched_api.h"

namespace vornetta::test {

struct FakeAction {
    TASK_ACTION_TYPE Type = TASK_ACTION_EXEC;
    std::wstring Path{};  // exec actions only
    std::wstring Arguments{};
};

struct FakeTask {
    std::wstring Name;
    VARIANT_BOOL Enabled = VARIANT_TRUE;
    bool Hidden = false;
    std::vector<FakeAction> Actions{};  // the definition's actions, in order
    std::wstring Folder = L"\\";  // the path of the folder that holds it
    std::vector<TASK_TRIGGER_TYPE2> Triggers{};
    // The Delay each logon or boot trigger answers, by position in Triggers; empty or missing
    // for none.
    std::vector<std::wstring> TriggerDelays{};
};

struct FakeScheduler {
    std::vector<FakeTask> Tasks;  // every folder's tasks, each folder's in the scheduler's order
    // The folders below the root by path ("\\Vendor", "\\Vendor\\Sub"), in the scheduler's order.
    std::vector<std::wstring> Folders;
    // Folders whose tasks and subfolders cannot be listed (access denied).
    std::vector<std::wstring> RefusedFolders;

    HRESULT ConnectResult = S_OK;
    HRESULT GetFolderResult = S_OK;
    HRESULT PutEnabledResult = S_OK;
    LONG FailItem = 0;  // get_Item of this position (counted from 1) fails; 0 for none
    // Runs as a task's definition is read, the slow step of a real scheduler.
    std::function<void()> OnDefinition{};

    // What the code asked for.
    int Connects = 0;
    bool ConnectArgumentsEmpty = true;
    std::vector<std::wstring> FoldersAsked;
    std::vector<LONG> TaskFlagsAsked;
    std::vector<std::wstring> FoldersListed;  // each GetTasks, by the folder's path
    std::vector<std::wstring> TasksAsked;
    bool ItemIndexWasI4 = true;

    int LiveObjects = 0;  // fake COM objects not yet released
};

// Makes a new fake ITaskService over the scheduler (one reference, for the caller).
ITaskService* NewFakeTaskService(FakeScheduler& scheduler);

}  // namespace vornetta::test
