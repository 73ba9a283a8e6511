#pragma once
// A report-mode list view that keeps one record per row and raises the list events by name:
// text, image, paint text (colour), draw text (font), hint (the row's tip), measure item (row
// height), free node, click, double click and key down. The records are held here in row order and
// the list asks for what it shows (owner data), so a row costs the list nothing until it is drawn.
// The list keeps selection and focus by index; deletions and sorts keep them with their rows.

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/gdi.h"

namespace vornetta {

struct TListColumn {
    std::wstring Title;
    int Width = 100;  // 96-dpi units; ignored for the column that takes the rest
};

// The part of the list that does not depend on the record type.
class TListViewBase : public TWinControl {
public:
    TListViewBase(TComponent* owner, std::wstring name, TWinControl* parent);

    bool HasCaption() const override { return false; }
    // Column autoColumn takes whatever width the others leave.
    void SetColumns(std::vector<TListColumn> columns, int autoColumn);
    void SetImageList(HIMAGELIST images);

    int RowCount() const;
    int FocusedRow() const;        // -1: none
    int FirstSelectedRow() const;  // -1: none
    void SelectRow(int row);       // selects and focuses it
    void FocusRow(int row);        // focuses it, leaving the selection as it is
    void DeleteRow(int row);
    void Clear();
    void Repaint();
    // Between BeginUpdate and EndUpdate (nested in pairs) the list neither draws nor updates its
    // scroll bars: a batch of row changes costs one repaint at the end instead of one per row.
    void BeginUpdate();
    void EndUpdate();

    // A click, or the keyboard moving the focus to another row.
    std::function<void()> OnClick;
    // The row that the last click or key raising OnClick or OnDblClick landed on; -1 for empty space.
    int ClickedRow() const { return clickedRow_; }
    std::function<void()> OnDblClick;
    enum ShiftKeys { kShift = 1, kCtrl = 2, kAlt = 4 };
    // Key and the shift keys held (ShiftKeys as bits); keys pressed with Alt too.
    std::function<void(WORD key, int shift)> OnKeyDown;
    // The row height in pixels at the list's DPI.
    std::function<int()> OnMeasureItem;

protected:
    CreateParams GetCreateParams() const override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ScaleChanged() override;
    void HandleCreated() override;
    void ColorModeChanged() override;
    POINT KeyboardMenuPoint() const override;
    int AppendRow(LPARAM record);
    // 0 for a row that is not there.
    LPARAM RecordOf(int row) const;
    // Puts the rows in the order compare gives (below zero: the first record's row comes first);
    // selection and focus stay with their rows.
    void SortRecords(const std::function<int(LPARAM, LPARAM)>& compare);

    virtual std::wstring RowText(LPARAM record, int column) = 0;
    virtual int RowImage(LPARAM record, int column) = 0;
    virtual std::optional<COLORREF> RowTextColor(LPARAM record, int column) = 0;
    virtual HFONT RowFont(LPARAM record, int column) = 0;
    virtual std::wstring RowHint(LPARAM record, int column) = 0;
    virtual bool RowWarning(LPARAM record) = 0;
    virtual void FreeRecord(LPARAM record) = 0;

    std::optional<LRESULT> Notify(const NMHDR& header) override;

private:
    void ApplyColumns();
    // Column autoColumn_ takes the width the others leave.
    void FitAutoColumn();
    void ApplyRowHeight();
    // Tells the list of rows appended since it last counted them.
    void ShowRows();
    // Answers the list's type-ahead: the first row from the start given whose first column begins
    // with (or, without LVFI_PARTIAL, is) the text typed, case ignored, as the list itself matches.
    int FindRow(const NMLVFINDITEMW& find);
    void FreeRecords();
    void KeyDown(WORD key);

    void DrawRowImage(const NMLVCUSTOMDRAW& draw);
    // The header outside the light look, painted over what it drew itself: not every system draws
    // it dark, and a theme keeps its colours in high contrast.
    LRESULT DrawHeader(const NMCUSTOMDRAW& draw);
    Color Background() const;

    std::vector<TListColumn> columns_;
    int autoColumn_ = 0;
    HIMAGELIST images_ = nullptr;
    // What the list itself gets: images_'s size without its pictures. The list keeps room for the
    // picture and draws nothing there; DrawRowImage centres the picture in its row instead of
    // leaving it at the top of a row taller than the picture.
    UniqueImageList spacer_;
    UniqueImageList rowHeight_;
    UniqueIcon warning_;  // the mark on a warned row's picture, half its size
    int warningSize_ = 0;
    std::vector<LPARAM> records_;  // in row order; the list may not have counted the last ones yet
    int updating_ = 0;
    int clickedRow_ = -1;
};

template <class Record>
class TListView final : public TListViewBase {
public:
    using TListViewBase::TListViewBase;
    ~TListView() override { DestroyHandle(); }

    // Appends a row holding record; answers its index.
    int AddRow(Record record) { return AppendRow(reinterpret_cast<LPARAM>(new Record(std::move(record)))); }
    Record* RowRecord(int row) const { return reinterpret_cast<Record*>(RecordOf(row)); }
    void Sort(const std::function<int(const Record&, const Record&)>& compare)
    {
        SortRecords([&](LPARAM a, LPARAM b) { return compare(*As(a), *As(b)); });
    }

    std::function<std::wstring(const Record&, int column)> OnGetText;
    std::function<int(const Record&, int column)> OnGetImageIndex;
    // A colour for the text of the cell, or none for the list's own.
    std::function<std::optional<COLORREF>(const Record&, int column)> OnPaintText;
    // A font for the text of the cell, or nullptr for the list's own.
    std::function<HFONT(const Record&, int column)> OnDrawText;
    // The tip shown while the pointer rests on the cell's row; "" shows none.
    std::function<std::wstring(const Record&, int column)> OnGetHint;
    // Whether the row's picture carries the system's warning mark in its lower right quarter.
    std::function<bool(const Record&)> OnGetWarning;
    std::function<void(Record&)> OnFreeNode;

protected:
    std::wstring RowText(LPARAM record, int column) override
    {
        return OnGetText ? OnGetText(*As(record), column) : std::wstring();
    }
    int RowImage(LPARAM record, int column) override
    {
        return OnGetImageIndex ? OnGetImageIndex(*As(record), column) : -1;
    }
    std::optional<COLORREF> RowTextColor(LPARAM record, int column) override
    {
        return OnPaintText ? OnPaintText(*As(record), column) : std::nullopt;
    }
    HFONT RowFont(LPARAM record, int column) override
    {
        return OnDrawText ? OnDrawText(*As(record), column) : nullptr;
    }
    std::wstring RowHint(LPARAM record, int column) override
    {
        return OnGetHint ? OnGetHint(*As(record), column) : std::wstring();
    }
    bool RowWarning(LPARAM record) override { return OnGetWarning && OnGetWarning(*As(record)); }
    void FreeRecord(LPARAM record) override
    {
        if (!record) return;
        std::unique_ptr<Record> owned(As(record));
        if (OnFreeNode) OnFreeNode(*owned);
    }

private:
    static Record* As(LPARAM record) { return reinterpret_cast<Record*>(record); }
};

}  // namespace vornetta
