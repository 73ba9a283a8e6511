#pragma once
// A plain container that paints its background.

#include "ui/control.h"

namespace vornetta {

class TPanel : public TWinControl {
public:
    TPanel(TComponent* owner, std::wstring name, TWinControl* parent) : TWinControl(owner, std::move(name), parent) {}
};

}  // namespace vornetta
