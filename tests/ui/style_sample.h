#pragma once
// The button style family as the main window uses it, for window tests to look at: a header tool
// bar with its first button shown down, and a row of "Outline" buttons in each of the five states.

#include <vector>

#include "ui/form.h"
#include "ui/panel.h"
#include "ui/styled_button.h"

namespace vornetta::testing_support {

struct StyleSample {
    TStyledButton* home = nullptr;
    std::vector<TStyledButton*> outline;  // Normal, Hot, Pressed, Selected, Disabled

    // The tool bar across the form's top, 50 high; the row of outline buttons at outlineTop.
    StyleSample(TForm& form, int outlineTop)
    {
        auto& head = TComponent::Create<TPanel>(form, L"PnlHead", &form);
        head.SetBounds(0, 0, 412, 50);
        head.SetAlign(TAlign::alTop);
        auto& bar = TComponent::Create<TStyledToolbar>(form, L"BtnHead", &head,
                                                      ButtonStyle{L"Tessarin", L"", L"Header", 4}, 70, 30, 10);
        bar.SetAlign(TAlign::alClient);
        bar.SetMargins({10, 10, 10, 10});
        home = &bar.AddButton(L"BtnHome", L"\uCC98\uC74C\uD654\uBA74");  // 처음화면
        home->SetDown(true);
        bar.AddButton(L"BtnOther", L"Header");
        const wchar_t* states[] = {L"Normal", L"Hot", L"Pressed", L"Selected", L"Disabled"};
        for (int i = 0; i < 5; ++i) {
            auto& button = TComponent::Create<TStyledButton>(form, L"BtnOutline", &form,
                                                             ButtonStyle{L"Tessarin", L"", L"Outline", 4});
            button.SetCaption(states[i]);
            button.SetBounds(8 + i * 80, outlineTop, 74, 33);
            outline.push_back(&button);
        }
    }

    // Once the form shows: each outline button in the state its caption names.
    void SetStates() const
    {
        SendMessageW(outline[1]->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        SendMessageW(outline[2]->Handle(), BM_SETSTATE, TRUE, 0);
        outline[3]->SetDown(true);
        outline[4]->SetEnabled(false);
    }
};

}  // namespace vornetta::testing_support
