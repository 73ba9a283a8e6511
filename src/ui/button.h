#pragma once
// A plain push button; one with a modal result closes its modal form with it.

#include <functional>

#include "ui/control.h"

namespace vornetta {

class TButton : public TWinControl {
public:
    TButton(TComponent* owner, std::wstring name, TWinControl* parent, int modalResult = 0, bool isDefault = false)
        : TWinControl(owner, std::move(name), parent), modalResult_(modalResult), default_(isDefault)
    {
    }

    int ModalResult() const { return modalResult_; }
    std::function<void()> OnClick;

protected:
    CreateParams GetCreateParams() const override;
    void ColorModeChanged() override;
    void Command(WORD code) override;

private:
    int modalResult_;
    bool default_;
};

}  // namespace vornetta
