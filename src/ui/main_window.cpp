#include "ui/main_window.h"

#include <nlohmann/json.hpp>

#include "core/builtin_pictures.h"
#include "core/error_report.h"
#include "core/name_list_json.h"
#include "core/text_lines.h"
#include "core/translation.h"
#include "service_config.h"
#include "ui/about_box.h"
#include "ui/theme_helper.h"
#include "ui/translate_component.h"
#include "win/app_version.h"
#include "win/autorun.h"
#include "win/history_file.h"
#include "win/name_list_resource.h"
#include "win/shell_open.h"
#include "win/start_marks.h"

namespace vornetta {
namespace {

constexpr Color kWhite = Color::Rgb(255, 255, 255);
// Posted to the window when the first load need not wait for the service.
constexpr UINT kFirstLoadMessage = WM_APP;

}  // namespace

TFrmVornetta::TFrmVornetta(TComponent* owner, std::wstring serviceUrl, UpdatePacing pacing)
    : TForm(owner, L"FrmVornetta", 412, 432), ProductPage(kProductPageUrl), FServiceUrl(serviceUrl)
{
    SetCaption(L"Vornetta");
    SetColor(kWhite);

    PnlHead = &Create<TPanel>(*this, L"PnlHead", this);
    PnlHead->SetAlign(TAlign::alTop);
    PnlHead->SetBounds(0, 0, 412, 50);

    ImgLogo = &Create<TVectorImage>(*this, L"ImgLogo", PnlHead);
    ImgLogo->SetAlign(TAlign::alRight);
    ImgLogo->SetBounds(0, 0, 112, 50);
    ImgLogo->SetMargins({3, 0, 5, 0});
    ImgLogo->SetPicture(LogoPicture());
    // As wide as its word measures in the font it is drawn with at the window's DPI, so the word is
    // never cut.
    ImgLogo->SetAutoSize(true);
    ImgLogo->SetHandCursor(true);
    ImgLogo->OnClick = [this] { ImgLogoClick(); };

    BtnHead = &Create<TStyledToolbar>(*this, L"BtnHead", PnlHead, ButtonStyle{L"Tessarin", L"", L"Header", 4}, 70, 30, 10);
    BtnHead->SetAlign(TAlign::alClient);
    BtnHead->SetMargins({10, 10, 10, 10});
    BtnHome = &BtnHead->AddButton(L"BtnHome", L"\uCC98\uC74C\uD654\uBA74");  // 처음화면
    BtnHome->SetDown(true);

    // The card panel and its card only place the list frame: the window paints them.
    PnlMain = &Create<TCardPanel>(*this, L"PnlMain", this, TPanelKind::Graphic);
    PnlMain->SetAlign(TAlign::alClient);
    PnlMain->SetPadding({8, 0, 8, 0});
    PnlAutorun = &PnlMain->AddCard(L"PnlAutorun", TPanelKind::Graphic);
    PnlAutorun->SetColor(kWhite);

    FormCreate(std::move(serviceUrl), std::move(pacing));
}

TFrmVornetta::~TFrmVornetta()
{
    FormDestroy();
}

void TFrmVornetta::FormCreate(std::wstring serviceUrl, UpdatePacing pacing)
{
    // Read while the windows are made and the start-up request is out.
    auto catalogue = ReadAutorunAhead();
    MarkStart(L"read-ahead started");
    Create<TThemeHelper>(*this);
    TranslateComponent(this, L"");
    SetCaption(Translate(Caption()));
    SetApplicationTitle(Caption());
    PnlMain->SetActiveCardIndex(0);
    MarkStart(L"main window translated");

    FileWhite = std::make_unique<NameList>();
    NameWhite = std::make_unique<NameList>();
    NameBlack = std::make_unique<NameList>();
    // A missing default list leaves its list empty; the service's answer can still fill it.
    LoadListResource(*NameWhite, L"name_white");
    LoadListResource(*NameBlack, L"name_black");
    MarkStart(L"name lists read");

    FrmAutorun = &Create<TFrmAutorun>(*this, PnlAutorun);
    FrmAutorun->SetFileWhite(FileWhite.get());
    FrmAutorun->SetNameWhite(NameWhite.get());
    FrmAutorun->SetNameBlack(NameBlack.get());
    MarkStart(L"list frame made");
    FrmAutorun->HistoryPath = UserHistoryFilePath();
    MarkStart(L"history path found");
    OnShortCut = [this](WORD key) {
        const bool ctrlOnly = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
        if (key != 'Z' || !ctrlOnly) return false;
        FrmAutorun->Undo();
        return true;
    };

    FrmAutorun->PrefetchAutorun(std::move(catalogue));
    // Without a service nothing is asked: no identifier, no offer, no notice.
    if (serviceUrl.empty()) {
        PostMessageW(Handle(), kFirstLoadMessage, 0, 0);
        return;
    }
    // The request can outlive the window (closed while it waits); its callbacks then do nothing.
    FSelf = std::make_shared<TFrmVornetta*>(this);
    const std::weak_ptr<TFrmVornetta*> self = FSelf;
    try {
        CheckUpdate(
            std::move(serviceUrl),
            [self](bool launched, const std::wstring& data) {
                if (const auto form = self.lock()) (*form)->UpdateFinished(launched, data);
            },
            10, std::move(pacing),
            [self] {
                if (const auto form = self.lock()) (*form)->FirstLoad();
            });
    } catch (const std::exception& error) {
        // The list is the program: it loads with the compiled-in lists.
        ReportError(error);
        PostMessageW(Handle(), kFirstLoadMessage, 0, 0);
    }
    MarkStart(L"start-up request started");
}

LRESULT TFrmVornetta::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kFirstLoadMessage) return TForm::WndProc(message, wParam, lParam);
    FirstLoad();
    return 0;
}

void TFrmVornetta::FormDestroy()
{
    FSelf.reset();
    if (FrmAutorun) {
        FrmAutorun->SetFileWhite(nullptr);
        FrmAutorun->SetNameWhite(nullptr);
        FrmAutorun->SetNameBlack(nullptr);
    }
    NameBlack.reset();
    NameWhite.reset();
    FileWhite.reset();
}

void TFrmVornetta::UpdateFinished(bool launched, const std::wstring& data)
{
    MarkStart(L"start-up answer taken");
    if (launched) {
        Close();
        return;
    }
    // Anything but an object (no answer, invalid JSON, another JSON value) merges nothing.
    const auto answer = nlohmann::json::parse(EncodeUtf8(data), nullptr, false);
    if (answer.is_object()) {
        MergeJsonArray(*FileWhite, answer, "file_white");
        MergeJsonArray(*NameWhite, answer, "name_white");
        MergeJsonArray(*NameBlack, answer, "name_black");
    }
    // Rows already loaded, by the first load or by the user meanwhile (F5, the box, a switch): the
    // entries the answer's lists hide leave, the others keep their order.
    if (!FrmAutorun->Loaded()) {
        FirstLoad();
    } else if (answer.is_object()) {
        FrmAutorun->ReloadAutorun();
    }
}

void TFrmVornetta::FirstLoad()
{
    // A window that has closed loads nothing.
    if (FListLoaded || !HandleAllocated()) return;
    FListLoaded = true;
    MarkStart(L"first load begun");
    FrmAutorun->LoadAutorun();
}

void TFrmVornetta::ImgLogoClick()
{
    if (!ProductPage.empty()) {
        ShellOpen(ProductPage);
        return;
    }
    TAboutBox about(this, kProductVersion, FServiceUrl, ProgramFolder());
    about.ShowModal(Handle());
}

}  // namespace vornetta
