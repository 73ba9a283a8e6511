#pragma once
// Where the update dialog's extra area goes: a separator line and a check box or link near the
// bottom edge, their distances shortened by the layout's trim value.

namespace vornetta {

struct UpdateDialogExtraArea {
    int grow;            // added to the dialog's height
    int separatorTop;    // client coordinates, from the grown outer height
    int separatorHeight;
    int controlLeft;
    int controlTop;
};

// outerHeight: the dialog's outer height in pixels before it grows; dpi: the dialog's.
UpdateDialogExtraArea LayOutUpdateDialogExtraArea(int outerHeight, int dpi, int dialogTrim);

}  // namespace vornetta
