/*
 * The whole layout is worked out once, in the constructor and in 96-dpi units: the message is
 * measured first, and the dialog's width, the button row and the height follow from it. Paint
 * measures again through the same TextRect and scales the result to the window's DPI. The line
 * breaks are completed before either measurement, so both work on the same text.
 */
#include "ui/message_dialog.h"

#include <algorithm>

#include "ui/colors.h"
#include "ui/gdi.h"

namespace vornetta {
namespace {

// Layout at 96 dpi.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kTextWidthMax = 360;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;

const wchar_t* ButtonCaption(int result)
{
    switch (result) {
    case mrYes:
        return L"&Yes";
    case mrNo:
        return L"&No";
    case mrCancel:
        return L"Cancel";
    default:
        return L"OK";
    }
}

LPCWSTR IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtError:
        return IDI_ERROR;
    case TMsgDlgType::mtInformation:
        return IDI_INFORMATION;
    case TMsgDlgType::mtConfirmation:
        return IDI_QUESTION;
    default:
        return IDI_WARNING;
    }
}

// DrawText breaks lines at line feeds; messages may break them with carriage returns alone.
std::wstring WithLineFeeds(std::wstring_view text)
{
    // Only a lone carriage return gets a line feed: "a\rb" becomes "a\r\nb", while "a\r\nb" stays
    // as it is. One at the very end gets its line feed too.
    std::wstring result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) result += L'\n';
    }
    return result;
}

}  // namespace

TMessageDialog::TMessageDialog(TComponent* owner, std::wstring message, TMsgDlgType type, std::vector<int> buttons)
    : TForm(owner, L"MessageDialog", 100, 100), message_(WithLineFeeds(message)), type_(type)
{
    SetBorderStyle(TFormBorderStyle::bsDialog);
    const RECT text = TextRect();
    const int count = static_cast<int>(buttons.size());
    // Three buttons take 3 * 75 + 2 * 8 = 241 units; the max keeps an empty list from counting a
    // negative gap.
    const int rowWidth = count * kButtonWidth + std::max(0, count - 1) * kButtonGap;
    // text.right already includes the left margin and the icon, so it needs one more margin, while
    // the row needs one on both sides.
    const int width = std::max<int>(text.right + kMargin, rowWidth + 2 * kMargin);
    // The taller of icon and text decides. A text that ends above the icon's bottom edge gives 44
    // + 24 = 68, and a dialog 68 + 25 + 12 = 105 units high.
    const int buttonsTop = std::max<int>(kMargin + kIconSize, text.bottom) + 2 * kMargin;
    SetBounds(0, 0, width, buttonsTop + kButtonHeight + kMargin);

    int left = (width - rowWidth) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto& button = TComponent::Create<TButton>(*this, L"Button", this, buttons[i], i == 0);
        button.SetCaption(ButtonCaption(buttons[i]));
        button.SetBounds(left, buttonsTop, kButtonWidth, kButtonHeight);
        buttons_.push_back(&button);
        left += kButtonWidth + kButtonGap;
    }
    if (!buttons.empty()) SetDefaultControlId(buttons.front());
}

// Where the message goes, in 96-dpi units, measured with the dialog's font.
RECT TMessageDialog::TextRect() const
{
    RECT text{kMargin + kIconSize + kMargin, kMargin, kMargin + kIconSize + kMargin + kTextWidthMax, kMargin};
    const HDC screen = GetDC(nullptr);
    {
        // The block ends the font's selection before the DC is released.
        const SelectedObject font(screen, Font());
        // DT_CALCRECT draws nothing: it wraps at the given width and fits the rectangle to the
        // text. DT_NOPREFIX keeps an "&" in the message as a plain character.
        DrawTextW(screen, message_.c_str(), static_cast<int>(message_.size()), &text,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    ReleaseDC(nullptr, screen);
    // The font is the form's at its DPI; the layout is kept at 96.
    text.right = text.left + MulDiv(text.right - text.left, kDesignDpi, Dpi());
    text.bottom = text.top + MulDiv(text.bottom - text.top, kDesignDpi, Dpi());
    return text;
}

void TMessageDialog::Paint(HDC dc, const RECT& client)
{
    // The form paints first; the icon and the text then go over what it drew.
    TForm::Paint(dc, client);
    DrawIconEx(dc, Scale(kMargin), Scale(kMargin), LoadIconW(nullptr, IconOf(type_)), Scale(kIconSize), Scale(kIconSize),
               0, nullptr, DI_NORMAL);
    RECT text = TextRect();
    text = {Scale(text.left), Scale(text.top), Scale(text.right), Scale(text.bottom)};
    const SelectedObject font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColor(SystemColor(COLOR_WINDOWTEXT), BackgroundColor()).value);
    DrawTextW(dc, message_.c_str(), static_cast<int>(message_.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace vornetta
