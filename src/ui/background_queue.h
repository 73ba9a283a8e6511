#pragma once
// Items worked on one by one on a thread of their own; the results are taken on the caller's
// thread. The thread keeps what it shares alive, so the queue's end never waits for the item in
// hand (a file on a share whose server is gone): it stops the thread at the next item and leaves
// that one to finish on its own. The thread starts with the first items and ends when none is left,
// so a queue costs a thread only while it has work (a thread is about a megabyte of working set
// under Wine); the next items start another.

#include <windows.h>
#include <objbase.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vornetta {

template <class Item, class Result>
class BackgroundQueue {
public:
    // work runs on the queue's thread, which has COM; unknown gives the result of an item whose
    // work threw (a file that cannot be read to the end), and the queue goes on with the next.
    // arrived runs on the queue's thread whenever results are ready to be taken. A background
    // queue yields the processor and the disk to everything else.
    BackgroundQueue(std::function<Result(Item&)> work, std::function<Result(Item&)> unknown,
                    std::function<void()> arrived, bool background)
        : shared_(std::make_shared<Shared>()), background_(background)
    {
        shared_->work = std::move(work);
        shared_->unknown = std::move(unknown);
        shared_->arrived = std::move(arrived);
    }
    ~BackgroundQueue()
    {
        {
            const std::lock_guard guard(shared_->lock);
            shared_->stopped = true;
            shared_->waiting.clear();
        }
        // After this no call of arrived is under way or to come.
        const std::lock_guard guard(shared_->arrivedLock);
        shared_->arrived = nullptr;
    }
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    // Added after what still waits. Append and Replace are called on one thread, the caller's.
    void Append(std::vector<Item> items) { Put(std::move(items), false); }
    // In place of what still waits.
    void Replace(std::vector<Item> items) { Put(std::move(items), true); }
    // The results since the last call.
    std::vector<Result> Take()
    {
        const std::lock_guard guard(shared_->lock);
        return std::exchange(shared_->ready, {});
    }

private:
    struct Shared {
        std::mutex lock;
        std::deque<Item> waiting;
        bool running = false;  // a thread works on the items; it ends when none waits
        std::vector<Result> ready;
        bool stopped = false;
        std::function<Result(Item&)> work;
        std::function<Result(Item&)> unknown;
        std::mutex arrivedLock;
        std::function<void()> arrived;

        void Run(bool background)
        {
            if (background) SetThreadPriority(GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN);
            const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            for (;;) {
                Item item;
                {
                    const std::lock_guard guard(lock);
                    if (stopped || waiting.empty()) {
                        running = false;
                        break;
                    }
                    item = std::move(waiting.front());
                    waiting.pop_front();
                }
                Result result = Guarded(item);
                bool first = false;
                {
                    const std::lock_guard guard(lock);
                    if (stopped) break;
                    first = ready.empty();
                    ready.push_back(std::move(result));
                }
                // One call while results wait to be taken is enough.
                if (!first) continue;
                const std::lock_guard guard(arrivedLock);
                if (arrived) arrived();
            }
            if (SUCCEEDED(com)) CoUninitialize();
        }

        Result Guarded(Item& item)
        {
            try {
                return work(item);
            } catch (...) {
                // One file's fault (a bad_alloc on a huge resource) is that item's alone.
                return unknown(item);
            }
        }
    };

    void Put(std::vector<Item> items, bool replace)
    {
        bool start = false;
        {
            const std::lock_guard guard(shared_->lock);
            if (replace) shared_->waiting.clear();
            for (auto& item : items) shared_->waiting.push_back(std::move(item));
            // A thread still working takes these too: it looks for more under this lock before it ends.
            start = !shared_->running && !shared_->waiting.empty();
            if (start) shared_->running = true;
        }
        if (start) std::thread([shared = shared_, background = background_] { shared->Run(background); }).detach();
    }

    std::shared_ptr<Shared> shared_;
    bool background_;
};

}  // namespace vornetta
