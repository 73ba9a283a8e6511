/*
 * Keeps the list of owned components behind the tree: they are appended on creation, freed from
 * the back with their owner, or taken out singly before that.
 */
#include "ui/component.h"

#include <algorithm>

namespace vornetta {

TComponent::TComponent(TComponent* owner, std::wstring name) : owner_(owner), name_(std::move(name)) {}

// Popped one by one, since a vector's own destructor promises no order.
TComponent::~TComponent()
{
    while (!owned_.empty()) owned_.pop_back();
}

std::vector<TComponent*> TComponent::Components() const
{
    std::vector<TComponent*> components;
    components.reserve(owned_.size());
    for (const auto& owned : owned_) components.push_back(owned.get());
    return components;
}

void TComponent::DestroyComponent(TComponent& component)
{
    const auto found = std::ranges::find_if(owned_, [&](const auto& owned) { return owned.get() == &component; });
    // Only direct children are searched; a component owned elsewhere is left alone.
    if (found == owned_.end()) return;
    // Out of the list first, so the component's destructor never sees itself listed.
    auto doomed = std::move(*found);
    owned_.erase(found);
}

void TComponent::Adopt(std::unique_ptr<TComponent> component)
{
    owned_.push_back(std::move(component));
}

}  // namespace vornetta
