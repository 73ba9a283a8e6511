#pragma once
// "About Vornetta": the program's name and version, its licence and the notices of what it holds
// from others (each opens the file beside the program, from the mouse or, Tab reaching it, with
// Enter or Space), and the web service this build asks.

#include <functional>
#include <string>
#include <string_view>

#include "ui/button.h"
#include "ui/form.h"
#include "ui/label.h"

namespace vornetta {

class TAboutBox : public TForm {
public:
    // serviceUrl empty: the build asks no web service. programFolder holds LICENSE.txt and
    // THIRD-PARTY-NOTICES.txt.
    TAboutBox(TComponent* owner, const std::wstring& version, const std::wstring& serviceUrl,
              std::wstring programFolder);

    TLabel* LblName = nullptr;
    TLabel* LblVersion = nullptr;
    TLabel* LblCopyright = nullptr;
    TLabel* LblLicence = nullptr;
    TLabel* LblNotices = nullptr;
    TLabel* LblService = nullptr;
    TButton* BtnOk = nullptr;

    // Where the links' files open; ShellOpen unless a test looks at the path.
    std::function<void(std::wstring_view path)> OpenFile;

private:
    void OpenBeside(std::wstring_view fileName) const;

    std::wstring programFolder_;
};

}  // namespace vornetta
