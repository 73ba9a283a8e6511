/*
 * Replaces captions with their translations by walking down the trees of menu items and owned
 * components.
 */
#include "ui/translate_component.h"

#include "core/language.h"
#include "core/translation.h"

namespace vornetta {

void TranslateMenu(TMenuItem* item)
{
    if (!item) return;
    item->SetCaption(Translate(item->Caption()));
    for (auto* sub : item->Items()) TranslateMenu(sub);
}

void TranslateComponent(TComponent* component, std::wstring_view language)
{
    // This comes before the null test, so a call without a component still switches the language.
    if (!language.empty()) SetCurrentLanguage(std::wstring(language));
    if (!component) return;
    if (auto* menu = dynamic_cast<TPopupMenu*>(component)) TranslateMenu(&menu->Items());
    if (component->HasCaption()) {
        // With "de" current, a form's caption is looked up in English and its buttons' captions in
        // German.
        const bool englishForm = component->IsForm() && CurrentLanguage() != L"ko";
        component->SetCaption(Translate(component->Caption(), englishForm ? L"en" : L""));
    }
    for (auto* owned : component->Components()) TranslateComponent(owned, language);
}

}  // namespace vornetta
