#include "ui/row_looks.h"

#include <objbase.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "win/file_version.h"

namespace vornetta {
namespace {

// Never destroyed: a thread still in a file's look may ask for it while the process ends.
struct Hook {
    std::mutex lock;
    std::function<void(const std::wstring&)> run;
};

Hook& TheHook()
{
    static auto* hook = new Hook;
    return *hook;
}

void RunHook(const std::wstring& file)
{
    std::function<void(const std::wstring&)> run;
    {
        const std::lock_guard guard(TheHook().lock);
        run = TheHook().run;
    }
    if (run) run(file);
}

}  // namespace

// What the thread and the frame share; the thread keeps it alive after the frame has gone.
struct RowLooks::Shared {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Request> waiting;
    std::vector<Found> ready;
    std::function<void()> arrived;  // cleared, under the lock, when the frame goes
    bool stopped = false;

    void Work()
    {
        // Icons come from the shell.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        for (;;) {
            Request request;
            {
                std::unique_lock guard(lock);
                wake.wait(guard, [this] { return stopped || !waiting.empty(); });
                if (stopped) break;
                request = std::move(waiting.front());
                waiting.pop_front();
            }
            RunHook(request.File);
            Found found{request, request.Name ? GetProductName(request.File) : std::wstring(),
                        FindIcon(request.File, request.DefaultIcon)};
            const std::lock_guard guard(lock);
            if (stopped) break;
            const bool first = ready.empty();
            ready.push_back(std::move(found));
            // One call while looks wait to be taken is enough.
            if (first && arrived) arrived();
        }
        if (SUCCEEDED(com)) CoUninitialize();
    }
};

RowLooks::RowLooks(std::function<void()> arrived) : shared_(std::make_shared<Shared>())
{
    shared_->arrived = std::move(arrived);
    std::thread([shared = shared_] { shared->Work(); }).detach();
}

RowLooks::~RowLooks()
{
    {
        const std::lock_guard guard(shared_->lock);
        shared_->stopped = true;
        shared_->arrived = nullptr;
    }
    shared_->wake.notify_one();
}

void RowLooks::Look(std::vector<Request> requests)
{
    if (requests.empty()) return;
    {
        const std::lock_guard guard(shared_->lock);
        for (auto& request : requests) shared_->waiting.push_back(std::move(request));
    }
    shared_->wake.notify_one();
}

std::vector<RowLooks::Found> RowLooks::Take()
{
    const std::lock_guard guard(shared_->lock);
    return std::exchange(shared_->ready, {});
}

void SetRowLookHook(std::function<void(const std::wstring& file)> hook)
{
    const std::lock_guard guard(TheHook().lock);
    TheHook().run = std::move(hook);
}

}  // namespace vornetta
