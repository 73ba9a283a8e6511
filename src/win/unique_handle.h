#pragma once
// One move-only owner for every kind of Win32 handle; Traits names the handle type, its empty
// value and how it is closed.

#include <windows.h>
#include <winhttp.h>

#include <utility>

namespace vornetta {

template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    [[nodiscard]] Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::kEmpty; }

    [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Traits::kEmpty); }

    void reset(Handle handle = Traits::kEmpty) noexcept
    {
        if (handle_ != Traits::kEmpty) Traits::Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = Traits::kEmpty;
};

struct RegKeyTraits {
    using Handle = HKEY;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle key) noexcept { RegCloseKey(key); }
};
using UniqueRegKey = UniqueHandle<RegKeyTraits>;

// WinHTTP session, connection and request handles.
struct InternetTraits {
    using Handle = HINTERNET;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle handle) noexcept { WinHttpCloseHandle(handle); }
};
using UniqueInternet = UniqueHandle<InternetTraits>;

}  // namespace vornetta
