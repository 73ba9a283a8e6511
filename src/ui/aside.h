#pragma once
// Work that reads files and records, done on a thread of its own while the window's thread waits
// for it serving paints, timers, posted and sent messages: the windows stay drawn and answer other
// programs. Input waits in the queue until the work is done, so the user's next command acts on
// the state the work leaves, as it would after a call made in place.

#include <windows.h>

#include <future>
#include <type_traits>
#include <utility>

#include "win/unique_handle.h"

namespace vornetta {

// Whether the windows are painted while the work is done: not while a list is read whose rows
// are cleared or not yet in, so it is painted once, with its rows.
enum class AsidePaint { Served, Held };

// Serves the caller's messages but input until done is set. A WM_QUIT met meanwhile is posted
// again once it is.
void ServeUntil(HANDLE done, AsidePaint paint);

// The work's result, or what it threw, as if called here.
template <class Work>
std::invoke_result_t<Work&> Aside(Work&& work, AsidePaint paint = AsidePaint::Served)
{
    const UniqueKernelObject done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto result = std::async(std::launch::async, [&work, event = done.get()] {
        struct Ending {
            HANDLE event;
            HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            ~Ending()
            {
                if (SUCCEEDED(com)) CoUninitialize();
                if (event) SetEvent(event);
            }
        } ending{event};
        return work();
    });
    if (done) ServeUntil(done.get(), paint);
    return result.get();
}

}  // namespace vornetta
