#include "ui/menu.h"

#include "win/unique_handle.h"

namespace vornetta {
namespace {

using UniqueMenu = UniqueHandle<ClosedBy<HMENU, &DestroyMenu>>;

// Builds the Win32 menu of an item's children; their commands number them in order, from 1.
void AppendItems(HMENU menu, const TMenuItem& parent, std::vector<TMenuItem*>& byCommand)
{
    for (auto* item : parent.Items()) {
        const std::wstring caption = item->Caption();
        if (caption == L"-") {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!item->Items().empty()) {
            const HMENU sub = CreatePopupMenu();
            AppendItems(sub, *item, byCommand);
            // A grey sub-menu does not open.
            AppendMenuW(menu, MF_POPUP | MF_STRING | (item->Enabled ? MF_ENABLED : MF_GRAYED),
                        reinterpret_cast<UINT_PTR>(sub), caption.c_str());
        } else {
            byCommand.push_back(item);
            AppendMenuW(menu, MF_STRING | (item->Enabled ? MF_ENABLED : MF_GRAYED) | (item->Checked ? MF_CHECKED : 0),
                        byCommand.size(), caption.c_str());
        }
    }
}

}  // namespace

TMenuItem& TMenuItem::Add(std::wstring name, std::wstring_view caption)
{
    auto& item = TComponent::Create<TMenuItem>(*this, std::move(name));
    item.SetCaption(caption);
    items_.push_back(&item);
    return item;
}

TPopupMenu::TPopupMenu(TComponent* owner, std::wstring name)
    : TComponent(owner, std::move(name)), root_(&TComponent::Create<TMenuItem>(*this, L""))
{
}

void TPopupMenu::Popup(HWND owner, POINT screen)
{
    // Runs before the build, so changes it makes to the items show in this menu.
    if (OnPopup) OnPopup();
    const UniqueMenu menu(CreatePopupMenu());
    std::vector<TMenuItem*> byCommand;
    AppendItems(menu.get(), *root_, byCommand);
    const auto command = static_cast<std::size_t>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr));
    // Zero means nothing was chosen; command 1 is element 0.
    if (command >= 1 && command <= byCommand.size() && byCommand[command - 1]->OnClick) byCommand[command - 1]->OnClick();
}

}  // namespace vornetta
