#pragma once
// A panel that shows one of its cards at a time, each filling it.

#include <vector>

#include "ui/panel.h"

namespace vornetta {

class TCard : public TPanel {
public:
    using TPanel::TPanel;
};

class TCardPanel : public TPanel {
public:
    using TPanel::TPanel;

    TCard& AddCard(std::wstring name, TPanelKind kind = TPanelKind::Window);
    int ActiveCardIndex() const { return active_; }
    void SetActiveCardIndex(int index);
    TCard* ActiveCard() const;

private:
    std::vector<TCard*> cards_;
    int active_ = -1;
};

}  // namespace vornetta
