#pragma once
// The system's modal save-file dialog.

#include <windows.h>

#include <string>

namespace vornetta {

struct TSaveDialog {
    std::wstring Title;
    // Pairs of display text and pattern, all joined by "|": "Text (*.txt)|*.txt|All (*.*)|*.*".
    std::wstring Filter;
    std::wstring DefaultExt;
    int FilterIndex = 1;  // from 1
    bool OverwritePrompt = false;
    std::wstring FileName;

    // Shows the dialog; true with FileName set when the user chose a file.
    bool Execute(HWND owner);
};

}  // namespace vornetta
