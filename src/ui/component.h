#pragma once
// The component tree: every component may own others, which it destroys with itself, in reverse
// order of creation. Translation walks this tree by owner, not by window parent.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vornetta {

class TComponent {
public:
    explicit TComponent(TComponent* owner, std::wstring name = {});
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Creates a component owned by owner; the owner frees it.
    template <class T, class... Args>
    static T& Create(TComponent& owner, Args&&... args)
    {
        auto component = std::make_unique<T>(&owner, std::forward<Args>(args)...);
        T& result = *component;
        owner.Adopt(std::move(component));
        result.AfterConstruction();
        return result;
    }

    TComponent* Owner() const { return owner_; }
    const std::wstring& Name() const { return name_; }
    // The owned components in order of creation.
    std::vector<TComponent*> Components() const;

    // Frees an owned component before its owner ends.
    void DestroyComponent(TComponent& component);

    // Captions are what the user reads; components without one answer false.
    virtual bool HasCaption() const { return false; }
    virtual std::wstring Caption() const { return {}; }
    virtual void SetCaption(std::wstring_view) {}
    virtual bool IsForm() const { return false; }

    // Runs once the most derived constructor has finished, when virtual calls reach it.
    virtual void AfterConstruction() {}

private:
    void Adopt(std::unique_ptr<TComponent> component);

    TComponent* owner_;
    std::wstring name_;
    std::vector<std::unique_ptr<TComponent>> owned_;
};

}  // namespace vornetta
