#pragma once
// The toolkit's message dialog: an icon, the message and a row of buttons, sized to its text.

#include <vector>

#include "ui/button.h"
#include "ui/form.h"

namespace vornetta {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

class TMessageDialog : public TForm {
public:
    // buttons: the modal results, in order; the first is the default button.
    TMessageDialog(TComponent* owner, std::wstring message, TMsgDlgType type, std::vector<int> buttons);

    const std::vector<TButton*>& Buttons() const { return buttons_; }
    const std::wstring& Message() const { return message_; }

protected:
    void Paint(HDC dc, const RECT& client) override;

private:
    RECT TextRect() const;

    std::wstring message_;
    TMsgDlgType type_;
    std::vector<TButton*> buttons_;
};

}  // namespace vornetta
