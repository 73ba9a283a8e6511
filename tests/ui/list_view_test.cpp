#include "ui/list_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/gdi.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::Capture;
using testing_support::PumpMessages;

struct Row {
    std::wstring Name;
    std::wstring Kind;
    // An index of -1 means the row has no picture.
    int Icon = -1;
    bool Enabled = true;
};

class ListViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<TForm>(nullptr, L"Form", 400, 300);
        list_ = &TComponent::Create<TListView<Row>>(*form_, L"List", form_.get());
        list_->SetAlign(TAlign::alClient);
        // The second column keeps its 90 pixels. The first gives up its 100 for whatever width the
        // list has left.
        list_->SetColumns({{L"Program", 100}, {L"Loc", 90}}, 0);
        list_->OnGetText = [](const Row& row, int column) { return column == 0 ? row.Name : row.Kind; };
        list_->OnGetImageIndex = [](const Row& row, int column) { return column == 0 ? row.Icon : -1; };
        // An empty result leaves the row in the list's normal text colour; a switched-off row
        // names the system grey instead.
        list_->OnPaintText = [](const Row& row, int) -> std::optional<COLORREF> {
            if (row.Enabled) return std::nullopt;
            return GetSysColor(COLOR_GRAYTEXT);
        };
        // Scaling inside the event makes the height follow the DPI: 24 pixels at 96 DPI, 36 at
        // 144.
        list_->OnMeasureItem = [this] { return list_->Scale(24); };
        // Keeps the name of each record as it is freed, so tests can check which rows were
        // released and when.
        list_->OnFreeNode = [this](Row& row) { freed_.push_back(row.Name); };
        form_->Show();
        PumpMessages();
    }

    // Asks the native control and not the record, so the answer has passed through OnGetText. Text
    // beyond 127 characters would be cut.
    std::wstring CellText(int row, int column) const
    {
        wchar_t text[128]{};
        ListView_GetItemText(list_->Handle(), row, column, text, 128);
        return text;
    }

    int RowHeight() const
    {
        // Measures row 0, so the list needs at least one row; without one the rectangle stays
        // empty and the height is 0.
        RECT rect{};
        ListView_GetItemRect(list_->Handle(), 0, &rect, LVIR_BOUNDS);
        return rect.bottom - rect.top;
    }

    std::unique_ptr<TForm> form_;
    // Belongs to the form and must not be used after form_.reset().
    TListView<Row>* list_ = nullptr;
    std::vector<std::wstring> freed_;
};

TEST_F(ListViewTest, RowsShowTheirRecordsThroughTheEvents)
{
    EXPECT_EQ(list_->AddRow({L"OneDrive", L"HKCU", 4, true}), 0);
    EXPECT_EQ(list_->AddRow({L"\uc2dc\uc791 Tool", L"FILE", 0, false}), 1);
    EXPECT_EQ(list_->RowCount(), 2);
    EXPECT_EQ(CellText(0, 0), L"OneDrive");
    EXPECT_EQ(CellText(0, 1), L"HKCU");
    EXPECT_EQ(CellText(1, 0), L"\uc2dc\uc791 Tool");
    EXPECT_EQ(CellText(1, 1), L"FILE");
    ASSERT_NE(list_->RowRecord(1), nullptr);
    EXPECT_EQ(list_->RowRecord(1)->Kind, L"FILE");
    // A row number past the end gives null, so callers must test the result before using it.
    EXPECT_EQ(list_->RowRecord(5), nullptr);

    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 0;
    ListView_GetItem(list_->Handle(), &item);
    EXPECT_EQ(item.iImage, 4);
}

TEST_F(ListViewTest, RowsAre24PixelsAt96DpiAndScale)
{
    list_->AddRow({L"A", L"SERV"});
    list_->AddRow({L"B", L"SERV"});
    EXPECT_EQ(RowHeight(), 24);

    RECT frame;
    GetWindowRect(form_->Handle(), &frame);
    // Windows sends the new DPI in both halves of wParam and a suggested window rectangle in
    // lParam. Passing the current frame keeps the window's size, so the DPI is what changes.
    SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&frame));
    PumpMessages();
    EXPECT_EQ(RowHeight(), 36);
}

