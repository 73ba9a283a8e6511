/*
 * Creates the Win32 push button and turns its click into OnClick and then, for a button with a
 * modal result, into the result of the form at the top of its parent chain.
 */
#include "ui/button.h"

#include "ui/colors.h"
#include "ui/form.h"

namespace vornetta {

TWinControl::CreateParams TButton::GetCreateParams() const
{
    CreateParams params;
    params.className = L"BUTTON";
    params.style = WS_CHILD | WS_TABSTOP | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    params.id = modalResult_;
    return params;
}

void TButton::ColorModeChanged()
{
    SetDarkControlTheme(HandleAllocated(), ApplicationColorMode() == ColorMode::Dark);
}

void TButton::Command(WORD code)
{
    if (code != BN_CLICKED) return;
    if (OnClick) OnClick();
    if (modalResult_ == 0) return;
    TWinControl* root = this;
    while (root->Parent()) root = root->Parent();
    // The cast is null under a root that isn't a form.
    if (auto* form = dynamic_cast<TForm*>(root)) form->SetModalResult(modalResult_);
}

}  // namespace vornetta
