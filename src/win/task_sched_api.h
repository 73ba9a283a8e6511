#pragma once
// The program's only door to the Task Scheduler 2.0 interfaces (ITaskService, ITaskFolder,
// IRegisteredTaskCollection, IRegisteredTask, the logon and boot triggers) and their identifiers;
// no other file includes <taskschd.h>.

#include <windows.h>
// With MinGW, CLSID_TaskScheduler and IID_ITaskService are defined only after <initguid.h>.
#include <initguid.h>
#include <taskschd.h>

// The triggers that start a task at sign-in and at boot, which MinGW's <taskschd.h> lacks: each
// extends ITrigger with the delay after the event (an ISO 8601 duration).
#ifndef __ILogonTrigger_INTERFACE_DEFINED__
#define __ILogonTrigger_INTERFACE_DEFINED__
DEFINE_GUID(IID_ILogonTrigger, 0x72dade38, 0xfae4, 0x4b3e, 0xba, 0xf4, 0x5d, 0x00, 0x9a, 0xf0, 0x2b, 0x1c);
struct ILogonTrigger : public ITrigger {
    virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
};
#endif
#ifndef __IBootTrigger_INTERFACE_DEFINED__
#define __IBootTrigger_INTERFACE_DEFINED__
DEFINE_GUID(IID_IBootTrigger, 0x2a9c35da, 0xd357, 0x41f4, 0xbb, 0xc1, 0x20, 0x7a, 0xc1, 0xb1, 0xf3, 0xcb);
struct IBootTrigger : public ITrigger {
    virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
};
#endif
