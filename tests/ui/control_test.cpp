/*
 * Builds real windows and reads their places back from Windows, to check how controls align, scale
 * with the DPI and sit inside one another, and how components own and free each other. A
 * component's owner decides how long it lives and its parent decides where it sits, and several
 * tests give the two different values. Layout supplies the nested panels for the tests on edges,
 * DPI and late additions. PlaceIn and ExpectRect compare rectangles in a chosen window's client
 * coordinates, so the expected numbers do not depend on where the form opens.
 */
#include "ui/control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/form.h"
#include "ui/panel.h"
#include "ui/shape.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::PumpMessages;

// Goes through screen coordinates, so parent may be any window, not just the control's direct one.
// The RECT is mapped as two points, its top left and bottom right corners.
RECT PlaceIn(TWinControl& control, HWND parent)
{
    RECT rect;
    GetWindowRect(control.Handle(), &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ExpectRect(const RECT& rect, int left, int top, int right, int bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

// The main window's layout: a header with a right-aligned logo panel, and the rest below it.
struct Layout {
    // The form comes first because members are initialised in this order and every panel below is
    // created with it as owner. The panels are references to objects the form frees, so they must
    // not be used after it is gone.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr, L"Main", 412, 432);
    TPanel& head = TComponent::Create<TPanel>(*form, L"PnlHead", form.get());
    TPanel& logo = TComponent::Create<TPanel>(*form, L"PnlLogo", &head);
    TPanel& main = TComponent::Create<TPanel>(*form, L"PnlMain", form.get());
    TPanel& list = TComponent::Create<TPanel>(*form, L"List", &main);

    Layout()
    {
        // An aligned control keeps just the size its side leaves free: the header its height of
        // 50, the logo its width of 120. The two alClient panels need no bounds, as they take what
        // remains.
        head.SetBounds(0, 0, 412, 50);
        head.SetAlign(TAlign::alTop);
        logo.SetBounds(0, 0, 120, 50);
        logo.SetAlign(TAlign::alRight);
        main.SetAlign(TAlign::alClient);
        main.SetPadding({8, 0, 8, 0});
        list.SetAlign(TAlign::alClient);
        form->Show();
        PumpMessages();
    }
};

TEST(ControlLayoutTest, AlignsToEdgesAndFillsTheRest)
{
    Layout layout;
    const HWND window = layout.form->Handle();
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 412);
    EXPECT_EQ(client.bottom, 432);
    ExpectRect(PlaceIn(layout.head, window), 0, 0, 412, 50);
    // The header is 412 wide, so a logo of 120 starts at 292. The list loses the 8 of padding on
    // each side, 8 to 404, and its height is 432 - 50 = 382.
    ExpectRect(PlaceIn(layout.logo, layout.head.Handle()), 292, 0, 412, 50);
    ExpectRect(PlaceIn(layout.main, window), 0, 50, 412, 432);
    ExpectRect(PlaceIn(layout.list, layout.main.Handle()), 8, 0, 404, 382);

    // 600 by 500 is the size of the whole window, frame included, while the form was created by
    // its client size. The expected edges are therefore taken from the client rectangle read
    // afterwards.
    SetWindowPos(window, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    GetClientRect(window, &client);
    ExpectRect(PlaceIn(layout.logo, layout.head.Handle()), client.right - 120, 0, client.right, 50);
    ExpectRect(PlaceIn(layout.main, window), 0, 50, client.right, client.bottom);
}

TEST(ControlLayoutTest, ScalesWithTheMonitorDpi)
{
    Layout layout;
    const HWND window = layout.form->Handle();
    RECT frame;
    GetWindowRect(window, &frame);
    // Multiplying before dividing matters in integers, as 3 / 2 alone would give 1.
    RECT bigger{frame.left, frame.top, frame.left + (frame.right - frame.left) * 3 / 2,
                frame.top + (frame.bottom - frame.top) * 3 / 2};
    // Sent by hand, the message needs no second monitor. It carries the new DPI in both halves of
    // wParam and the suggested window rectangle in lParam. 144 against 96 is a factor of 1.5, so
    // 50 becomes 75, the logo's 120 becomes 180 and the padding's 8 becomes 12.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&bigger));
    PumpMessages();
    EXPECT_EQ(layout.form->Dpi(), 144);
    EXPECT_EQ(layout.head.Scale(50), 75);
    EXPECT_EQ(PlaceIn(layout.head, window).bottom, 75);
    const RECT logo = PlaceIn(layout.logo, layout.head.Handle());
    EXPECT_EQ(logo.right - logo.left, 180);
    const RECT list = PlaceIn(layout.list, layout.main.Handle());
    EXPECT_EQ(list.left, 12);

    LOGFONTW font{};
    GetObjectW(layout.form->Font(), sizeof font, &font);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The height of the system's message font is scaled by the same factor: -12 would become -18.
    EXPECT_EQ(font.lfHeight, MulDiv(metrics.lfMessageFont.lfHeight, 144, 96));
}

TEST(ComponentTest, OwnersKeepOrderAndFreeWhatTheyOwnLastFirst)
{
    // Declared outside the block below, because the tracked components still write to it while
    // root is being destroyed.
    std::vector<std::wstring> freed;
    struct Tracked : TComponent {
        Tracked(TComponent* owner, std::wstring name, std::vector<std::wstring>* log)
            : TComponent(owner, std::move(name)), log_(log)
        {
        }
        ~Tracked() override { log_->push_back(Name()); }
        std::vector<std::wstring>* log_;
    };
    {
        TComponent root(nullptr, L"Root");
        auto& a = TComponent::Create<Tracked>(root, L"A", &freed);
        TComponent::Create<Tracked>(a, L"A1", &freed);
        auto& b = TComponent::Create<Tracked>(root, L"B", &freed);
        TComponent::Create<Tracked>(root, L"C", &freed);
        ASSERT_EQ(root.Components().size(), 3u);
        EXPECT_EQ(root.Components()[1], &b);
        EXPECT_EQ(b.Owner(), &root);

        // Frees b at once, so the reference must not be used from here on.
        root.DestroyComponent(b);
        EXPECT_EQ(freed, std::vector<std::wstring>{L"B"});
        EXPECT_EQ(root.Components().size(), 2u);
        // A component root does not own is left alone. It lives on the stack, so freeing it here
        // would destroy it twice.
        TComponent stranger(nullptr);
        root.DestroyComponent(stranger);
        EXPECT_EQ(root.Components().size(), 2u);
    }
    // An owner's own destructor runs before it frees what it owns.
    EXPECT_EQ(freed, (std::vector<std::wstring>{L"B", L"C", L"A", L"A1"}));
}

TEST(ComponentTest, ChildrenFreedBeforeTheirParentWindowLeaveItConsistent)
{
    TForm form(nullptr, L"Form", 200, 100);
    auto& panel = TComponent::Create<TPanel>(form, L"Panel", &form);
    panel.SetAlign(TAlign::alClient);
    form.Show();
    // Kept in a variable because panel no longer exists after the next line.
    const HWND panelWindow = panel.Handle();
    form.DestroyComponent(panel);
    EXPECT_FALSE(IsWindow(panelWindow));
    EXPECT_TRUE(form.Controls().empty());
    // Makes the form handle a new size with the panel gone; a pointer to it left behind would be
    // used here.
    SendMessageW(form.Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
}

// A control added once its parent's window exists has a window at once, and so do its children:
// nothing waits for a later request to put them on screen.
TEST(ControlLayoutTest, AControlAddedToAShownParentIsOnScreenAtOnce)
{
    Layout layout;
    auto& late = TComponent::Create<TPanel>(*layout.form, L"Late", &layout.list);
    late.SetAlign(TAlign::alBottom);
    late.SetBounds(0, 0, 100, 40);
    ASSERT_NE(late.HandleAllocated(), nullptr);
    EXPECT_TRUE(IsWindowVisible(late.HandleAllocated()));
    RECT client;
    GetClientRect(layout.list.Handle(), &client);
    // Aligned to the bottom, the panel keeps its height of 40 while its width of 100 gives way to
    // the full width of the list.
    ExpectRect(PlaceIn(late, layout.list.Handle()), 0, client.bottom - 40, client.right, client.bottom);
    EXPECT_NE(GetWindowLongPtrW(late.HandleAllocated(), GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0)
        << "Tab reaches the controls inside";

    // A composite control made with its children before it reaches the shown parent.
    struct Composite : TPanel {
        Composite(TComponent* owner, TWinControl* parent) : TPanel(owner, L"Composite", parent)
        {
            // The default of inner is applied before this body runs, so it does not overwrite the
            // pointer. The inner panel is owned by the composite and is freed with it.
            inner = &TComponent::Create<TPanel>(*this, L"Inner", this);
        }
        TPanel* inner = nullptr;
    };
    auto& composite = TComponent::Create<Composite>(*layout.form, &layout.list);
    ASSERT_NE(composite.HandleAllocated(), nullptr);
    EXPECT_NE(composite.inner->HandleAllocated(), nullptr);
    EXPECT_EQ(GetParent(composite.inner->HandleAllocated()), composite.HandleAllocated());
}

// A graphic panel has no window: its children's windows are made in the window above it, within
// the panel's place, and shown and hidden with it; that window paints the panel and the graphic
// controls it holds.
TEST(ControlLayoutTest, AGraphicPanelPlacesItsChildrenInTheWindowAboveIt)
{
    const Color white = Color::Rgb(255, 255, 255), yellow = Color::Rgb(255, 255, 0), blue = Color::Rgb(0, 0, 255);
    TForm form(nullptr, L"Form", 300, 200);
    form.SetColor(white);
    auto& footer = TComponent::Create<TPanel>(form, L"Footer", &form, TPanelKind::Graphic);
    footer.SetAlign(TAlign::alBottom);
    footer.SetBounds(0, 0, 300, 50);
    footer.SetPadding({0, 8, 0, 8});
    footer.SetColor(yellow);
    auto& box = TComponent::Create<TPanel>(form, L"Box", &footer);
    box.SetBounds(2, 16, 100, 17);
    auto& button = TComponent::Create<TPanel>(form, L"Button", &footer);
    button.SetAlign(TAlign::alRight);
    button.SetBounds(0, 0, 84, 33);
    auto& mark = TComponent::Create<TShape>(form, L"Mark", &footer);
    mark.SetBounds(150, 20, 10, 10);
    mark.SetBrushColor(blue);
    mark.SetPenColor(blue);
    form.Show();
    PumpMessages();

    EXPECT_EQ(footer.Handle(), nullptr);
    const HWND window = form.Handle();
    EXPECT_EQ(GetParent(box.Handle()), window);
    // The footer covers 150 to 200 in the form. The box keeps its own bounds despite the padding:
    // 150 + 16 = 166. The button is aligned, so it spans the padded height, 158 to 192, instead of
    // its 33, and starts at 300 - 84 = 216.
    ExpectRect(PlaceIn(box, window), 2, 166, 102, 183);
    ExpectRect(PlaceIn(button, window), 216, 158, 300, 192);
    const testing_support::Capture shown(window);
    // The first point lies in the footer between the box and the button, the second in the middle
    // of the shape, and the third above the footer.
    EXPECT_EQ(shown.At(130, 155), yellow);
    EXPECT_EQ(shown.At(155, 175), blue);
    EXPECT_EQ(shown.At(130, 100), white);

    // The real parent of these windows is the form, which stays visible, so Windows would not hide
    // them by itself.
    footer.SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(box.Handle()));
    EXPECT_FALSE(IsWindowVisible(button.Handle()));
    box.SetVisible(true);
    EXPECT_FALSE(IsWindowVisible(box.Handle())) << "shown within a hidden panel";
    footer.SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(box.Handle()));
    EXPECT_TRUE(IsWindowVisible(button.Handle()));
}

}  // namespace
}  // namespace vornetta
