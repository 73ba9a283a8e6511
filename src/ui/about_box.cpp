#include "ui/about_box.h"

#include "core/translation.h"
#include "core/button_styles.h"
#include "ui/colors.h"
#include "win/shell_open.h"

namespace vornetta {
namespace {

// Layout at 96 dpi.
constexpr int kMargin = 16;
constexpr int kWidth = 340;
constexpr int kLine = 22;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

TAboutBox::TAboutBox(TComponent* owner, const std::wstring& version, const std::wstring& serviceUrl,
                     std::wstring programFolder)
    : TForm(owner, L"AboutBox", kWidth, 7 * kLine + 2 * kMargin + kButtonHeight), programFolder_(std::move(programFolder))
{
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetCaption(Translate(L"Vornetta \uC815\uBCF4"));  // Vornetta 정보
    // First in the tab order: the box opens on it, and Tab goes on to the links.
    BtnOk = &Create<TButton>(*this, L"BtnOk", this, mrOk, true);
    BtnOk->SetCaption(Translate(L"\uD655\uC778"));  // 확인
    SetDefaultControlId(mrOk);
    const int width = kWidth - 2 * kMargin;
    int top = kMargin;
    const auto line = [&](const wchar_t* name, std::wstring text, int gapAfter = 0) {
        auto& label = Create<TLabel>(*this, name, this);
        label.SetBounds(kMargin, top, width, kLine - 4);
        label.SetCaption(std::move(text));
        top += kLine + gapAfter;
        return &label;
    };
    LblName = line(L"LblName", L"Vornetta");
    LblVersion = line(L"LblVersion", WithValue(Translate(L"\uBC84\uC804 %1"), version), kLine / 2);  // 버전 %1
    LblCopyright = line(L"LblCopyright", L"\u00A9 The Vornetta developers");
    LblLicence = line(L"LblLicence", Translate(L"\uB77C\uC774\uC120\uC2A4: MIT"));  // 라이선스: MIT
    LblNotices = line(L"LblNotices", Translate(L"\uD0C0\uC0AC \uACE0\uC9C0"), kLine / 2);  // 타사 고지
    LblService = line(L"LblService", serviceUrl.empty()
                                         ? Translate(L"\uC6F9 \uC11C\uBE44\uC2A4 \uC5C6\uC74C")  // 웹 서비스 없음
                                         : WithValue(Translate(L"\uC6F9 \uC11C\uBE44\uC2A4: %1"), serviceUrl));  // 웹 서비스: %1
    // The accent, darkened as far as the links need to read on the box's face in the light look
    // (the other modes make every text readable on their own surfaces).
    const Color linkColor = ReadableColor(kAccentColor, SystemColor(COLOR_BTNFACE));
    for (TLabel* link : {LblLicence, LblNotices}) {
        link->SetFontColor(linkColor);
        link->SetUnderline(true);
        link->SetHandCursor(true);
        link->SetTabStop(true);
    }
    // A text file's own ending, so Windows opens it in the user's text viewer.
    LblLicence->OnClick = [this](TLabel&) { OpenBeside(L"LICENSE.txt"); };
    LblNotices->OnClick = [this](TLabel&) { OpenBeside(L"THIRD-PARTY-NOTICES.txt"); };

    BtnOk->SetBounds(kWidth - kMargin - kButtonWidth, top + kMargin / 2, kButtonWidth, kButtonHeight);
}

void TAboutBox::OpenBeside(std::wstring_view fileName) const
{
    const std::wstring path = programFolder_ + L"\\" + std::wstring(fileName);
    if (OpenFile) {
        OpenFile(path);
    } else {
        ShellOpen(path);
    }
}

}  // namespace vornetta
