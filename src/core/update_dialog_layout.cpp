#include "core/update_dialog_layout.h"

namespace vornetta {
namespace {

// value at 96 dpi scaled to dpi, rounded half away from zero as MulDiv does.
int Scaled(int value, int dpi)
{
    const long long product = static_cast<long long>(value) * dpi;
    const long long half = product >= 0 ? 48 : -48;
    return static_cast<int>((product + half) / 96);
}

}  // namespace

UpdateDialogExtraArea LayOutUpdateDialogExtraArea(int outerHeight, int dpi, int dialogTrim)
{
    const int height = outerHeight + Scaled(40 - dialogTrim, dpi);
    return {Scaled(40 - dialogTrim, dpi), height - Scaled(76 - dialogTrim, dpi), Scaled(1, dpi), Scaled(10, dpi),
            height - Scaled(66 - dialogTrim, dpi)};
}

}  // namespace vornetta
