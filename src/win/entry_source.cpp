/*
 * Works out which program shows where an autorun entry is kept, and starts it. Explorer, the
 * registry editor and the management consoles are each answered as a ProgramStart, or as nothing
 * when there is no place to show; StartProgram then hands that answer to the shell.
 * RegistryEditorStart also writes to the registry, so call it just before its answer is started.
 * The clipboard function stands apart and shares no state with the rest.
 */
#include "win/entry_source.h"

#include <shellapi.h>

#include <cstring>

#include "win/files.h"
#include "win/registry.h"

namespace vornetta {
namespace {

constexpr std::wstring_view kRegistryEditorKey = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A failed lookup answers INVALID_FILE_ATTRIBUTES, which has every bit set, the folder bit
    // too: without the first test a missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::optional<ProgramStart> FileLocationStart(const std::wstring& file)
{
    if (file.empty()) return std::nullopt;
    RunFileLookHook(file);
    if (IsFile(file)) return ProgramStart{L"explorer.exe", L"/select,\"" + file + L"\""};
    std::wstring folder = file;
    // Each pass cuts the path at its last separator, so it gets shorter and the loop ends. For
    // C:\Apps\Old\x.exe with only C:\Apps there, it tries C:\Apps\Old, then opens C:\Apps.
    for (auto slash = folder.find_last_of(L"\\/"); slash != std::wstring::npos; slash = folder.find_last_of(L"\\/")) {
        folder.resize(slash);
        // A drive's own folder keeps its backslash: "C:" alone is the drive's current folder.
        const std::wstring candidate = folder.size() == 2 && folder[1] == L':' ? folder + L'\\' : folder;
        if (IsFolder(candidate)) return ProgramStart{L"explorer.exe", L"\"" + candidate + L"\""};
    }
    return std::nullopt;
}

std::wstring RegistryEditorKey(const TAutorunInfo& entry)
{
    // KeyPath is joined without a separator, so it has to bring its own leading backslash.
    return L"Computer\\" + RootKeyToStr(StrToRootKey(entry.From), false) + entry.KeyPath;
}

ProgramStart RegistryEditorStart(const TAutorunInfo& entry)
{
    TReg::WriteString(HKEY_CURRENT_USER, kRegistryEditorKey, L"LastKey", RegistryEditorKey(entry));
    return {L"regedit.exe", L"-m"};
}

std::optional<ProgramStart> ConsoleStart(AutorunKind kind)
{
    if (kind == AutorunKind::Service) return ProgramStart{L"services.msc", L""};
    if (kind == AutorunKind::Task) return ProgramStart{L"taskschd.msc", L""};
    return std::nullopt;
}

bool StartProgram(const ProgramStart& start)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Keeps Windows from showing an error box of its own: the caller learns of a failure from the
    // result.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = start.Program.c_str();
    info.lpParameters = start.Arguments.empty() ? nullptr : start.Arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

bool SetClipboardText(HWND owner, std::wstring_view text)
{
    // One character more for the terminating null that CF_UNICODETEXT needs: "ab" takes 3
    // characters, 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return false;
    auto* data = static_cast<wchar_t*>(GlobalLock(memory));
    if (!data) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
    data[text.size()] = L'\0';
    GlobalUnlock(memory);
    // The clipboard owns the memory once it is set; until then it is ours to free.
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    const bool set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    if (!set) GlobalFree(memory);
    return set;
}

}  // namespace vornetta
