#pragma once
// Translation of whole windows: every caption of a component and of all it owns.

#include <string_view>

#include "ui/component.h"
#include "ui/menu.h"

namespace vornetta {

// Translates the item's caption and those of all its sub-items into the current language.
void TranslateMenu(TMenuItem* item);

// A non-empty language first becomes the current language. Forms outside Korean take the English
// text of their caption's phrase; everything else the current language's.
void TranslateComponent(TComponent* component, std::wstring_view language = {});

}  // namespace vornetta