TEST_F(ListViewTest, FirstColumnTakesTheWidthTheSecondLeaves)
{
    RECT client;
    GetClientRect(list_->Handle(), &client);
    EXPECT_EQ(ListView_GetColumnWidth(list_->Handle(), 1), 90);
    EXPECT_EQ(ListView_GetColumnWidth(list_->Handle(), 0), client.right - 90);

    // SWP_NOMOVE makes the zero position ignored; 600 x 400 is the outer size. The client width is
    // read again afterwards, because the old value no longer holds.
    SetWindowPos(form_->Handle(), nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    GetClientRect(list_->Handle(), &client);
    EXPECT_EQ(ListView_GetColumnWidth(list_->Handle(), 0), client.right - 90);
}

// Rows added in an update that no longer fit bring the vertical scroll bar, and the first column
// fits beside it; rows that just fit leave it the width up to the edge.
TEST_F(ListViewTest, TheFirstColumnFitsBesideTheScrollBarOnlyWhenTheRowsOverflow)
{
    list_->AddRow({L"measure", L"SERV"});
    const int fit = ListView_GetCountPerPage(list_->Handle());
    ASSERT_GT(fit, 1);
    for (const int rows : {fit, fit + 1}) {
        list_->Clear();
        list_->BeginUpdate();
        for (int row = 0; row < rows; ++row) list_->AddRow({L"row " + std::to_wstring(row), L"SERV"});
        list_->EndUpdate();
        PumpMessages();
        const bool bar = (GetWindowLongW(list_->Handle(), GWL_STYLE) & WS_VSCROLL) != 0;
        EXPECT_EQ(bar, rows > fit) << rows << " rows";
        RECT client;
        GetClientRect(list_->Handle(), &client);
        EXPECT_EQ(ListView_GetColumnWidth(list_->Handle(), 0), client.right - 90) << rows << " rows";
    }
}

TEST_F(ListViewTest, SwitchedOffRowsAreDrawnInGreyText)
{
    // Both rows carry the same text and no picture, so a difference between their pixels comes
    // from the Enabled flag.
    list_->AddRow({L"WWWWWWWW", L"HKLM", -1, true});
    list_->AddRow({L"WWWWWWWW", L"HKLM", -1, false});
    PumpMessages();
    const Capture shot(list_->Handle());
    RECT first{};
    // The label rectangle limits the count to the first column's text.
    ListView_GetItemRect(list_->Handle(), 0, &first, LVIR_LABEL);
    RECT second{};
    ListView_GetItemRect(list_->Handle(), 1, &second, LVIR_LABEL);
    const Color black{static_cast<std::uint32_t>(GetSysColor(COLOR_WINDOWTEXT))};
    const Color grey{static_cast<std::uint32_t>(GetSysColor(COLOR_GRAYTEXT))};
    EXPECT_GT(shot.CountNear(first, black, 30), 10);
    // Each row is checked both ways: its own colour must be there and the other row's colour
    // absent.
    EXPECT_EQ(shot.CountNear(first, grey, 10), 0);
    EXPECT_GT(shot.CountNear(second, grey, 10), 10);
    EXPECT_EQ(shot.CountNear(second, black, 30), 0);
}

TEST_F(ListViewTest, RecordsAreFreedWithTheirRowsAndSelectionStaysWithItsRow)
{
    for (const auto* name : {L"a", L"b", L"c", L"d"}) list_->AddRow({name, L"SERV"});
    // Row 2 is "c". Deleting row 0 moves it up to row 1, and focus and selection must move with
    // the record instead of staying at the number.
    list_->SelectRow(2);
    list_->DeleteRow(0);
    EXPECT_EQ(freed_, std::vector<std::wstring>{L"a"});
    EXPECT_EQ(list_->FocusedRow(), 1);
    EXPECT_EQ(list_->RowRecord(list_->FirstSelectedRow())->Name, L"c");

    list_->Clear();
    EXPECT_EQ(list_->RowCount(), 0);
    // The order in which Clear frees rows is not part of the check. Sorting also shows that each
    // record was freed once, "a" by DeleteRow and the rest by Clear.
    std::ranges::sort(freed_);
    EXPECT_EQ(freed_, (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
    EXPECT_EQ(list_->FocusedRow(), -1);

    list_->AddRow({L"last", L"SERV"});
    // Destroys the form, and the list with it, while one row is still present; OnFreeNode must run
    // for that row too.
    form_.reset();
    EXPECT_EQ(freed_.back(), L"last") << "destroying the list frees what it still holds";
}

// The list keeps selection and focus by row number: a sort moves them with their records.
TEST_F(ListViewTest, SortingKeepsTheSelectionAndTheFocusWithTheirRows)
{
    for (const auto* name : {L"a", L"b", L"c", L"d"}) list_->AddRow({name, L"SERV"});
    list_->SelectRow(1);
    list_->FocusRow(3);
    list_->Sort([](const Row& first, const Row& second) { return second.Name.compare(first.Name); });
    EXPECT_EQ(CellText(0, 0), L"d");
    EXPECT_EQ(CellText(3, 0), L"a");
    EXPECT_EQ(list_->RowRecord(1)->Name, L"c");
    EXPECT_EQ(list_->FirstSelectedRow(), 2);
    EXPECT_EQ(ListView_GetSelectedCount(list_->Handle()), 1u);
    EXPECT_EQ(list_->FocusedRow(), 0);
    EXPECT_TRUE(freed_.empty());
}

// Within an update the list learns of new rows at its end. Rows deleted meanwhile, ones it has
// counted and ones it has not, leave the selection on the row it was on.
TEST_F(ListViewTest, RowsChangedInAnUpdateAreInTheListWhenItEnds)
{
    list_->AddRow({L"first", L"SERV"});
    list_->AddRow({L"second", L"SERV"});
    list_->SelectRow(1);
    list_->BeginUpdate();
    for (const auto* name : {L"a", L"b"}) list_->AddRow({name, L"SERV"});
    list_->DeleteRow(0);
    list_->DeleteRow(2);
    EXPECT_EQ(list_->RowCount(), 2);
    list_->EndUpdate();
    EXPECT_EQ(ListView_GetItemCount(list_->Handle()), 2);
    EXPECT_EQ(CellText(0, 0), L"second");
    EXPECT_EQ(CellText(1, 0), L"a");
    EXPECT_EQ(list_->FirstSelectedRow(), 0);
    EXPECT_EQ(freed_, (std::vector<std::wstring>{L"first", L"b"}));
}

// Typing the start of a name goes to the next row that begins with it, case ignored, round from
// the end of the list to its start; letters typed in quick succession make one name. Like the
// arrow keys, it counts as a click, so what acts on the focused row follows it.
TEST_F(ListViewTest, TypingTheStartOfANameGoesToItsRow)
{
    for (const auto* name : {L"Alpha", L"beta", L"Bravo", L"Charlie"}) list_->AddRow({name, L"SERV"});
    list_->SelectRow(3);
    int clicks = 0;
    list_->OnClick = [&] { ++clicks; };
    const auto type = [&](wchar_t letter) {
        SendMessageW(list_->Handle(), WM_CHAR, letter, 1);
        return list_->FocusedRow();
    };
    EXPECT_EQ(type(L'b'), 1);
    EXPECT_EQ(type(L'R'), 2);
    EXPECT_EQ(type(L'x'), 2) << "no name begins with brx";
    EXPECT_EQ(list_->FirstSelectedRow(), 2);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(list_->ClickedRow(), 2);
}

TEST_F(ListViewTest, ClicksDoubleClicksAndKeysRaiseTheirEvents)
{
    list_->AddRow({L"a", L"SERV"});
    list_->AddRow({L"b", L"SERV"});
    int clicks = 0;
    int doubleClicks = 0;
    std::vector<std::pair<WORD, int>> keys;
    list_->OnClick = [&] { ++clicks; };
    list_->OnDblClick = [&] { ++doubleClicks; };
    list_->OnKeyDown = [&](WORD key, int shift) { keys.emplace_back(key, shift); };

    RECT second{};
    ListView_GetItemRect(list_->Handle(), 1, &second, LVIR_LABEL);
    // Aims at the second row, 4 pixels into its label and halfway down its height.
    const LPARAM at = MAKELPARAM(second.left + 4, (second.top + second.bottom) / 2);
    SendMessageW(list_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list_->Handle(), WM_LBUTTONUP, 0, at);
    PumpMessages();
    // The mouse click also moves the focus to row 1, yet the event is raised once, not once for
    // each cause.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list_->FocusedRow(), 1);

    // Windows derives double clicks from real input, not from sent messages, so the double-click
    // message is sent directly.
    SendMessageW(list_->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(list_->Handle(), WM_LBUTTONUP, 0, at);
    PumpMessages();
    EXPECT_EQ(doubleClicks, 1);

    SendMessageW(list_->Handle(), WM_KEYDOWN, VK_F5, 0);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].first, VK_F5);
    EXPECT_EQ(keys[0].second, 0);
}

// One picture of a single colour, size pixels square.
UniqueImageList SolidPictures(int size, Color color)
{
    UniqueImageList images(ImageList_Create(size, size, ILC_COLOR32, 1, 0));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Each pixel is alpha, red, green, blue from the high byte down. Alpha is set to 255 to make
    // it opaque: the colour (200, 0, 200) becomes 0xFFC800C8.
    std::fill_n(static_cast<std::uint32_t*>(bits), size * size, 0xFF000000u | (color.Red() << 16) | (color.Green() << 8) | color.Blue());
    // The image list copies the bitmap, so the local one may be released on return.
    ImageList_Add(images.get(), bitmap.get(), nullptr);
    return images;
}

TEST_F(ListViewTest, RowPicturesSitInTheMiddleOfTheirRowsAtEveryDpi)
{
    const Color magenta = Color::Rgb(200, 0, 200);
    // Keeps every picture list alive through the loop, since the list view is handed a bare handle
    // and may still use the earlier one until it is replaced.
    std::vector<UniqueImageList> pictures;
    for (const int dpi : {96, 144}) {
        // The fixture's form already starts at 96 DPI, so the first pass needs no change.
        if (dpi != 96) {
            RECT frame;
            GetWindowRect(form_->Handle(), &frame);
            SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
        }
        const int size = list_->Scale(16);
        pictures.push_back(SolidPictures(size, magenta));
        list_->SetImageList(pictures.back().get());
        list_->Clear();
        list_->AddRow({L"A", L"SERV", 0});
        PumpMessages();
        const Capture shot(list_->Handle());
        RECT row{};
        ListView_GetItemRect(list_->Handle(), 0, &row, LVIR_BOUNDS);
        int top = -1;
        int bottom = -1;
        // Scans the row in strips one pixel high; the first and last strips holding magenta give
        // the picture's edges.
        for (int y = row.top; y < row.bottom; ++y) {
            if (shot.CountNear({row.left, y, row.right, y + 1}, magenta, 8) == 0) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        ASSERT_GE(top, 0) << dpi << " dpi: no picture";
        EXPECT_EQ(bottom - top + 1, size) << dpi << " dpi";
        // Compares the space above and below. At 96 DPI a 16-pixel picture in a 24-pixel row
        // leaves 4 and 4, at 144 DPI 24 in 36 leaves 6 and 6. One pixel of difference is allowed
        // for odd remainders.
        EXPECT_LE(std::abs((top - row.top) - (row.bottom - 1 - bottom)), 1)
            << dpi << " dpi: picture at " << top - row.top << " in a row of " << row.bottom - row.top;
    }
    // The form outlives this function but the pictures do not, so the list must let go of the last
    // handle here.
    list_->SetImageList(nullptr);
}

// Alt+F5 reaches the list as a system key; the list reports it like any other key. The keyboard
// moving the focus counts as a click, so what acts on the focused row follows it.
TEST_F(ListViewTest, KeysWithAltAndKeyboardFocusMovesRaiseTheirEvents)
{
    list_->AddRow({L"a", L"SERV"});
    list_->AddRow({L"b", L"SERV"});
    // Focus is set before the handlers are attached, so this move is not counted.
    list_->FocusRow(0);
    int clicks = 0;
    std::vector<WORD> keys;
    list_->OnClick = [&] { ++clicks; };
    list_->OnKeyDown = [&](WORD key, int) { keys.push_back(key); };
    // Bit 29 of lParam is the flag Windows sets when Alt is held down with the key.
    SendMessageW(list_->Handle(), WM_SYSKEYDOWN, VK_F5, 1 << 29);
    EXPECT_EQ(keys, std::vector<WORD>{VK_F5});
    SendMessageW(list_->Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list_->FocusedRow(), 1);
    EXPECT_EQ(clicks, 1);
    SendMessageW(list_->Handle(), WM_KEYDOWN, VK_DOWN, 0);  // already on the last row
    // The focus could not move, so no event is raised: a click follows a change of row, not the
    // key itself.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace vornetta
