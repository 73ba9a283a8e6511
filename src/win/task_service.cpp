#include "win/task_service.h"

#include <utility>

#include "win/unique_handle.h"

namespace vornetta {
namespace {

// Created with the program's units, before any window; an open connection is released (without
// CoUninitialize) when they are finalised.
std::recursive_mutex gLock;
ComPtr<ITaskService> gService;
bool gComInitialized = false;
TaskSchedulerFactory gFactory;

HRESULT CreateTaskScheduler(ITaskService** service)
{
    if (gFactory) return gFactory(service);
    return CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                            IID_ITaskService, reinterpret_cast<void**>(service));
}

// A scheduler object connected to the local scheduler, on a thread with COM; empty when it fails.
ComPtr<ITaskService> MakeConnectedService()
{
    // RPC_E_TOO_LATE: the process's security was set before, as it is from the second connect on.
    const HRESULT security = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT,
                                                  RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    if (FAILED(security) && security != RPC_E_TOO_LATE) return {};

    ITaskService* created = nullptr;
    if (FAILED(CreateTaskScheduler(&created)) || !created) return {};
    ComPtr<ITaskService> service(created);
    VARIANT empty;
    VariantInit(&empty);
    if (FAILED(service.get()->Connect(empty, empty, empty, empty))) service.reset();
    return service;
}

void EndWithoutConnection()
{
    if (!gComInitialized) return;
    CoUninitialize();
    gComInitialized = false;
}

}  // namespace

ITaskService* TaskService()
{
    return gService.get();
}

bool ComInitialized()
{
    return gComInitialized;
}

std::recursive_mutex& TaskServiceLock()
{
    return gLock;
}

void ConnectTaskService()
{
    if (gService) return;
    const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_FALSE (the thread is in this apartment already) counts as an initialisation too and is
    // balanced like one; another apartment is used as it is and left alone.
    if (SUCCEEDED(init))
        gComInitialized = true;
    else if (init == RPC_E_CHANGED_MODE)
        gComInitialized = false;
    else
        return;

    gService = MakeConnectedService();
    if (!gService) EndWithoutConnection();
}

void DisconnectTaskService()
{
    if (!gService) return;
    gService.reset();
    if (gComInitialized) {
        CoUninitialize();
        gComInitialized = false;
    }
}

TaskServiceSession::TaskServiceSession() : lock_(gLock)
{
    ConnectTaskService();
}

TaskServiceSession::~TaskServiceSession()
{
    DisconnectTaskService();
}

OwnTaskService::OwnTaskService() : com_(CoInitializeEx(nullptr, COINIT_MULTITHREADED))
{
    if (SUCCEEDED(com_) || com_ == RPC_E_CHANGED_MODE) service_ = MakeConnectedService();
}

OwnTaskService::~OwnTaskService()
{
    service_.reset();  // released while COM is still up, as every COM object must be
    if (SUCCEEDED(com_)) CoUninitialize();
}

void SetTaskSchedulerFactory(TaskSchedulerFactory factory)
{
    gFactory = std::move(factory);
}

}  // namespace vornetta
