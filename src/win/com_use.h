#pragma once
// COM on the calling thread, and owning the interface pointers that COM calls give.

#include <objbase.h>

#include "win/unique_handle.h"

namespace vornetta {

// COM on the calling thread for one scope, in whatever apartment the thread already has.
class ComUse {
public:
    ComUse() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComUse()
    {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComUse(const ComUse&) = delete;
    ComUse& operator=(const ComUse&) = delete;

    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// Runs get(&raw) and owns what it gave; empty when it failed.
template <class Interface, class Get>
ComPtr<Interface> Obtain(Get get)
{
    Interface* raw = nullptr;
    const HRESULT result = get(&raw);
    ComPtr<Interface> object(raw);
    if (FAILED(result)) object.reset();
    return object;
}

template <class Interface, class Source>
ComPtr<Interface> Query(const ComPtr<Source>& source)
{
    if (!source) return {};
    return Obtain<Interface>([&](Interface** raw) { return source.get()->QueryInterface(IID_PPV_ARGS(raw)); });
}

}  // namespace vornetta
