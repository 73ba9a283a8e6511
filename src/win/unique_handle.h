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

// Traits of the handles that one function closes and nullptr marks as empty.
template <class HandleType, auto CloseFunction>
struct ClosedBy {
    using Handle = HandleType;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle handle) noexcept { CloseFunction(handle); }
};

using UniqueRegKey = UniqueHandle<ClosedBy<HKEY, &RegCloseKey>>;
using UniqueServiceHandle = UniqueHandle<ClosedBy<SC_HANDLE, &CloseServiceHandle>>;
using UniqueBstr = UniqueHandle<ClosedBy<BSTR, &SysFreeString>>;
using UniqueModule = UniqueHandle<ClosedBy<HMODULE, &FreeLibrary>>;
using UniqueIcon = UniqueHandle<ClosedBy<HICON, &DestroyIcon>>;
using UniqueBitmap = UniqueHandle<ClosedBy<HBITMAP, &DeleteObject>>;
// CreateFileW answers INVALID_HANDLE_VALUE for a failure; callers store nullptr in its place.
using UniqueFileHandle = UniqueHandle<ClosedBy<HANDLE, &CloseHandle>>;
// An event or another kernel object whose making answers nullptr for a failure.
using UniqueKernelObject = UniqueHandle<ClosedBy<HANDLE, &CloseHandle>>;
// WinHTTP session, connection and request handles.
using UniqueInternet = UniqueHandle<ClosedBy<HINTERNET, &WinHttpCloseHandle>>;

// FindFirstFileW marks a failure with INVALID_HANDLE_VALUE.
struct FindHandleTraits {
    using Handle = HANDLE;
    static inline const Handle kEmpty = INVALID_HANDLE_VALUE;
    static void Close(Handle find) noexcept { FindClose(find); }
};
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;

// A COM interface pointer holding one reference.
template <class Interface>
struct ComTraits {
    using Handle = Interface*;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle object) noexcept { object->Release(); }
};
template <class Interface>
using ComPtr = UniqueHandle<ComTraits<Interface>>;

}  // namespace vornetta
