#pragma once
// The clipboard's Unicode text, as any program reads it.

#include <windows.h>

#include <string>

namespace vornetta::test {

// "" when the clipboard holds no text or is taken.
inline std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace vornetta::test
