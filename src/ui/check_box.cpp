#include "ui/check_box.h"

#include "ui/colors.h"

namespace vornetta {

TWinControl::CreateParams TCheckBox::GetCreateParams() const
{
    CreateParams params;
    params.className = L"BUTTON";
    params.style = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
    return params;
}

void TCheckBox::HandleCreated()
{
    SendMessageW(HandleAllocated(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::ColorModeChanged()
{
    SetDarkControlTheme(HandleAllocated(), ApplicationColorMode() == ColorMode::Dark);
}

bool TCheckBox::Checked() const
{
    const HWND window = HandleAllocated();
    return window ? SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED : checked_;
}

void TCheckBox::SetChecked(bool checked)
{
    checked_ = checked;
    if (const HWND window = HandleAllocated()) SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Command(WORD code)
{
    if (code != BN_CLICKED) return;
    checked_ = Checked();
    if (OnClick) OnClick();
}

}  // namespace vornetta
