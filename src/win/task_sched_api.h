#pragma once
// The program's only door to the Task Scheduler 2.0 interfaces (ITaskService, ITaskFolder,
// IRegisteredTaskCollection, IRegisteredTask) and their identifiers; no other file includes
// <taskschd.h>.

#include <windows.h>
// With MinGW, CLSID_TaskScheduler and IID_ITaskService are defined only after <initguid.h>.
#include <initguid.h>
#include <taskschd.h>
