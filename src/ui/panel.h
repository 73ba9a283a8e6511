#pragma once
// A plain container that paints its background.

#include "ui/control.h"

namespace vornetta {

// A panel that only places its children need not be a window: a graphic one is painted by the
// window it is in, and its children's windows are made there.
enum class TPanelKind { Window, Graphic };

class TPanel : public TWinControl {
public:
    TPanel(TComponent* owner, std::wstring name, TWinControl* parent, TPanelKind kind = TPanelKind::Window)
        : TWinControl(owner, std::move(name), parent)
    {
        if (kind == TPanelKind::Graphic) MakeGraphic();
    }
};

}  // namespace vornetta
