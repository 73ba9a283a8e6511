#include "ui/card_panel.h"

namespace vornetta {

TCard& TCardPanel::AddCard(std::wstring name, TPanelKind kind)
{
    auto& card = TComponent::Create<TCard>(*Owner(), std::move(name), this, kind);
    card.SetAlign(TAlign::alClient);
    card.SetVisible(false);
    cards_.push_back(&card);
    return card;
}

void TCardPanel::SetActiveCardIndex(int index)
{
    // An index out of range changes nothing.
    if (index < 0 || index >= static_cast<int>(cards_.size())) return;
    active_ = index;
    for (int i = 0; i < static_cast<int>(cards_.size()); ++i) cards_[static_cast<std::size_t>(i)]->SetVisible(i == index);
}

TCard* TCardPanel::ActiveCard() const
{
    return active_ < 0 ? nullptr : cards_[static_cast<std::size_t>(active_)];
}

}  // namespace vornetta
