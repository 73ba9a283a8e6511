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
    // In the dark the box draws itself: a themed check box draws its label in its theme's text
    // colour, black in the dark theme too, whatever CtlColor sets.
    std::optional<LRESULT> Notify(const NMHDR& header) override;

private:
    void PaintDark(HDC dc);

    bool checked_ = false;
};

}  // namespace vornetta
