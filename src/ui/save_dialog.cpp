/*
 * Runs the system's save dialog with the struct's fields as its starting values, and writes the
 * chosen path and filter back only on success, so a cancelled dialog leaves them as they were.
 */
#include "ui/save_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace vornetta {

bool TSaveDialog::Execute(HWND owner)
{
    // The dialog wants the pairs separated by NULs and ended by two.
    std::wstring filter = Filter;
    std::ranges::replace(filter, L'|', L'\0');
    filter.append(2, L'\0');

    // The buffer carries the suggested name in and the chosen path out. At most 32767 characters
    // are copied, which keeps the final NUL.
    std::vector<wchar_t> file(32768, L'\0');
    std::copy_n(FileName.begin(), std::min(FileName.size(), file.size() - 1), file.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(FilterIndex);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    dialog.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR |
                   (OverwritePrompt ? OFN_OVERWRITEPROMPT : 0);
    // False covers a failure of the dialog as well as a cancel.
    if (!GetSaveFileNameW(&dialog)) return false;
    FileName = file.data();
    FilterIndex = static_cast<int>(dialog.nFilterIndex);
    return true;
}

}  // namespace vornetta
