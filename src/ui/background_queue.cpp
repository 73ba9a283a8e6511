#include "ui/background_queue.h"

namespace vornetta {
namespace {

// Never destroyed: a thread still at a file may ask for it while the process ends.
struct FileLookHook {
    std::mutex lock;
    std::function<void(const std::wstring&)> run;
};

FileLookHook& TheHook()
{
    static auto* hook = new FileLookHook;
    return *hook;
}

}  // namespace

void SetFileLookHook(std::function<void(const std::wstring& file)> hook)
{
    const std::lock_guard guard(TheHook().lock);
    TheHook().run = std::move(hook);
}

void RunFileLookHook(const std::wstring& file)
{
    std::function<void(const std::wstring&)> run;
    {
        const std::lock_guard guard(TheHook().lock);
        run = TheHook().run;
    }
    if (run) run(file);
}

}  // namespace vornetta
