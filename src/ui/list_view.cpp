#include "ui/list_view.h"

#include <uxtheme.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/locale.h"
#include "ui/colors.h"
#include "win/start_marks.h"

namespace vornetta {
namespace {

// A selected row in the dark: the light look's grey selection turned over.
const Color kDarkSelection = DarkColor(Color::Rgb(204, 204, 204));

// Into a buffer the list gave, cut to its size.
void CopyText(const std::wstring& text, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0) return;
    const auto count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = L'\0';
}

}  // namespace

TListViewBase::TListViewBase(TComponent* owner, std::wstring name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent)
{
}

TWinControl::CreateParams TListViewBase::GetCreateParams() const
{
    CreateParams params;
    params.className = WC_LISTVIEWW;
    params.style = WS_CHILD | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                   LVS_OWNERDATA;
    return params;
}

void TListViewBase::SetColumns(std::vector<TListColumn> columns, int autoColumn)
{
    columns_ = std::move(columns);
    autoColumn_ = autoColumn;
    ApplyColumns();
}

// The control gets an empty list of the same icon size, which only makes it leave room;
// DrawRowImage paints the real pictures there. The given list is stored as a bare handle, so it
// must outlive its use here.
void TListViewBase::SetImageList(HIMAGELIST images)
{
    images_ = images;
    int width = 0;
    int height = 0;
    spacer_.reset(images && ImageList_GetIconSize(images, &width, &height)
                      ? ImageList_Create(width, height, ILC_COLOR32, 0, 0)
                      : nullptr);
    if (const HWND window = HandleAllocated()) ListView_SetImageList(window, spacer_.get(), LVSIL_SMALL);
}

int TListViewBase::RowCount() const
{
    return static_cast<int>(records_.size());
}

int TListViewBase::FocusedRow() const
{
    const HWND window = HandleAllocated();
    return window ? ListView_GetNextItem(window, -1, LVNI_FOCUSED) : -1;
}

int TListViewBase::FirstSelectedRow() const
{
    const HWND window = HandleAllocated();
    return window ? ListView_GetNextItem(window, -1, LVNI_SELECTED) : -1;
}

