/*
 * Turns an exception caught at the program's edge into text and hands it to one replaceable
 * handler, a message box unless another is set.
 */
#include "ui/error_report.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace vornetta {
namespace {

std::wstring MessageOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const std::string what = e.what();
        // The first call only measures; with the size given, the count has no terminator, so the
        // string fits exactly.
        const int length = MultiByteToWideChar(CP_UTF8, 0, what.data(), static_cast<int>(what.size()), nullptr, 0);
        std::wstring text(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, what.data(), static_cast<int>(what.size()), text.data(), length);
        return text;
    } catch (...) {
        return L"Unknown error";
    }
}

UiErrorHandler& Handler()
{
    static UiErrorHandler handler = [](const std::exception_ptr& error) {
        MessageBoxW(GetActiveWindow(), MessageOf(error).c_str(), nullptr, MB_OK | MB_ICONERROR);
    };
    return handler;
}

}  // namespace

void SetUiErrorHandler(UiErrorHandler handler)
{
    Handler() = std::move(handler);
}

void ReportUiError(const std::exception_ptr& error) noexcept
{
    try {
        // An empty function set as the handler silences errors instead of throwing
        // bad_function_call.
        if (Handler()) Handler()(error);
    } catch (...) {
        // The reporter itself failed: nothing is left to tell.
    }
}

}  // namespace vornetta
