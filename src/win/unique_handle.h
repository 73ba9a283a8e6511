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

struct ServiceHandleTraits {
    using Handle = SC_HANDLE;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle service) noexcept { CloseServiceHandle(service); }
};
using UniqueServiceHandle = UniqueHandle<ServiceHandleTraits>;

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

struct BstrTraits {
    using Handle = BSTR;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle text) noexcept { SysFreeString(text); }
};
using UniqueBstr = UniqueHandle<BstrTraits>;

struct ModuleTraits {
    using Handle = HMODULE;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle module) noexcept { FreeLibrary(module); }
};
using UniqueModule = UniqueHandle<ModuleTraits>;

struct IconTraits {
    using Handle = HICON;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle icon) noexcept { DestroyIcon(icon); }
};
using UniqueIcon = UniqueHandle<IconTraits>;

struct BitmapTraits {
    using Handle = HBITMAP;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle bitmap) noexcept { DeleteObject(bitmap); }
};
using UniqueBitmap = UniqueHandle<BitmapTraits>;

// CreateFileW answers INVALID_HANDLE_VALUE, which is no constant expression: store nullptr
// in its place.
struct FileHandleTraits {
    using Handle = HANDLE;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle file) noexcept { CloseHandle(file); }
};
using UniqueFileHandle = UniqueHandle<FileHandleTraits>;

// WinHTTP session, connection and request handles.
struct InternetTraits {
    using Handle = HINTERNET;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle handle) noexcept { WinHttpCloseHandle(handle); }
};
using UniqueInternet = UniqueHandle<InternetTraits>;

}  // namespace vornetta