void TListViewBase::SelectRow(int row)
{
    if (const HWND window = HandleAllocated()) {
        ShowRows();
        ListView_SetItemState(window, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(window, row, FALSE);
    }
}

void TListViewBase::FocusRow(int row)
{
    if (const HWND window = HandleAllocated()) {
        ShowRows();
        ListView_SetItemState(window, row, LVIS_FOCUSED, LVIS_FOCUSED);
    }
}

void TListViewBase::DeleteRow(int row)
{
    if (row < 0 || row >= RowCount()) return;
    const LPARAM record = records_[static_cast<std::size_t>(row)];
    records_.erase(records_.begin() + row);
    // The list moves the selection and focus of the rows below up with them.
    if (const HWND window = HandleAllocated(); window && row < ListView_GetItemCount(window))
        ListView_DeleteItem(window, row);
    FreeRecord(record);
}

void TListViewBase::Clear()
{
    if (const HWND window = HandleAllocated()) ListView_DeleteAllItems(window);
    FreeRecords();
}

void TListViewBase::FreeRecords()
{
    for (const LPARAM record : std::exchange(records_, {})) FreeRecord(record);
}

void TListViewBase::SortRecords(const std::function<int(LPARAM, LPARAM)>& compare)
{
    const HWND window = Handle();
    if (!window) return;
    ShowRows();
    const LPARAM selected = RecordOf(FirstSelectedRow());
    const LPARAM focused = RecordOf(FocusedRow());
    std::stable_sort(records_.begin(), records_.end(), [&](LPARAM a, LPARAM b) { return compare(a, b) < 0; });
    // The list keeps selection and focus by index: they go where their records went.
    const auto rowOf = [this](LPARAM record) {
        return static_cast<int>(std::ranges::find(records_, record) - records_.begin());
    };
    if (selected) {
        ListView_SetItemState(window, -1, 0, LVIS_SELECTED);
        ListView_SetItemState(window, rowOf(selected), LVIS_SELECTED, LVIS_SELECTED);
    }
    if (focused) ListView_SetItemState(window, rowOf(focused), LVIS_FOCUSED, LVIS_FOCUSED);
    InvalidateRect(window, nullptr, FALSE);
}

void TListViewBase::Repaint()
{
    if (const HWND window = HandleAllocated()) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

// Calls nest: only the first stops the drawing and only the matching last EndUpdate resumes it.
// With two begun, the first EndUpdate lowers the count from 2 to 1 and draws nothing.
void TListViewBase::BeginUpdate()
{
    if (updating_++ == 0) {
        if (const HWND window = HandleAllocated()) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    }
}

void TListViewBase::EndUpdate()
{
    if (updating_ == 0 || --updating_ > 0) return;
    if (const HWND window = HandleAllocated()) {
        ShowRows();
        FitAutoColumn();
        SendMessageW(window, WM_SETREDRAW, TRUE, 0);
        // The scroll bars and the header were held too.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

int TListViewBase::AppendRow(LPARAM record)
{
    const HWND window = Handle();
    if (!window) {  // closed: there is no list to hold the row
        FreeRecord(record);
        return -1;
    }
    records_.push_back(record);
    // Within an update the list counts the rows once, at its end.
    if (updating_ == 0) ShowRows();
    return RowCount() - 1;
}

void TListViewBase::ShowRows()
{
    const HWND window = HandleAllocated();
    if (!window) return;
    const int counted = ListView_GetItemCount(window);
    if (counted == RowCount()) return;
    // Uncounted rows are only ever the last ones: the list keeps its place and draws only those in view.
    ListView_SetItemCountEx(window, RowCount(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (counted == 0) ApplyRowHeight();
}

LPARAM TListViewBase::RecordOf(int row) const
{
    return row >= 0 && row < RowCount() ? records_[static_cast<std::size_t>(row)] : 0;
}

// Builds the columns anew from their design widths, so a width the user has dragged is lost. It
// runs again after a change of scale, as the pixel widths then differ.
void TListViewBase::ApplyColumns()
{
    const HWND window = HandleAllocated();
    if (!window) return;
    // Column 0 is deleted until the control says there is none left.
    while (ListView_DeleteColumn(window, 0)) {
    }
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = columns_[static_cast<std::size_t>(i)].Title.data();
        column.cx = Scale(columns_[static_cast<std::size_t>(i)].Width);
        column.iSubItem = i;
        SendMessageW(window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    // Column 0 keeps the icon; the auto-sized column follows the list's width.
    SendMessageW(window, WM_SIZE, 0, 0);
}

void TListViewBase::FitAutoColumn()
{
    const HWND window = HandleAllocated();
    if (!window || autoColumn_ < 0 || autoColumn_ >= static_cast<int>(columns_.size())) return;
    RECT client;
    GetClientRect(window, &client);
    int width = client.right;
    // Rows that no longer fit bring the vertical scroll bar as soon as the list draws again. Room
    // left for it while the drawing is held spares a second fit then, which the list would carry
    // out in view; a bar of another width is fitted to when it comes.
    if (!(GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) && RowCount() > ListView_GetCountPerPage(window))
        width -= GetSystemMetrics(SM_CXVSCROLL);
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        if (i != autoColumn_) width -= ListView_GetColumnWidth(window, i);
    }
    width = std::max(0, width);
    if (ListView_GetColumnWidth(window, autoColumn_) != width) ListView_SetColumnWidth(window, autoColumn_, width);
}

void TListViewBase::ApplyRowHeight()
{
    const HWND window = HandleAllocated();
    if (!window || !OnMeasureItem) return;
    // A report list takes its row height from its image lists. A state image list one pixel wide
    // carries the height; the list adds padding of its own, measured and taken off here.
    const int wanted = std::max(1, OnMeasureItem());
    int listHeight = wanted;
    // Two tries are enough for a fixed padding: if 20 is wanted and the row comes out at 21, the
    // second try uses 19 and gets 20.
    for (int attempt = 0; attempt < 2; ++attempt) {
        rowHeight_.reset(ImageList_Create(1, std::max(1, listHeight), ILC_COLOR32, 0, 0));
        ListView_SetImageList(window, rowHeight_.get(), LVSIL_STATE);
        RECT row{};
        if (ListView_GetItemCount(window) == 0) {
            // Without rows there is nothing to measure; the height is right on the next try.
            break;
        }
        row.left = LVIR_BOUNDS;
        SendMessageW(window, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        const int actual = row.bottom - row.top;
        if (actual == wanted) break;
        listHeight -= actual - wanted;
    }
}

void TListViewBase::HandleCreated()
{
    const HWND window = HandleAllocated();
    // A mirrored list draws straight into its window: Wine's buffer would come out mirrored, text
    // and all.
    const bool mirrored = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    ListView_SetExtendedListViewStyle(window,
                                      LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | (mirrored ? 0 : LVS_EX_DOUBLEBUFFER));
    SetWindowTheme(window, L"Explorer", nullptr);
    ListView_SetImageList(window, spacer_.get(), LVSIL_SMALL);
    // Without rows the height set here is only a first guess; AppendRow corrects it.
    ApplyColumns();
    ApplyRowHeight();
    // A list whose window is made by the first row of an update starts the update held.
    if (updating_ > 0) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
}

void TListViewBase::ColorModeChanged()
{
    const HWND window = HandleAllocated();
    const HWND header = ListView_GetHeader(window);
    const bool dark = ApplicationColorMode() == ColorMode::Dark;
    SetWindowDarkMode(window, dark);
    SetWindowDarkMode(header, dark);
    SetWindowTheme(window, dark ? L"DarkMode_Explorer" : L"Explorer", nullptr);
    SetWindowTheme(header, dark ? L"DarkMode_ItemsView" : nullptr, nullptr);
    const Color background = Background();
    ListView_SetBkColor(window, background.value);
    ListView_SetTextBkColor(window, background.value);
    ListView_SetTextColor(window, TextColor(SystemColor(COLOR_WINDOWTEXT), background).value);
    InvalidateRect(header, nullptr, TRUE);
}

Color TListViewBase::Background() const
{
    return SurfaceColor(SystemColor(COLOR_WINDOW));
}

// Lets the header paint itself, then covers the result completely with its own background, titles
// and dividers. WndProc sends it here only outside the light mode.
LRESULT TListViewBase::DrawHeader(const NMCUSTOMDRAW& draw)
{
    if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYPOSTPAINT;
    if (draw.dwDrawStage != CDDS_POSTPAINT) return CDRF_DODEFAULT;
    const HWND header = draw.hdr.hwndFrom;
    const Color face = SurfaceColor(SystemColor(COLOR_BTNFACE));
    const Color line = SurfaceColor(SystemColor(COLOR_3DSHADOW));
    RECT client;
    GetClientRect(header, &client);
    SetDCBrushColor(draw.hdc, face.value);
    FillRect(draw.hdc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    const SelectedObject font(draw.hdc, Font());
    SetBkMode(draw.hdc, TRANSPARENT);
    SetTextColor(draw.hdc, TextColor(SystemColor(COLOR_BTNTEXT), face).value);
    const int count = Header_GetItemCount(header);
    for (int column = 0; column < count; ++column) {
        // The place comes from the control rather than from summed widths, so scrolling and a
        // changed column order need no special care.
        RECT item{};
        Header_GetItemRect(header, column, &item);
        wchar_t text[256]{};
        HDITEMW info{};
        info.mask = HDI_TEXT;
        info.pszText = text;
        info.cchTextMax = static_cast<int>(std::size(text));
        Header_GetItem(header, column, &info);
        RECT label = item;
        // Six units of space on both sides; a title that still does not fit ends in an ellipsis.
        InflateRect(&label, -Scale(6), 0);
        DrawTextW(draw.hdc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        RECT divider{item.right - 1, item.top, item.right, item.bottom};
        SetDCBrushColor(draw.hdc, line.value);
        FillRect(draw.hdc, &divider, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    return CDRF_DODEFAULT;
}

void TListViewBase::DrawRowImage(const NMLVCUSTOMDRAW& draw)
{
    const LPARAM record = RecordOf(static_cast<int>(draw.nmcd.dwItemSpec));
    const int image = record ? RowImage(record, 0) : -1;
    int width = 0;
    int height = 0;
    if (image < 0 || !images_ || !ImageList_GetIconSize(images_, &width, &height)) return;
    RECT icon{};
    icon.left = LVIR_ICON;
    RECT row{};
    row.left = LVIR_BOUNDS;
    const HWND window = HandleAllocated();
    const WPARAM item = draw.nmcd.dwItemSpec;
    if (!SendMessageW(window, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&icon)) ||
        !SendMessageW(window, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&row)))
        return;
    const int top = row.top + (row.bottom - row.top - height) / 2;
    // In a mirrored list the pictures keep their sides.
    const HDC dc = draw.nmcd.hdc;
    const DWORD layout = GetLayout(dc);
    if (layout & LAYOUT_RTL) SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
    struct Restore {
        HDC dc;
        DWORD layout;
        ~Restore() { SetLayout(dc, layout); }
    } restore{dc, layout};
    ImageList_Draw(images_, image, dc, icon.left, top, ILD_TRANSPARENT);
    if (!RowWarning(record)) return;
    const int size = std::max(height / 2, 8);
    if (size != warningSize_) {
        warning_.reset(static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, size, size, 0)));
        warningSize_ = size;
    }
    if (warning_)
        DrawIconEx(draw.nmcd.hdc, icon.left + width - size, top + height - size, warning_.get(), size, size, 0, nullptr,
                   DI_NORMAL);
}

int TListViewBase::FindRow(const NMLVFINDITEMW& find)
{
    const LVFINDINFOW& wanted = find.lvfi;
    if (!wanted.psz || !(wanted.flags & (LVFI_STRING | LVFI_PARTIAL))) return -1;
    const std::wstring_view typed = wanted.psz;
    const int count = RowCount();
    const int start = std::clamp(find.iStart, 0, count);
    const int end = (wanted.flags & LVFI_WRAP) ? start + count : count;
    for (int i = start; i < end; ++i) {
        const int row = i % count;
        const std::wstring text = RowText(records_[static_cast<std::size_t>(row)], 0);
        const std::wstring_view shown =
            (wanted.flags & LVFI_PARTIAL) ? std::wstring_view(text).substr(0, typed.size()) : std::wstring_view(text);
        if (CompareTextIgnoringCase(shown, typed) == 0) return row;
    }
    return -1;
}

POINT TListViewBase::KeyboardMenuPoint() const
{
    // Below the focused row's text, where Explorer puts it; at the corner without one.
    RECT row{};
    row.left = LVIR_LABEL;
    const int focused = FocusedRow();
    if (focused < 0 || !SendMessageW(HandleAllocated(), LVM_GETITEMRECT, static_cast<WPARAM>(focused),
                                     reinterpret_cast<LPARAM>(&row)))
        return {0, 0};
    return {row.left, row.bottom};
}

void TListViewBase::KeyDown(WORD key)
{
    if (!OnKeyDown) return;
    // The modifiers are read from the state that belongs to the message being handled, so they
    // match the moment of the key press.
    const int shift = (GetKeyState(VK_SHIFT) < 0 ? kShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? kCtrl : 0) |
                      (GetKeyState(VK_MENU) < 0 ? kAlt : 0);
    OnKeyDown(key, shift);
}

void TListViewBase::ScaleChanged()
{
    TWinControl::ScaleChanged();
    ApplyColumns();
    ApplyRowHeight();
}

LRESULT TListViewBase::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR: {  // the arrow keys, and the first letters of a name
        const int focused = FocusedRow();
        const LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        if (OnClick && FocusedRow() != focused) {
            clickedRow_ = FocusedRow();
            OnClick();
        }
        return result;
    }
    case WM_SYSKEYDOWN:
        // The list reports keys only without Alt.
        KeyDown(static_cast<WORD>(wParam));
        break;
    case WM_GETDLGCODE:
        // Enter acts on the focused row rather than being a dialog's default button.
        if (const auto* key = reinterpret_cast<const MSG*>(lParam);
            key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
            return TWinControl::WndProc(message, wParam, lParam) | DLGC_WANTMESSAGE;
        break;
    case WM_DESTROY:
        // The records go with the window; whatever the list asks from now on finds none.
        FreeRecords();
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.code == NM_CUSTOMDRAW && header.hwndFrom == ListView_GetHeader(HandleAllocated()) &&
            ApplicationColorMode() != ColorMode::Light)
            return DrawHeader(reinterpret_cast<const NMCUSTOMDRAW&>(header));
        break;
    }
    case WM_PAINT: {
        const LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        MarkStart(RowCount() > 0 ? L"list painted with rows" : L"list painted");
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = DefaultProc(message, wParam, lParam);
        FitAutoColumn();
        return result;
    }
    default:
        break;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

std::optional<LRESULT> TListViewBase::Notify(const NMHDR& header)
{
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        auto& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)).item;
        const LPARAM record = RecordOf(item.iItem);
        if (item.mask & LVIF_TEXT) CopyText(record ? RowText(record, item.iSubItem) : std::wstring(), item.pszText, item.cchTextMax);
        if (item.mask & LVIF_IMAGE) item.iImage = record ? RowImage(record, item.iSubItem) : -1;
        return 0;
    }
    case LVN_GETINFOTIPW: {
        auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(const_cast<NMHDR&>(header));
        const LPARAM record = RecordOf(tip.iItem);
        // The list offers a cut-off name in full; only a row with a hint of its own gets a tip.
        CopyText(record ? RowHint(record, tip.iSubItem) : std::wstring(), tip.pszText, tip.cchTextMax);
        return 0;
    }
    case LVN_ODFINDITEMW:
        return FindRow(reinterpret_cast<const NMLVFINDITEMW&>(header));
    case NM_CUSTOMDRAW: {
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(header));
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) {
            DrawRowImage(draw);
            return CDRF_DODEFAULT;
        }
        if (draw.nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
            const LPARAM record = RecordOf(static_cast<int>(draw.nmcd.dwItemSpec));
            if (!record) return CDRF_DODEFAULT;
            const Color designed{RowTextColor(record, draw.iSubItem).value_or(GetSysColor(COLOR_WINDOWTEXT))};
            draw.clrText = TextColor(designed, Background()).value;
            if (ApplicationColorMode() == ColorMode::Dark && (draw.nmcd.uItemState & CDIS_SELECTED)) {
                // The system's selection is a light one; taken off, the row shows the colours given.
                draw.nmcd.uItemState &= ~CDIS_SELECTED;
                draw.clrTextBk = kDarkSelection.value;
                draw.clrText = TextColor(designed, kDarkSelection).value;
            }
            const HFONT font = RowFont(record, draw.iSubItem);
            SelectObject(draw.nmcd.hdc, font ? font : Font());
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    }
    case NM_CLICK:
        clickedRow_ = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (OnClick) OnClick();
        return 0;
    case NM_DBLCLK:
        clickedRow_ = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (OnDblClick) OnDblClick();
        return 0;
    case LVN_KEYDOWN:
        KeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
        return 0;
    default:
        return std::nullopt;
    }
}

}  // namespace vornetta
