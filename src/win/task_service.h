#pragma once
// The process-wide connection to the task scheduler. Every user holds TaskServiceLock from
// before ConnectTaskService until after DisconnectTaskService; TaskServiceSession does that.

#include <functional>
#include <mutex>

#include "win/task_sched_api.h"
#include "win/unique_handle.h"

namespace vornetta {

// The open connection, or null.
ITaskService* TaskService();
// The connect step initialised COM on the calling thread, so the disconnect uninitialises it.
bool ComInitialized();
std::recursive_mutex& TaskServiceLock();

void ConnectTaskService();
void DisconnectTaskService();

// Holds the lock and a connection (when one could be made) for its lifetime; disconnects and
// releases the lock however the use ends.
class TaskServiceSession {
public:
    TaskServiceSession();
    ~TaskServiceSession();
    TaskServiceSession(const TaskServiceSession&) = delete;
    TaskServiceSession& operator=(const TaskServiceSession&) = delete;

    [[nodiscard]] ITaskService* Service() const { return TaskService(); }

private:
    std::lock_guard<std::recursive_mutex> lock_;
};

// A connection apart from the shared one, for a long read that must not keep the shared one's
// users waiting on TaskServiceLock: nobody else uses it, so it needs no lock. COM is initialised
// on the thread for its lifetime (balanced, as for the shared one).
class OwnTaskService {
public:
    OwnTaskService();
    ~OwnTaskService();
    OwnTaskService(const OwnTaskService&) = delete;
    OwnTaskService& operator=(const OwnTaskService&) = delete;

    [[nodiscard]] ITaskService* Service() const { return service_.get(); }

private:
    HRESULT com_;
    ComPtr<ITaskService> service_;
};

// Creates the scheduler object the connection talks to; by default CoCreateInstance of
// CLSID_TaskScheduler. Tests stand their own in its place; an empty function restores the default.
using TaskSchedulerFactory = std::function<HRESULT(ITaskService** service)>;
void SetTaskSchedulerFactory(TaskSchedulerFactory factory);

}  // namespace vornetta
