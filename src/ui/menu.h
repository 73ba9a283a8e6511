#pragma once
// Pop-up menus: a tree of items under one root item, shown where the user asks for it.

#include <windows.h>

#include <functional>

#include "ui/component.h"

namespace vornetta {

class TMenuItem : public TComponent {
public:
    using TComponent::TComponent;

    bool HasCaption() const override { return true; }
    std::wstring Caption() const override { return caption_; }
    void SetCaption(std::wstring_view caption) override { caption_ = caption; }

    TMenuItem& Add(std::wstring name, std::wstring_view caption);
    const std::vector<TMenuItem*>& Items() const { return items_; }

    std::function<void()> OnClick;
    // A disabled item is shown grey and cannot be chosen; a disabled sub-menu does not open.
    bool Enabled = true;
    // A checked item shows a check mark: a choice that is in force.
    bool Checked = false;

private:
    std::wstring caption_;
    std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner, std::wstring name = {});

    TMenuItem& Items() const { return *root_; }
    // Shows the menu at a screen point and runs the chosen item's click.
    void Popup(HWND owner, POINT screen);

    // Runs before the menu is shown, so the items can be made to fit the moment.
    std::function<void()> OnPopup;

private:
    TMenuItem* root_;
};

}  // namespace vornetta
