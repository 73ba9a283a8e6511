#pragma once

#include <functional>

#include "ui/control.h"

namespace vornetta {

class TCheckBox : public TWinControl {
public:
    TCheckBox(TComponent* owner, std::wstring name, TWinControl* parent) : TWinControl(owner, std::move(name), parent) {}

    bool Checked() const;
    void SetChecked(bool checked);

    // Runs after a click has changed the tick.
    std::function<void()> OnClick;

protected:
    CreateParams GetCreateParams() const override;
    void HandleCreated() override;
    void ColorModeChanged() override;
    void Command(WORD code) override;

private:
    bool checked_ = false;
};

}  // namespace vornetta
