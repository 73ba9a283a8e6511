#pragma once
// A button style family registered for the life of the object, as the program registers its own
// at start-up, and taken out of the registry again however the test using it ends.

#include <memory>

#include "core/button_styles.h"

namespace vornetta::test {

class RegisteredButtonFamily {
public:
    explicit RegisteredButtonFamily(std::shared_ptr<IStyledButtonAttributes> family = std::make_shared<TTessarinButtonStyles>())
        : family_(std::move(family))
    {
        RegisterButtonFamily(family_);
    }
    ~RegisteredButtonFamily() { UnregisterButtonFamily(family_.get()); }
    RegisteredButtonFamily(const RegisteredButtonFamily&) = delete;
    RegisteredButtonFamily& operator=(const RegisteredButtonFamily&) = delete;

private:
    std::shared_ptr<IStyledButtonAttributes> family_;
};

}  // namespace vornetta::test
