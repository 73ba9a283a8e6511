/*
 * Shows an offered update in two ways: as a modal yes/no question, and as a clickable bar at the
 * bottom of the main form. UpdateDialog reads optional extras from the answer and fits them below
 * the standard message before it runs the dialog. ShowUpdateStatus builds the bar and connects its
 * drawing and click to TUpdateHelper, which reads text, font and target back from the bar itself.
 * InstallUpdateWindows registers both functions.
 */
#include "ui/update_dialog.h"

#include <memory>

#include "core/translation.h"
#include "core/update_answer.h"
#include "core/update_dialog_layout.h"
#include "core/update_text.h"
#include "ui/application.h"
#include "ui/check_box.h"
#include "ui/colors.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/message_dialog.h"
#include "ui/shape.h"
#include "win/shell_open.h"
#include "win/update.h"

namespace vornetta {
namespace {

constexpr int kNoticeBarHeight = 28;  // pixels at every DPI
constexpr Color kSeparatorColor = Color::Rgb(0xCC, 0xCC, 0xCC);

}  // namespace

bool UpdateDialog(const std::wstring& data)
{
    TMessageDialog dialog(nullptr, std::wstring(UpdateText(TUpdateTextKind::utPrompt)), TMsgDlgType::mtWarning, {mrYes, mrNo});
    const std::wstring info = GetBetween(data, L"\"info\":{", L"}");
    const std::wstring style = AnswerString(info, L"style");
    const std::wstring text = AnswerString(info, L"text");
    const std::wstring flag = AnswerString(info, L"flag");
    const std::wstring url = AnswerString(info, L"url");

    dialog.SetCaption(Translate(ApplicationTitle()));
    dialog.SetColor(Color::Rgb(255, 255, 255));
    for (auto* button : dialog.Buttons())
        button->SetCaption(UpdateText(button->ModalResult() == mrYes ? TUpdateTextKind::utYes : TUpdateTextKind::utNo));
    TForm* mainForm = ApplicationMainForm();
    const HWND owner = mainForm ? mainForm->HandleAllocated() : nullptr;
    const HWND window = dialog.Handle();
    if (flag.find(L"stayontop") != std::wstring::npos) dialog.SetStayOnTop(true);

    TCheckBox* hold = nullptr;
    if (!style.empty()) {
        // The frame is measured before the dialog grows, so the extra area is laid out from the
        // height the message alone needs.
        RECT frame;
        GetWindowRect(window, &frame);
        const auto area = LayOutUpdateDialogExtraArea(frame.bottom - frame.top, dialog.Dpi(), DialogTrim());
        dialog.GrowClientHeight(area.grow);
        const int outerWidth = frame.right - frame.left;

        auto& separator = TComponent::Create<TShape>(dialog, L"Separator", &dialog);
        // The layout was already worked out for the dialog's DPI, so the bounds of this and the
        // following controls must not be scaled again. Heights that are not part of it go through
        // dialog.Scale.
        separator.SetScaled(false);
        separator.SetPenColor(kSeparatorColor);
        separator.SetBounds(0, area.separatorTop, outerWidth, area.separatorHeight);

        // Any other style, or a note whose address is not https, leaves the separator alone in the
        // extra area.
        if (style == L"hold") {
            hold = &TComponent::Create<TCheckBox>(dialog, L"Hold", &dialog);
            hold->SetScaled(false);
            hold->SetCaption(text);
            hold->SetBounds(area.controlLeft, area.controlTop, outerWidth, dialog.Scale(17));
        } else if (style == L"note" && IsHttpsAddress(url)) {
            // The link opens only https addresses: anything else could start a program.
            auto& link = TComponent::Create<TLabel>(dialog, L"Note", &dialog);
            link.SetScaled(false);
            link.SetCaption(text);
            link.SetFontColor(Color::Rgb(0, 0, 255));
            link.SetUnderline(true);
            link.SetHandCursor(true);
            link.Hint = url;
            link.OnClick = [](TLabel& sender) { TFormHelper::OpenURL(&sender); };
            link.SetTabStop(true);
            // The label keeps controlLeft free on both sides: an outer width of 400 and a
            // controlLeft of 10 give 380.
            link.SetBounds(area.controlLeft, area.controlTop, outerWidth - 2 * area.controlLeft, dialog.Scale(17));
        }
    }

    const bool yes = dialog.ShowModal(owner) == mrYes;
    // The box belongs to dialog, which lives until the function returns, so its state can still be
    // read after the modal loop.
    if (hold && hold->Checked()) StartHoldRequest();
    return yes;
}

void ShowUpdateStatus(const std::wstring& target)
{
    TForm* mainForm = ApplicationMainForm();
    if (!mainForm) return;
    auto& bar = TComponent::Create<TStatusBar>(*mainForm, L"StatusBar", mainForm);
    // kNoticeBarHeight is in pixels at every DPI, and the form grows by that same number below, so
    // the bar must not scale.
    bar.SetScaled(false);
    bar.SetBounds(0, 0, 0, kNoticeBarHeight);
    bar.SetAlign(TAlign::alBottom);
    bar.AlignFirst();  // below every other bottom-aligned control
    bar.SetHandCursor(true);
    bar.SetDoubleBuffered(true);
    LOGFONTW font{};
    // Starting from the main form's font keeps its face and size; only the weight changes.
    GetObjectW(mainForm->Font(), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    bar.SetFont(font, Color::Rgb(255, 0, 0));
    bar.OnDrawPanel = &TUpdateHelper::DrawUpdateStatus;
    bar.OnClick = [](TStatusBar& sender) { TUpdateHelper::StatusClick(&sender); };
    bar.SetPanels({std::wstring(UpdateText(TUpdateTextKind::utStatus))});
    // The hint serves twice: the tooltip shows it, and StatusClick opens it. Changing the tooltip
    // text would change what a click opens.
    bar.SetHint(target);
    // The form grows by the bar's height, so the bar does not take room from the other controls;
    // Realign then places everything in the new area.
    mainForm->GrowClientHeight(kNoticeBarHeight);
    mainForm->Realign();
    bar.Invalidate();
}

void InstallUpdateWindows()
{
    SetUpdateWindows({UpdateDialog, ShowUpdateStatus, {}});
}

void TUpdateHelper::DrawUpdateStatus(TStatusBar& statusBar, int panel, HDC dc, const RECT& rect)
{
    // The background is filled before the index is checked, so a panel without a text is still
    // painted.
    const Color face = SurfaceColor(SystemColor(COLOR_BTNFACE));
    SetDCBrushColor(dc, face.value);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    if (panel < 0 || panel >= static_cast<int>(statusBar.Panels().size())) return;
    const std::wstring& text = statusBar.Panels()[static_cast<std::size_t>(panel)];
    const SelectedObject font(dc, statusBar.Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColor(statusBar.FontColor(), face).value);
    RECT area = rect;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TUpdateHelper::StatusClick(TComponent* sender)
{
    if (auto* bar = dynamic_cast<TStatusBar*>(sender)) ShellOpen(bar->Hint());
}

void TFormHelper::OpenURL(TComponent* sender)
{
    if (auto* label = dynamic_cast<TLabel*>(sender)) ShellOpen(label->Hint);
}

}  // namespace vornetta
