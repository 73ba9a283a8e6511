#pragma once
// A small task scheduler behind the real Task Scheduler 2.0 interfaces: Wine registers tasks but
// cannot list them and keeps neither their triggers nor their actions, so tests of listing,
// switching and registering stand this in CoCreateInstance's place. A definition read from a task
// is a copy: what the code changes in it reaches the task only by registering it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win/task_sched_api.h"

namespace vornetta::test {

struct FakeAction {
    TASK_ACTION_TYPE Type = TASK_ACTION_EXEC;
    std::wstring Path{};  // exec actions only
    std::wstring Arguments{};
};

struct FakePrincipal {
    std::wstring UserId{};
    std::wstring GroupId{};
    TASK_LOGON_TYPE LogonType = TASK_LOGON_INTERACTIVE_TOKEN;
    TASK_RUNLEVEL_TYPE RunLevel = TASK_RUNLEVEL_LUA;
    bool operator==(const FakePrincipal&) const = default;
};

// A new definition's settings are the scheduler's own defaults.
struct FakeSettings {
    std::wstring ExecutionTimeLimit = L"PT72H";
    int Priority = 7;
    VARIANT_BOOL DisallowStartIfOnBatteries = VARIANT_TRUE;
    VARIANT_BOOL StopIfGoingOnBatteries = VARIANT_TRUE;
    TASK_INSTANCES_POLICY MultipleInstances = TASK_INSTANCES_IGNORE_NEW;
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
    // The UserId each logon trigger answers, by position in Triggers; empty or missing for none.
    std::vector<std::wstring> TriggerUserIds{};
    FakePrincipal Principal{};
    FakeSettings Settings{};
    std::wstring Description{};
    // What the definition's get_XmlText answers; the fake writes no XML of its own.
    std::wstring Xml{};
};

// One RegisterTaskDefinition or RegisterTask call as it was made, refused or not.
struct FakeRegistration {
    std::wstring Path;  // the task's full path, however the call named it
    LONG Flags = 0;
    TASK_LOGON_TYPE LogonType = TASK_LOGON_NONE;
    bool CredentialsGiven = false;  // a user or password argument that was not empty
    bool SddlGiven = false;
    FakeTask Definition{};  // what the definition held: Name and Folder are those of Path
    bool FromXml = false;   // RegisterTask: Definition.Xml holds the XML it was given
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
    // Answers RegisterTaskDefinition after the call is recorded; the task is then left as it was.
    HRESULT RegisterResult = S_OK;
    HRESULT DeleteTaskResult = S_OK;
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
    std::vector<FakeRegistration> Registrations;
    std::vector<std::wstring> FoldersCreated;
    std::vector<std::wstring> TasksDeleted;  // each DeleteTask, by the task's full path
    // The tasks DeleteTask took, as they were. The fake reads no XML: RegisterTask given the XML
    // of a task it held (Xml) stores that task's definition again, as a scheduler parsing the XML
    // would; other XML makes a task of that XML alone.
    std::vector<FakeTask> Deleted;

    int LiveObjects = 0;  // fake COM objects not yet released
};

// Makes a new fake ITaskService over the scheduler (one reference, for the caller).
ITaskService* NewFakeTaskService(FakeScheduler& scheduler);

// The task at this full path ("\\Vendor\\Name"), or null.
FakeTask* FindFakeTask(FakeScheduler& scheduler, std::wstring_view path);

}  // namespace vornetta::test
