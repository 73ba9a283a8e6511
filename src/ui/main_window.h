#pragma once
// The main window: header with the home button and the logo, the card panel holding the autorun
// list frame, the three name lists it lends the frame, and the start-up request whose answer
// triggers the first load.

#include <memory>
#include <string>

#include "core/name_list.h"
#include "ui/application.h"
#include "ui/autorun_frame.h"
#include "ui/card_panel.h"
#include "ui/form.h"
#include "ui/styled_button.h"
#include "ui/vector_image.h"
#include "win/update.h"

namespace vornetta {

class TFrmVornetta : public TForm {
public:
    // serviceUrl and pacing are those of the start-up request; an empty serviceUrl asks nothing.
    TFrmVornetta(TComponent* owner, std::wstring serviceUrl, UpdatePacing pacing = {});
    ~TFrmVornetta() override;

    const NameList& GetFileWhite() const { return *FileWhite; }
    const NameList& GetNameWhite() const { return *NameWhite; }
    const NameList& GetNameBlack() const { return *NameBlack; }
    TFrmAutorun& Frame() const { return *FrmAutorun; }

    // The start-up request's answer: closes the window after an accepted update, else merges the
    // answer's lists and loads the list, for the first time or, when rows were loaded before it
    // came, again from empty.
    void UpdateFinished(bool launched, const std::wstring& data);
    // Opens the product page, or without one the About box.
    void ImgLogoClick();

    // The page the logo opens; empty: the About box. The build's page unless a test sets another.
    std::wstring ProductPage;

    TCardPanel* PnlMain = nullptr;
    TCard* PnlAutorun = nullptr;
    TPanel* PnlHead = nullptr;
    TStyledToolbar* BtnHead = nullptr;
    TStyledButton* BtnHome = nullptr;
    TVectorImage* ImgLogo = nullptr;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FormCreate(std::wstring serviceUrl, UpdatePacing pacing);
    void FormDestroy();
    // Loads the list unless it has been loaded: at once without a service, else after the answer
    // or after the first wait, whichever comes first.
    void FirstLoad();

    TFrmAutorun* FrmAutorun = nullptr;
    std::unique_ptr<NameList> FileWhite;
    std::unique_ptr<NameList> NameWhite;
    std::unique_ptr<NameList> NameBlack;
    bool FListLoaded = false;  // the first load has begun
    std::wstring FServiceUrl;  // the web service this window asks; empty: none
    // What the start-up request's callbacks hold of the window.
    std::shared_ptr<TFrmVornetta*> FSelf;
};

}  // namespace vornetta
