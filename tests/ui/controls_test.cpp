/*
 * Drives the toolkit's controls with window messages and checks what their handlers were told,
 * what the windows show and which state they keep. Menus and the save dialog run their own message
 * loop and hold up the test until they close. Those tests therefore set a timer first, whose
 * callback runs inside that loop, finds the open window and posts the input that ends it.
 * Callbacks have no parameter for the test's data, so what one reads from a menu comes back
 * through shownMenu.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/card_panel.h"
#include "ui/check_box.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/save_dialog.h"
#include "ui/status_bar.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::Capture;
using testing_support::PumpMessages;

// Each test gets a fresh white form of 300 by 200, already on screen when the test adds its
// controls. Controls created with the form as owner are freed with it.
class ControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<TForm>(nullptr, L"Form", 300, 200);
        form_->SetColor(Color::Rgb(255, 255, 255));
        form_->Show();
        PumpMessages();
    }

    static void Click(HWND window, int x = 3, int y = 3)
    {
        // The messages go straight to the window's procedure in its client coordinates, so the
        // real mouse pointer plays no part. Pumping afterwards handles whatever the click posted
        // before the test checks the result.
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        PumpMessages();
    }

    std::unique_ptr<TForm> form_;
};

TEST_F(ControlsTest, CheckBoxTicksOnClickAndTellsAfterwards)
{
    auto& box = TComponent::Create<TCheckBox>(*form_, L"ChkAllList", form_.get());
    box.SetCaption(L"All Programs");
    box.SetBounds(2, 16, 135, 17);
    std::vector<bool> seen;
    // Reads the tick inside the handler, so the recorded values show that the box had already
    // changed when it told of the click: true after the first, false after the second.
    box.OnClick = [&] { seen.push_back(box.Checked()); };
    box.Handle();
    EXPECT_FALSE(box.Checked());
    SendMessageW(box.Handle(), BM_CLICK, 0, 0);
    SendMessageW(box.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(seen.size(), 2u) << "setting the tick in code is no click";
    // The box sits on the form's white, not on the system's button face.
    EXPECT_EQ(Capture(box.Handle()).At(130, 8), Color::Rgb(255, 255, 255));
}

// Shown without its paint at once, a form is painted when its thread next takes its messages,
// after what waits there.
TEST(FormTest, AFormShownWithoutPaintingAtOnceIsPaintedWithItsMessages)
{
    TForm later(nullptr, L"Later", 200, 100);
    later.Show(false);
    EXPECT_TRUE(IsWindowVisible(later.Handle()));
    // A form with an area still waiting to be painted has an update region, which GetUpdateRect
    // reports without clearing, as its last argument is FALSE.
    EXPECT_TRUE(GetUpdateRect(later.Handle(), nullptr, FALSE)) << "painted already";
    PumpMessages();
    EXPECT_FALSE(GetUpdateRect(later.Handle(), nullptr, FALSE));

    TForm now(nullptr, L"Now", 200, 100);
    now.Show();
    // No messages were pumped for this form, so an empty update region means Show painted it
    // before returning.
    EXPECT_FALSE(GetUpdateRect(now.Handle(), nullptr, FALSE));
}

TEST_F(ControlsTest, CardPanelShowsOnlyItsActiveCard)
{
    auto& cards = TComponent::Create<TCardPanel>(*form_, L"PnlMain", form_.get());
    cards.SetAlign(TAlign::alClient);
    auto& first = cards.AddCard(L"PnlAutorun");
    auto& second = cards.AddCard(L"PnlOther");
    cards.Handle();
    // Adding cards activates none of them.
    EXPECT_EQ(cards.ActiveCard(), nullptr);
    cards.SetActiveCardIndex(0);
    PumpMessages();
    EXPECT_TRUE(IsWindowVisible(first.Handle()));
    EXPECT_FALSE(IsWindowVisible(second.Handle()));
    RECT card;
    GetClientRect(first.Handle(), &card);
    // The card panel fills the form and the card fills the panel, so the card has the form's 300
    // by 200.
    EXPECT_EQ(card.right, 300);
    EXPECT_EQ(card.bottom, 200);
    cards.SetActiveCardIndex(1);
    EXPECT_EQ(cards.ActiveCard(), &second);
    EXPECT_FALSE(IsWindowVisible(first.Handle()));
    // With two cards the index 7 is out of range; it is ignored and the current card stays active.
    cards.SetActiveCardIndex(7);
    EXPECT_EQ(cards.ActiveCardIndex(), 1);
}

// Chooses the first item of the menu that is about to open, as a user would with the keyboard.
void CALLBACK ChooseFirstItem(HWND, UINT, UINT_PTR timer, DWORD)
{
    // #32768 is the class of menu windows. Until one exists the timer is left running, and the
    // next tick looks again.
    if (const HWND menu = FindWindowW(L"#32768", nullptr)) {
        KillTimer(nullptr, timer);
        // Posted and not sent, so the keys reach the menu through its own loop after this callback
        // has returned. Down highlights the first item and Return chooses it.
        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    }
}

TEST_F(ControlsTest, PopupMenuRunsTheChosenItem)
{
    auto& panel = TComponent::Create<TPanel>(*form_, L"Panel", form_.get());
    panel.SetAlign(TAlign::alClient);
    auto& menu = TComponent::Create<TPopupMenu>(*form_, L"Menu");
    auto& save = menu.Items().Add(L"BtnSave", L"Save list");
    int saved = 0;
    save.OnClick = [&] { ++saved; };
    panel.SetPopupMenu(&menu);
    panel.Handle();
    EXPECT_EQ(save.Owner(), &menu.Items());
    EXPECT_EQ(save.Caption(), L"Save list");

    SetForegroundWindow(form_->Handle());
    // The timer must be set before the menu opens, because the next call does not return until the
    // menu is closed. With no window given, Windows picks the timer's id and passes it to the
    // callback, which uses it to stop the timer.
    SetTimer(nullptr, 0, 50, ChooseFirstItem);
    // A position of -1 is what Windows passes when the menu is asked for from the keyboard.
    SendMessageW(panel.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel.Handle()), -1);
    PumpMessages();
    EXPECT_EQ(saved, 1);
}

// What the open menu shows, by position: each item's MF_GRAYED, MF_CHECKED and MF_POPUP bits, and
// the same of the first item's sub-menu.
struct ShownMenu {
    std::vector<UINT> items;
    std::vector<UINT> firstSub;
};
// The callback just appends to this, so a test has to empty it before it opens a menu.
ShownMenu shownMenu;

UINT ShownState(HMENU menu, int position)
{
    // For an item with a sub-menu, GetMenuState also returns the number of its items in the higher
    // byte, which the mask removes: 0x0210, a sub-menu of two items, becomes 0x10, MF_POPUP.
    return GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED | MF_POPUP);
}

// Reads the menu that is about to open, then opens its first item's sub-menu and chooses that
// sub-menu's first item, as a user would with the keyboard.
void CALLBACK ReadMenuAndChooseInSubMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND window = FindWindowW(L"#32768", nullptr);
    const auto menu = window ? reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0)) : nullptr;
    // The timer is not stopped yet, so a menu that is not ready is tried again at the next tick.
    if (!menu) return;
    KillTimer(nullptr, timer);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) shownMenu.items.push_back(ShownState(menu, i));
    const HMENU sub = GetSubMenu(menu, 0);
    // GetSubMenu gives null when the first item has no sub-menu, and firstSub then stays empty.
    for (int i = 0; sub && i < GetMenuItemCount(sub); ++i) shownMenu.firstSub.push_back(ShownState(sub, i));
    // Down highlights the first item, Right opens its sub-menu on the first entry, and Return
    // chooses that entry.
    for (const WPARAM key : {VK_DOWN, VK_RIGHT, VK_RETURN}) PostMessageW(window, WM_KEYDOWN, key, 0);
}

// A sub-menu shows its items checked and grey as they say, a grey sub-menu is grey itself, and an
// item of a sub-menu is chosen as one of the menu is.
TEST_F(ControlsTest, APopupMenuShowsSubMenusAsTheirItemsSay)
{
    auto& panel = TComponent::Create<TPanel>(*form_, L"Panel", form_.get());
    panel.SetAlign(TAlign::alClient);
    auto& menu = TComponent::Create<TPopupMenu>(*form_, L"Menu");
    auto& later = menu.Items().Add(L"BtnLater", L"Later");
    auto& soon = later.Add(L"BtnSoon", L"Soon");
    soon.Checked = true;
    later.Add(L"BtnNever", L"Never").Enabled = false;
    auto& grey = menu.Items().Add(L"BtnGrey", L"Grey");
    grey.Add(L"BtnInside", L"Inside");
    grey.Enabled = false;
    int chosen = 0;
    soon.OnClick = [&] { ++chosen; };
    panel.SetPopupMenu(&menu);
    panel.Handle();

    shownMenu = {};
    SetForegroundWindow(form_->Handle());
    SetTimer(nullptr, 0, 50, ReadMenuAndChooseInSubMenu);
    SendMessageW(panel.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel.Handle()), -1);
    PumpMessages();
    // Later opens a sub-menu and is enabled, Grey opens one and is greyed. Within Later, Soon is
    // ticked and Never is greyed.
    EXPECT_EQ(shownMenu.items, (std::vector<UINT>{MF_POPUP, MF_POPUP | MF_GRAYED}));
    EXPECT_EQ(shownMenu.firstSub, (std::vector<UINT>{MF_CHECKED, MF_GRAYED}));
    EXPECT_EQ(chosen, 1);
}

TEST_F(ControlsTest, StatusBarDrawsItsPanelsAndAnswersClicks)
{
    auto& bar = TComponent::Create<TStatusBar>(*form_, L"StatusBar", form_.get());
    bar.SetBounds(0, 0, 300, 28);
    bar.SetAlign(TAlign::alBottom);
    LOGFONTW font{};
    GetObjectW(form_->Font(), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    bar.SetFont(font, Color::Rgb(255, 0, 0));
    std::vector<std::pair<int, RECT>> drawn;
    // Fills the whole panel with green, so a green pixel in the capture shows that the handler's
    // drawing reached the screen. The stock brush takes its colour from the device context and
    // needs no deleting.
    bar.OnDrawPanel = [&](TStatusBar& sender, int panel, HDC dc, const RECT& rect) {
        drawn.emplace_back(panel, rect);
        SetDCBrushColor(dc, RGB(0, 128, 0));
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        EXPECT_EQ(&sender, &bar);
    };
    int clicks = 0;
    bar.OnClick = [&](TStatusBar&) { ++clicks; };
    bar.SetPanels({L"Update available"});
    bar.SetHint(L"https://example.invalid/notice");
    bar.Handle();
    PumpMessages();

    RECT place;
    GetWindowRect(bar.Handle(), &place);
    // Aligned to the bottom, the bar keeps the height it was given.
    EXPECT_EQ(place.bottom - place.top, 28);
    const Capture shot(bar.Handle());
    EXPECT_EQ(shot.At(150, 14), Color::Rgb(0, 128, 0));
    ASSERT_FALSE(drawn.empty());
    // The bar has one panel, so the last one drawn has index 0.
    EXPECT_EQ(drawn.back().first, 0);

    Click(bar.Handle(), 150, 14);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(bar.Hint(), L"https://example.invalid/notice");
}

TEST_F(ControlsTest, LabelLinkHasItsColourAndClicks)
{
    auto& link = TComponent::Create<TLabel>(*form_, L"Link", form_.get());
    link.SetCaption(L"WWWW Release notes");
    link.SetBounds(10, 10, 200, 20);
    link.SetFontColor(Color::Rgb(0, 0, 255));
    link.SetUnderline(true);
    link.SetHandCursor(true);
    link.Hint = L"https://example.invalid/notes";
    std::wstring opened;
    // The handler receives the label that was clicked and takes the address from its Hint.
    link.OnClick = [&](TLabel& sender) { opened = sender.Hint; };
    link.Handle();
    PumpMessages();

    const Capture shot(link.Handle());
    // Smoothed letter edges mix the blue with the background, so pixels within 40 of it count, and
    // more than 20 of them are enough.
    EXPECT_GT(shot.CountNear({0, 0, 200, 20}, Color::Rgb(0, 0, 255), 40), 20);
    LOGFONTW font{};
    // Asks the window for the font it uses, which shows that the underline reached the window
    // itself.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(link.Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_TRUE(font.lfUnderline);
    Click(link.Handle());
    EXPECT_EQ(opened, L"https://example.invalid/notes");
}

// Types a file name into the save dialog that is about to open and accepts it.
void CALLBACK AcceptFileName(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND dialog = FindWindowW(L"#32770", nullptr);
    if (!dialog) return;
    KillTimer(nullptr, timer);
    // The name is typed without an extension, so that the dialog has to add it. It goes into
    // control 0x47C or, when the dialog has no such control, into 0x480.
    SetDlgItemTextW(dialog, 0x47C, L"C:\\users\\Public\\saved-list");
    if (!GetDlgItem(dialog, 0x47C)) SetDlgItemTextW(dialog, 0x480, L"C:\\users\\Public\\saved-list");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// Waits for a dialog in the same way as AcceptFileName, then cancels it.
void CALLBACK CancelDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (const HWND dialog = FindWindowW(L"#32770", nullptr)) {
        KillTimer(nullptr, timer);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

TEST_F(ControlsTest, SaveDialogGivesTheChosenFileWithItsExtension)
{
    TSaveDialog dialog{L"Save", L"Text (*.txt)|*.txt|All (*.*)|*.*", L"txt", 1, true, {}};
    // Set before Execute, which returns only once the dialog has closed. Cancelling gives false
    // and leaves FileName empty.
    SetTimer(nullptr, 0, 100, CancelDialog);
    EXPECT_FALSE(dialog.Execute(form_->Handle()));
    EXPECT_TRUE(dialog.FileName.empty());

    // A file left from an earlier run could bring up a question about replacing it, which the
    // callback does not answer.
    DeleteFileW(L"C:\\users\\Public\\saved-list.txt");
    SetTimer(nullptr, 0, 100, AcceptFileName);
    ASSERT_TRUE(dialog.Execute(form_->Handle()));
    // The callback typed saved-list; the .txt comes from the default extension given to the
    // dialog.
    EXPECT_EQ(dialog.FileName, L"C:\\users\\Public\\saved-list.txt");
    EXPECT_EQ(dialog.FilterIndex, 1);
}

}  // namespace
}  // namespace vornetta
