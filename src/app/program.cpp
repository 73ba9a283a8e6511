// The start-up tables, the error reporting, the single-instance rule, the main window and the
// message loop.
#include "app/program.h"

#include <windows.h>
#include <dbghelp.h>

#include <memory>
#include <string>

#include "core/button_styles.h"
#include "core/error_report.h"
#include "core/language.h"
#include "core/termination.h"
#include "core/text_lines.h"
#include "ui/application.h"
#include "ui/colors.h"
#include "ui/main_window.h"
#include "ui/update_dialog.h"
#include "win/folders.h"
#include "win/seen_file.h"
#include "win/start_marks.h"
#include "win/translation.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace {

void ShowError(const std::wstring& text)
{
    const vornetta::TForm* mainForm = vornetta::ApplicationMainForm();
    MessageBoxW(mainForm ? mainForm->HandleAllocated() : nullptr, text.c_str(), vornetta::ApplicationTitle().c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST |
                    (vornetta::ApplicationRightToLeft() ? MB_RTLREADING | MB_RIGHT : 0));
}

void ReportToUser(const std::exception& error)
{
    if (const auto* win32 = dynamic_cast<const vornetta::Win32Error*>(&error)) {
        ShowError(win32->Message());
    } else {
        ShowError(vornetta::DecodeUtf8(error.what()));
    }
}

// A crash leaves a minidump in the user's local application data folder, and says where.
LONG WINAPI WriteCrashDump(EXCEPTION_POINTERS* exception)
{
    const std::wstring folder = vornetta::GetUserDataFolder();
    SYSTEMTIME now{};
    GetSystemTime(&now);
    wchar_t name[64]{};
    wsprintfW(name, L"\\crash-%04u%02u%02u-%02u%02u%02u.dmp", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
              now.wSecond);
    const std::wstring path = folder + name;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = false;
    if (file != INVALID_HANDLE_VALUE) {
        const vornetta::UniqueFileHandle owned(file);
        MINIDUMP_EXCEPTION_INFORMATION info{GetCurrentThreadId(), exception, FALSE};
        written = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr,
                                    nullptr) != FALSE;
    }
    wchar_t code[16]{};
    wsprintfW(code, L"0x%08lX", exception->ExceptionRecord->ExceptionCode);
    ShowError(std::wstring(L"Vornetta stopped after an unexpected error (") + code + L").\n" +
              (written ? L"A crash report was saved to:\n" + path : std::wstring(L"No crash report could be saved.")));
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int vornetta::RunProgram(const std::wstring& serviceUrl)
{
    vornetta::BeginStartMarks();
    vornetta::LoadTranslation();
    vornetta::MarkStart(L"translation loaded");
    vornetta::SetApplicationRightToLeft(vornetta::ReadsRightToLeft(vornetta::CurrentLanguage()));
    vornetta::LoadFolderPlaceholders();
    vornetta::RegisterButtonFamily(std::make_shared<vornetta::TTessarinButtonStyles>());
    vornetta::SetErrorReporter(ReportToUser);
    vornetta::InstallUpdateWindows();
    SetUnhandledExceptionFilter(WriteCrashDump);
    vornetta::MarkStart(L"tables set");

    // One instance per logon: a second one ends at once, silently. Both handles live as long as
    // the process. Two instances started together can both miss the mutex when opening it, so
    // the creation decides: only one of them makes it.
    if (OpenMutexW(MUTEX_ALL_ACCESS, FALSE, L"VornettaMutex")) return 0;
    if (CreateMutexW(nullptr, TRUE, L"VornettaMutex") && GetLastError() == ERROR_ALREADY_EXISTS) return 0;
    vornetta::MarkStart(L"single instance held");

    // Before the first window, so Windows' menus and scroll bars are made in the same mode.
    vornetta::SetApplicationColorMode(vornetta::ReadColorMode());
    if (vornetta::ApplicationColorMode() == vornetta::ColorMode::Dark) vornetta::SetProcessDarkMode(true);
    vornetta::MarkStart(L"colour mode read");

    vornetta::TComponent application(nullptr, L"Application");
    auto& form = vornetta::TComponent::Create<vornetta::TFrmVornetta>(application, serviceUrl);
    vornetta::MarkStart(L"main form made");
    // Before the first load, which waits for the start-up request's answer.
    form.Frame().RememberSeen(vornetta::UserSeenFilePath());
    vornetta::MarkStart(L"seen file named");
    form.OnClose = [] {
        vornetta::SetApplicationTerminating(true);
        PostQuitMessage(0);
    };
    vornetta::SetApplicationMainForm(&form);
    // The start-up answer is often in by now: the first load then comes before the first paint,
    // which shows its rows instead of an empty list.
    form.Show(false);
    vornetta::MarkStart(L"main window shown");

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) vornetta::ProcessMessage(message);
    vornetta::SetApplicationMainForm(nullptr);
    vornetta::EndStartMarks();
    return static_cast<int>(message.wParam);
}
