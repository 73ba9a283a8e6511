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
    // serviceUrl and pacing are those of the start-up request.
    TFrmVornetta(TComponent* owner, std::wstring serviceUrl, UpdatePacing pacing = {});
    ~TFrmVornetta() override;

    const NameList& GetFileWhite() const { return *FileWhite; }
    const NameList& GetNameWhite() const { return *NameWhite; }
    const NameList& GetNameBlack() const { return *NameBlack; }
    TFrmAutorun& Frame() const { return *FrmAutorun; }

    // The start-up request's answer: closes the window after an accepted update, else merges the
    // answer's lists and loads the list for the first time.
    void UpdateFinished(bool launched, const std::wstring& data);
    void ImgLogoClick();

    TCardPanel* PnlMain = nullptr;
    TCard* PnlAutorun = nullptr;
    TPanel* PnlHead = nullptr;
    TStyledToolbar* BtnHead = nullptr;
    TStyledButton* BtnHome = nullptr;
    TPanel* PnlLogo = nullptr;
    TVectorImage* ImgLogo = nullptr;

private:
    void FormCreate(std::wstring serviceUrl, UpdatePacing pacing);
    void FormDestroy();

    TFrmAutorun* FrmAutorun = nullptr;
    std::unique_ptr<NameList> FileWhite;
    std::unique_ptr<NameList> NameWhite;
    std::unique_ptr<NameList> NameBlack;
};

}  // namespace vornetta
