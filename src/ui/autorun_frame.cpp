#include "ui/autorun_frame.h"

#include <initializer_list>

#include "core/saved_list.h"

#include "core/builtin_pictures.h"
#include "core/error_report.h"
#include "core/running_processes.h"
#include "core/startup_impact.h"
#include "core/switch_off_time.h"
#include "core/translation.h"
#include "service_config.h"
#include "ui/application.h"
#include "ui/aside.h"
#include "ui/delay_text.h"
#include "ui/form.h"
#include "ui/message_dialog.h"
#include "ui/save_dialog.h"
#include "ui/sign_in_history_window.h"
#include "ui/translate_component.h"
#include "win/autorun.h"
#include "win/files.h"
#include "win/history_file.h"
#include "win/sign_in_record.h"
#include "win/start_delay.h"
#include "win/start_marks.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// Posted to the frame when entry facts are ready to be taken.
constexpr UINT kFactsMessage = WM_APP + 1;
// ... and when rows' names and pictures are.
constexpr UINT kLooksMessage = WM_APP + 2;
// How long a catalogue read ahead stands for the system as it is.
constexpr ULONGLONG kPrefetchFreshMs = 5000;

// Empty parts leave no blank line: "a", "" and "b" give two lines.
std::wstring JoinLines(std::initializer_list<std::wstring> parts)
{
    std::wstring text;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += L"\r\n";
        text += part;
    }
    return text;
}

}  // namespace

// The list's rows as the core merge sees them.
class TFrmAutorun::Rows final : public AutorunRowStore {
public:
    explicit Rows(TListView<TAutorunItem>& list) : list_(list) {}
    // Ends the held drawing even when the merge throws; a merge that changed no row never began
    // holding it.
    ~Rows() override
    {
        if (updating_) list_.EndUpdate();
    }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    int RowCount() const override { return list_.RowCount(); }
    TAutorunItem& Row(int row) override { return *list_.RowRecord(row); }
    void AppendRow(TAutorunItem item) override
    {
        Update();
        list_.AddRow(std::move(item));
    }
    void DeleteRow(int row) override
    {
        Update();
        list_.DeleteRow(row);
    }

private:
    // A visible list would otherwise redraw its scroll bar for every row added or deleted: the
    // first change holds the drawing until the merge is done.
    void Update()
    {
        if (updating_) return;
        list_.BeginUpdate();
        updating_ = true;
    }

    TListView<TAutorunItem>& list_;
    bool updating_ = false;
};

TFrmAutorun::TFrmAutorun(TComponent* owner, TWinControl* parent)
    : TPanel(owner, L"FrmAutorun", parent),
      EntryHost(kEntryPageHost),
      FFactsLookup([this] { PostMessageW(HandleAllocated(), kFactsMessage, 0, 0); }),
      FRowLooks([this] { PostMessageW(HandleAllocated(), kLooksMessage, 0, 0); }),
      FCommands(*this)
{
    SetAlign(TAlign::alClient);

    DataIcon = &Create<TImageCollection>(*this, L"DataIcon");
    DataIcon->AddPicture(L"page", BlankPagePicture());
    DataIcon->AddPicture(L"registry", RegistryPicture());
    DataIcon->AddPicture(L"clock", ClockPicture());
    DataIcon->AddPicture(L"gears", GearsPicture());
    ListIcon = &Create<TImageList>(*this, L"ListIcon", Scale(16), Scale(16));
    ListIcon->SetCollection(DataIcon);

    Menu = &Create<TPopupMenu>(*this, L"Menu");
    BtnSave = &Menu->Items().Add(L"BtnSave", L"\uBAA9\uB85D \uC800\uC7A5");  // 목록 저장
    BtnSave->OnClick = [this] { BtnSaveClick(); };
    Menu->Items().Add(L"N1", L"-");
    BtnFileLocation = &Menu->Items().Add(L"BtnFileLocation", L"\uD30C\uC77C \uC704\uCE58 \uC5F4\uAE30");  // 파일 위치 열기
    BtnFileLocation->OnClick = [this] { FCommands.FileLocation(); };
    BtnRegistry = &Menu->Items().Add(  // 레지스트리 편집기에서 열기
        L"BtnRegistry", L"\uB808\uC9C0\uC2A4\uD2B8\uB9AC \uD3B8\uC9D1\uAE30\uC5D0\uC11C \uC5F4\uAE30");
    BtnRegistry->OnClick = [this] { FCommands.Registry(); };
    BtnServices = &Menu->Items().Add(L"BtnServices", L"\uC11C\uBE44\uC2A4 \uC5F4\uAE30");  // 서비스 열기
    BtnServices->OnClick = [this] { FCommands.Console(); };
    BtnTasks = &Menu->Items().Add(L"BtnTasks", L"\uC791\uC5C5 \uC2A4\uCF00\uC904\uB7EC \uC5F4\uAE30");  // 작업 스케줄러 열기
    BtnTasks->OnClick = [this] { FCommands.Console(); };
    BtnStartupApps = &Menu->Items().Add(L"BtnStartupApps", L"\uC2DC\uC791 \uC571 \uC124\uC815 \uC5F4\uAE30");  // 시작 앱 설정 열기
    BtnStartupApps->OnClick = [this] { FCommands.StartupApps(); };
    Menu->Items().Add(L"N3", L"-");
    BtnStartLater = &Menu->Items().Add(L"BtnStartLater", L"\uB098\uC911\uC5D0 \uC2DC\uC791");  // 나중에 시작
    for (std::size_t i = 0; i < kDelayChoices.size(); ++i) {
        const std::uint32_t seconds = kDelayChoices[i];
        BtnDelays[i] = &BtnStartLater->Add(L"BtnDelay" + std::to_wstring(seconds), DelayChoiceCaption(i));
        BtnDelays[i]->OnClick = [this, seconds] { FCommands.StartLater(seconds); };
    }
    BtnStartLater->Add(L"N4", L"-");
    BtnStartAtSignIn = &BtnStartLater->Add(L"BtnStartAtSignIn", L"\uB85C\uADF8\uC778 \uC2DC \uC2DC\uC791");  // 로그인 시 시작
    BtnStartAtSignIn->OnClick = [this] { FCommands.StartLater(0); };
    Menu->Items().Add(L"N6", L"-");
    BtnSignIns = &Menu->Items().Add(L"BtnSignIns", L"\uB85C\uADF8\uC778 \uAE30\uB85D\u2026");  // 로그인 기록…
    BtnSignIns->OnClick = [this] { ShowSignIns(); };
    Menu->Items().Add(L"N5", L"-");
    BtnRemove = &Menu->Items().Add(L"BtnRemove", L"\uC81C\uAC70");  // 제거
    BtnRemove->OnClick = [this] { FCommands.Remove(); };
    BtnRemoveMissing = &Menu->Items().Add(  // 프로그램이 없는 항목 모두 제거 (%1)…
        L"BtnRemoveMissing", L"\uD504\uB85C\uADF8\uB7A8\uC774 \uC5C6\uB294 \uD56D\uBAA9 \uBAA8\uB450 \uC81C\uAC70 (%1)\u2026");
    BtnRemoveMissing->OnClick = [this] { FCommands.RemoveMissing(); };
    Menu->Items().Add(L"N7", L"-");
    BtnSearch = &Menu->Items().Add(L"BtnSearch", L"\uC628\uB77C\uC778\uC5D0\uC11C \uAC80\uC0C9");  // 온라인에서 검색
    BtnSearch->OnClick = [this] { FCommands.Search(); };
    BtnCopy = &Menu->Items().Add(L"BtnCopy", L"\uBCF5\uC0AC");  // 복사
    BtnCopy->OnClick = [this] { FCommands.Copy(); };
    BtnSortImpact = &Menu->Items().Add(L"BtnSortImpact", L"\uC2DC\uC791 \uC601\uD5A5\uC21C \uC815\uB82C");  // 시작 영향순 정렬
    BtnSortImpact->OnClick = [this] { FCommands.SortByImpact(); };
    Menu->Items().Add(L"N2", L"-");
    BtnUndo = &Menu->Items().Add(L"BtnUndo", L"\uC2E4\uD589 \uCDE8\uC18C");  // 실행 취소
    BtnUndo->OnClick = [this] { FCommands.UndoShown(); };
    BtnRecent = &Menu->Items().Add(L"BtnRecent", L"\uCD5C\uADFC \uBCC0\uACBD \uB0B4\uC6A9\u2026");  // 최근 변경 내용…
    BtnRecent->OnClick = [this] { FCommands.Recent(); };
    Menu->OnPopup = [this] { FCommands.Popup(); };

    // Windows are made in Tab order: the list, the box, the button.
    ListAutorun = &Create<TListView<TAutorunItem>>(*this, L"ListAutorun", this);
    ListAutorun->SetAlign(TAlign::alClient);
    ListAutorun->SetPopupMenu(Menu);

    PnlAutorun = &Create<TPanel>(*this, L"PnlAutorun", this, TPanelKind::Graphic);  // places the box and the button
    PnlAutorun->SetAlign(TAlign::alBottom);
    PnlAutorun->SetBounds(0, 0, 100, 49);
    PnlAutorun->SetPadding({0, 8, 0, 8});

    ChkAllList = &Create<TCheckBox>(*this, L"ChkAllList", PnlAutorun);
    ChkAllList->SetBounds(2, 16, 135, 17);
    ChkAllList->SetCaption(L"\uC804\uCCB4\uBAA9\uB85D");  // 전체목록
    ChkAllList->OnClick = [this] { ChkAllListClick(); };

    BtnAutorun = &Create<TStyledButton>(*this, L"BtnAutorun", PnlAutorun,
                                        ButtonStyle{L"Tessarin", L"", L"Outline", 4});
    BtnAutorun->SetAlign(TAlign::alRight);
    BtnAutorun->SetBounds(0, 0, 84, 33);
    BtnAutorun->SetCaption(L"\uC0AC\uC6A9\uC548\uD568");  // 사용안함
    BtnAutorun->OnClick = [this] { BtnAutorunClick(); };

    TranslateComponent(this);

    ListAutorun->SetColumns({{Translate(L"\uD504\uB85C\uADF8\uB7A8 \uC774\uB984"), 100},  // 프로그램 이름
                             {Translate(L"\uCD9C\uCC98"), 64}},                             // 출처
                            0);
    ListAutorun->SetImageList(ListIcon->Handle());
    ListAutorun->OnGetText = [](const TAutorunItem& item, int column) { return column == 0 ? RowNameText(item) : item.From; };
    ListAutorun->OnGetImageIndex = [](const TAutorunItem& item, int column) { return column == 0 ? item.Icon : -1; };
    ListAutorun->OnPaintText = [](const TAutorunItem& item, int) -> std::optional<COLORREF> {
        if (item.Enabled) return std::nullopt;
        return GetSysColor(COLOR_GRAYTEXT);
    };
    ListAutorun->OnDrawText = [this](const TAutorunItem& item, int column) -> HFONT {
        const bool bold = IsNewRow(item);
        return column == 1 || bold ? RowFont(column == 1, bold) : nullptr;
    };
    ListAutorun->OnGetHint = [this](const TAutorunItem& item, int) { return RowHint(item); };
    ListAutorun->OnGetWarning = [this](const TAutorunItem& item) {
        const EntryFacts* facts = KnownFacts(item);
        return facts && facts->FileGone();
    };
    ListAutorun->OnMeasureItem = [this] { return ListAutorun->Scale(24); };
    ListAutorun->OnClick = [this] { ListAutorunClick(); };
    ListAutorun->OnDblClick = [this] { ListAutorunDblClick(); };
    ListAutorun->OnKeyDown = [this](WORD key, int shift) { ListAutorunKeyDown(key, shift); };
}

TFrmAutorun::~TFrmAutorun() = default;

void TFrmAutorun::ScaleChanged()
{
    TPanel::ScaleChanged();
    // The handle is passed to the list again after the resize, so the list does not depend on the
    // earlier one staying valid.
    ListIcon->Resize(Scale(16), Scale(16));
    ListAutorun->SetImageList(ListIcon->Handle());
}

// Fonts are made on demand and kept under an index of two bits: Consolas adds 2 and bold adds 1,
// so bold Consolas is 3. They are copies of the list's own font, so when that handle changes all
// are dropped and made anew. The frame owns them; a caller must not delete the returned handle.
HFONT TFrmAutorun::RowFont(bool consolas, bool bold)
{
    const HFONT listFont = ListAutorun->Font();
    if (FRowFontsFrom != listFont) {
        for (auto& font : FRowFonts) font.reset();
        FRowFontsFrom = listFont;
    }
    UniqueFont& made = FRowFonts[(consolas ? 2 : 0) + (bold ? 1 : 0)];
    if (!made) {
        LOGFONTW font{};
        GetObjectW(listFont, sizeof font, &font);
        if (consolas) lstrcpynW(font.lfFaceName, L"Consolas", LF_FACESIZE);
        if (bold) font.lfWeight = FW_BOLD;
        made.reset(CreateFontIndirectW(&font));
    }
    return made.get();
}

// Until this is called no row counts as new and MergeAutorun records nothing, so call it before
// the first load that should be remembered.
void TFrmAutorun::RememberSeen(std::wstring path)
{
    FSeenFile.emplace(std::move(path));
}

bool TFrmAutorun::IsNewRow(const TAutorunItem& item) const
{
    return FSeenFile && FSeenFile->New().IsNew(item.From, item.Target);
}

std::wstring TFrmAutorun::NewSinceHint(const TAutorunItem& item) const
{
    if (!IsNewRow(item)) return {};
    // Relies on Since() holding a value whenever IsNew is true.
    return WithValue(Translate(L"%1 \uC774\uD6C4 \uC0C8\uB85C \uCD94\uAC00\uB428"),  // %1 이후 새로 추가됨
                     LocalDateText(*FSeenFile->New().Since()));
}

// Also returns partial answers, those with Whole false, which are good for the impact alone;
// KnownFacts filters them out for callers that need the file, publisher or signature. The pointer
// leads into FEntryFacts, so do not keep it across TakeFacts, which may overwrite what it points
// to.
const FactsLookup::Found* TFrmAutorun::ArrivedFacts(const TAutorunItem& item) const
{
    const auto found = FEntryFacts.find(AutorunIdentity(item.From, item.Target));
    // Facts of a command the entry held before describe another program.
    return found == FEntryFacts.end() || found->second.RawData != item.Command ? nullptr : &found->second;
}

const EntryFacts* TFrmAutorun::KnownFacts(const TAutorunItem& item) const
{
    const FactsLookup::Found* found = ArrivedFacts(item);
    return found && found->Whole ? &found->Facts : nullptr;
}

std::optional<KnownRow> TFrmAutorun::FocusedRow() const
{
    const int row = ListAutorun->FocusedRow();
    const auto* item = row < 0 ? nullptr : ListAutorun->RowRecord(row);
    const auto* entry = item ? FindAutorunEntry(*FListAutoObj, item->From, item->Target) : nullptr;
    if (!entry) return std::nullopt;
    return KnownRow{*entry, *item, KnownFacts(*item)};
}

std::wstring TFrmAutorun::FactsHint(const TAutorunItem& item) const
{
    const EntryFacts* facts = KnownFacts(item);
    if (!facts) return {};
    std::wstring signature;
    // The missing file is tested first, so no signature state is shown for a file that is gone. A
    // state without a branch here leaves the text empty, and JoinLines drops the line.
    if (facts->FileGone()) {
        signature = Translate(L"\uD30C\uC77C\uC744 \uCC3E\uC744 \uC218 \uC5C6\uC74C");  // 파일을 찾을 수 없음
    } else if (facts->Facts.Signature.State == SignatureState::Signed) {
        signature = WithValue(Translate(L"\uC11C\uBA85\uC790: %1"), facts->Facts.Signature.Signer);  // 서명자: %1
    } else if (facts->Facts.Signature.State == SignatureState::Unsigned) {
        signature = Translate(L"\uC11C\uBA85\uB418\uC9C0 \uC54A\uC74C");  // 서명되지 않음
    } else if (facts->Facts.Signature.State == SignatureState::Invalid) {
        signature = Translate(L"\uC11C\uBA85\uC774 \uC720\uD6A8\uD558\uC9C0 \uC54A\uC74C");  // 서명이 유효하지 않음
    }
    // A command that is nothing but its file's path is shown once, not twice.
    return JoinLines({facts->Command, facts->File == facts->Command ? std::wstring() : facts->File,
                      facts->Facts.Publisher, signature});
}

// Gives every row a level even before its facts arrive, so the sort can run at any time: an
// enabled row then counts as not measured, a disabled one as having no impact.
EntryImpact TFrmAutorun::RowImpact(const TAutorunItem& item) const
{
    const FactsLookup::Found* found = ArrivedFacts(item);
    return found ? found->Facts.ImpactShown(item.Enabled)
                 : EntryImpact{item.Enabled ? ImpactLevel::NotMeasured : ImpactLevel::None};
}

std::wstring TFrmAutorun::ImpactHint(const TAutorunItem& item) const
{
    // Without a record of the last sign-in, there is nothing to say of any row.
    const FactsLookup::Found* found = ArrivedFacts(item);
    if (!found || !found->Facts.Impact) return {};
    const EntryImpact impact = RowImpact(item);
    const wchar_t* level = L"\uCE21\uC815\uB418\uC9C0 \uC54A\uC74C";  // 측정되지 않음
    switch (impact.Level) {
    case ImpactLevel::None: level = L"\uC5C6\uC74C"; break;  // 없음
    case ImpactLevel::Low: level = L"\uB0AE\uC74C"; break;   // 낮음
    case ImpactLevel::Medium: level = L"\uBCF4\uD1B5"; break;  // 보통
    case ImpactLevel::High: level = L"\uB192\uC74C"; break;  // 높음
    case ImpactLevel::NotMeasured: break;
    }
    std::wstring text = Translate(level);
    // The level, already translated, becomes %1 of the longer text, with the CPU time as %2 and
    // the disk bytes as %3. The result then fills the %1 of the last line.
    if (impact.Measured()) {
        text = WithValues(Translate(L"%1 (\uB9C8\uC9C0\uB9C9 \uB85C\uADF8\uC778 \uB54C CPU %2, \uB514\uC2A4\uD06C %3)"),  // %1 (마지막 로그인 때 CPU %2, 디스크 %3)
                          {text, FormatCpuTime(impact.CpuUs), FormatDiskBytes(impact.DiskBytes)});
    }
    return WithValue(Translate(L"\uC2DC\uC791 \uC601\uD5A5: %1"), text);  // 시작 영향: %1
}

// An entry from any other place gives an empty text, which adds no line to the hint.
std::wstring TFrmAutorun::ShownOnlyHint(const TAutorunItem& item) const
{
    switch (item.Place) {
    case AutorunPlace::RunOnce: return Translate(L"\uB2E4\uC74C \uB85C\uADF8\uC778 \uB54C \uD55C \uBC88 \uC2E4\uD589\uB428");  // 다음 로그인 때 한 번 실행됨
    case AutorunPlace::PolicyRun:
    case AutorunPlace::PackagedAppPolicy: return Translate(L"\uC815\uCC45\uC73C\uB85C \uC124\uC815\uB428");  // 정책으로 설정됨
    case AutorunPlace::Winlogon:  // Windows 로그인을 대체하거나 추가함
        return Translate(L"Windows \uB85C\uADF8\uC778\uC744 \uB300\uCCB4\uD558\uAC70\uB098 \uCD94\uAC00\uD568");
    default: return {};
    }
}

std::wstring TFrmAutorun::RowHint(const TAutorunItem& item) const
{
    return JoinLines(
        {ShownOnlyHint(item), DelayHint(item), StateHint(item), FactsHint(item), ImpactHint(item), NewSinceHint(item)});
}

std::wstring TFrmAutorun::StateHint(const TAutorunItem& item) const
{
    const TAutorunInfo* entry = FindAutorunEntry(*FListAutoObj, item.From, item.Target);
    if (!entry) return {};
    std::wstring offSince;
    if (const auto since = OffSince(*entry, FNow.SwitchedOff))
        offSince = WithValue(Translate(L"%1\uBD80\uD130 \uAEBC\uC9D0"), LocalDateText(*since));  // %1부터 꺼짐
    // A process is matched by the file the row's facts found; a service by its own state.
    const FactsLookup::Found* found = ArrivedFacts(item);
    const std::uint32_t running = RunningCount(*entry, found ? found->Facts.File : std::wstring(), FNow.Running);
    std::wstring runs;
    if (running == 1) {
        runs = Translate(L"\uC9C0\uAE08 \uC2E4\uD589 \uC911");  // 지금 실행 중
    } else if (running > 1) {  // 지금 실행 중 (프로세스 %1개)
        runs = WithValue(Translate(L"\uC9C0\uAE08 \uC2E4\uD589 \uC911 (\uD504\uB85C\uC138\uC2A4 %1\uAC1C)"),
                         std::to_wstring(running));
    }
    // Switching off stops no program: what runs now runs on until it ends.
    std::wstring later;
    if (running > 0 && !entry->Enabled)  // 끈 상태는 다음 로그인 때부터 적용됨
        later = Translate(L"\uB048 \uC0C1\uD0DC\uB294 \uB2E4\uC74C \uB85C\uADF8\uC778 \uB54C\uBD80\uD130 \uC801\uC6A9\uB428");
    return JoinLines({offSince, runs, later});
}

LRESULT TFrmAutorun::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kFactsMessage:
        TakeFacts();
        return 0;
    case kLooksMessage:
        TakeLooks();
        return 0;
    case RowCommands::kLocationsMessage:
        FCommands.TakeLocations();
        return 0;
    case RemovalCommands::kDoneMessage:
        FCommands.TakeRemovals();
        return 0;
    case WM_DESTROY:
        // The rows go with the list's window; an index of them would point at nothing.
        FRowIndex.Clear();
        break;
    default:
        break;
    }
    return TPanel::WndProc(message, wParam, lParam);
}

void TFrmAutorun::TakeFacts()
{
    // Only tips tell what runs now; they read it when they show.
    if (auto now = FFactsLookup.TakeNow()) FNow = std::move(*now);
    auto ready = FFactsLookup.Take();
    if (ready.empty()) return;
    for (auto& found : ready) {
        const auto known = FEntryFacts.find(found.Identity);
        // The impact alone of a command whose whole facts are known adds nothing.
        if (!found.Whole && known != FEntryFacts.end() && known->second.Whole && known->second.RawData == found.RawData)
            continue;
        std::wstring identity = found.Identity;
        FEntryFacts.insert_or_assign(std::move(identity), std::move(found));
    }
    // The order by impact follows the impacts as they come.
    if (FSortByImpact) SortByImpact();
    ListAutorun->Repaint();
}

// The index holds row numbers, so it must be emptied together with the list. The caches of names,
// pictures and facts stay, and the next rows are filled from them at once.
void TFrmAutorun::ClearRows()
{
    if (ListAutorun) ListAutorun->Clear();
    FRowIndex.Clear();
}

// Takes the target first, the reverse of the index's own Find. Returns -1 when the entry has no
// row.
int TFrmAutorun::FindAutorunNode(std::wstring_view target, std::wstring_view from) const
{
    return FRowIndex.Find(from, target).value_or(-1);
}

// Tasks and services get a fixed picture and ask for no look. The other kinds go through
// KnownLook, where the last number is the picture shown until a better one is known.
RowLook TFrmAutorun::DescribeEntry(const TAutorunInfo& entry)
{
    switch (KindOf(entry.From)) {
    case AutorunKind::Task:
        return {L"", 2};
    case AutorunKind::Service:
        return {L"", 3};
    case AutorunKind::PackagedApp:
        // The caption is the package's own name; the picture its program's, else the gears.
        return KnownLook(entry.FileName, false, 3);
    case AutorunKind::File:
    case AutorunKind::Registry:
        break;
    }
    return KnownLook(entry.FileName, true, 1);
}

// Answers at once from what is cached and queues a look for what is not. Until the answer comes
// the row gets an empty name or the default picture for whichever part is unknown. With named
// false the name counts as known, so the picture alone decides whether to ask.
RowLook TFrmAutorun::KnownLook(const std::wstring& file, bool named, std::int32_t picture)
{
    const auto seen = FPictures.find(file);
    const auto icon = seen != FPictures.end() ? std::optional(seen->second) : KnownIconIndex(FListIconObj, file, picture);
    const auto name = named ? FProductNames.find(file) : FProductNames.end();
    const bool nameKnown = !named || name != FProductNames.end();
    // A file found missing may be back; the row shows the blank page until the look says so.
    const bool again = FLookAgain && seen != FPictures.end() && seen->second == 0;
    // FAskedLooks holds a file from here until TakeLooks has its answer, so ten entries of one
    // file cause one request. The insert must stay last in the condition: run earlier, it would
    // mark files that need no look, and a later need would then be taken as already asked.
    if ((!icon || !nameKnown || again) && FAskedLooks.insert(file).second) FNewLooks.push_back({file, named, picture});
    return {named && nameKnown ? name->second : std::wstring(), icon.value_or(picture)};
}

void TFrmAutorun::TakeLooks()
{
    auto found = FRowLooks.Take();
    if (found.empty() || !ListAutorun->HandleAllocated()) return;
    std::unordered_map<std::wstring, std::int32_t> pictures;  // by file
    for (auto& look : found) {
        const RowLooks::Request& asked = look.Asked;
        FAskedLooks.erase(asked.File);
        if (asked.Name) FProductNames.insert_or_assign(asked.File, look.ProductName);
        // The package folder may refuse a look: a packaged app without a picture keeps the gears.
        const bool none = look.Icon.File.empty() && look.Icon.Index == 0 && !asked.Name;
        const std::int32_t picture =
            none ? asked.DefaultIcon : AddFoundIcon(FListIconObj, *DataIcon, std::move(look.Icon), asked.DefaultIcon);
        pictures.insert_or_assign(asked.File, picture);
        FPictures.insert_or_assign(asked.File, picture);
    }
    // Rows stay where they are, and so does the focus; only their names and pictures change.
    for (const auto& entry : *FListAutoObj) {
        const auto picture = pictures.find(entry->FileName);
        if (picture == pictures.end()) continue;
        const auto row = FRowIndex.Find(entry->From, entry->Target);
        TAutorunItem* item = row ? ListAutorun->RowRecord(*row) : nullptr;
        if (!item) continue;
        item->Icon = picture->second;
        const auto kind = KindOf(entry->From);
        if (kind != AutorunKind::File && kind != AutorunKind::Registry) continue;
        const auto name = FProductNames.find(entry->FileName);
        if (name != FProductNames.end() && !name->second.empty() && item->FileName == entry->Caption)
            item->FileName = name->second;
    }
    ListAutorun->Repaint();
}

void TFrmAutorun::LoadAutorun()
{
    // Messages already waiting are served first, once; not the paint, which comes after the load
    // and shows its rows.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ProcessMessage(message);
    }
    // One of them may have closed the window.
    if (!Handle()) return;

    TAutorunList catalogue;
    const std::uint64_t asked = ++FLoadsAsked;
    const bool fresh = GetTickCount64() - FPrefetchedAt <= kPrefetchFreshMs && ApplicationModalShows() == FPrefetchedModals;
    if (FPrefetched.valid() && fresh) {
        catalogue = FPrefetched.get();
    } else {
        FPrefetched = {};
        catalogue = Aside([] {
            TAutorunList read;
            ReadAutorun(read);
            return read;
        }, AsidePaint::Held);
        // A load asked while this one read (a reload posted meanwhile) has merged a later reading.
        if (asked != FLoadsAsked || !Handle()) return;
    }
    MergeAutorun(std::move(catalogue));
}

// The age counts from this call and not from the end of the read, so hand the future over as soon
// as the read starts.
void TFrmAutorun::PrefetchAutorun(std::future<TAutorunList> catalogue)
{
    FPrefetched = std::move(catalogue);
    FPrefetchedAt = GetTickCount64();
    FPrefetchedModals = ApplicationModalShows();
}

// Builds the rows anew from an empty list instead of merging into those shown. FLookAgain is set
// for this one load, so that files recorded as missing are looked up again by both lookups.
void TFrmAutorun::ReloadAutorun()
{
    ClearRows();
    FLookAgain = true;
    LoadAutorun();
    FLookAgain = false;
}

void TFrmAutorun::MergeAutorun(TAutorunList catalogue)
{
    if (!ListAutorun->Handle()) return;  // closed
    FLoaded = true;
    FListAutoObj = std::make_shared<const TAutorunList>(std::move(catalogue));
    {
        Rows rows(*ListAutorun);
        const AutorunFilter filter{ChkAllList->Checked(), FFileWhite, FNameWhite};
        MergeAutorunRows(rows, FRowIndex, *FListAutoObj, filter,
                         [this](const TAutorunInfo& entry) { return DescribeEntry(entry); });
    }
    FRowLooks.Look(std::exchange(FNewLooks, {}));
    if (FSeenFile) FSeenFile->Record(*FListAutoObj);
    // The facts of the rows come in after the list shows, for entries new or changed since the last look.
    std::vector<std::shared_ptr<const TAutorunInfo>> unknown;
    for (const auto& entry : *FListAutoObj) {
        const std::wstring identity = AutorunIdentity(entry->From, entry->Target);
        const auto known = FEntryFacts.find(identity);
        if (known != FEntryFacts.end() && known->second.Whole && known->second.RawData == entry->RawData &&
            !(FLookAgain && known->second.Facts.FileGone()))
            continue;
        if (FRowIndex.Find(identity)) unknown.emplace_back(FListAutoObj, entry.get());
    }
    FFactsLookup.Look(std::move(unknown));
    FFactsLookup.LookNow(HistoryPath);
    if (FSortByImpact) SortByImpact();
    PlaceFocus();
    ListAutorun->Repaint();
    MarkStart(L"list filled");
}

void TFrmAutorun::SortByImpact()
{
    // Ties keep the catalogue's order.
    const TAutorunList& catalogue = *FListAutoObj;
    std::unordered_map<std::wstring, std::size_t> place;
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        place.try_emplace(AutorunIdentity(catalogue[i]->From, catalogue[i]->Target), i);
    const auto placeOf = [&](const TAutorunItem& item) {
        const auto found = place.find(AutorunIdentity(item.From, item.Target));
        return found == place.end() ? catalogue.size() : found->second;
    };
    ListAutorun->Sort([&](const TAutorunItem& a, const TAutorunItem& b) {
        const EntryImpact first = RowImpact(a), second = RowImpact(b);
        if (CostsMore(first, second)) return -1;
        if (CostsMore(second, first)) return 1;
        return placeOf(a) < placeOf(b) ? -1 : placeOf(a) > placeOf(b) ? 1 : 0;
    });
    Rows rows(*ListAutorun);
    FRowIndex.Rebuild(rows);
}

void TFrmAutorun::SetSortByImpact(bool sorted)
{
    FSortByImpact = sorted;
    if (FSortByImpact) {
        SortByImpact();
        ListAutorun->Repaint();
    } else {
        // The sorted rows do not keep their former order, so it is restored by loading into an
        // empty list.
        ReloadAutorun();
    }
}

void TFrmAutorun::PlaceFocus()
{
    // The entry the user clicked comes first, wherever its row is now; then the row that has the
    // focus; then the first row.
    int row = FChosen.empty() ? -1 : FRowIndex.Find(FChosen).value_or(-1);
    if (row < 0) row = ListAutorun->FocusedRow();
    if (row < 0 && ListAutorun->RowCount() > 0) row = 0;  // the keyboard starts on the first row
    const auto* item = row < 0 ? nullptr : ListAutorun->RowRecord(row);
    if (!item) return;
    // The button switches the selected row: focus, selection and caption name the same one.
    ListAutorun->SelectRow(row);
    SetButtonFor(*item);
}

void TFrmAutorun::SetButtonFor(const TAutorunItem& item)
{
    // The caption names what the next click will do, not the present state: an enabled entry
    // offers to disable it.
    BtnAutorun->SetCaption(Translate(item.Enabled ? L"\uC0AC\uC6A9\uC548\uD568" : L"\uC0AC\uC6A9\uD568"));  // 사용안함 / 사용함
    BtnAutorun->SetDown(!item.Enabled);
    // While a switch runs the button stays disabled, even though the load inside it calls this
    // function. SwitchEntry clears the flag at its end and then calls this again.
    if (!FSwitching) BtnAutorun->SetEnabled(IsSwitchable(item.Place));
}

void TFrmAutorun::ListAutorunClick()
{
    const int row = ListAutorun->FocusedRow();
    const auto* item = row < 0 ? nullptr : ListAutorun->RowRecord(row);
    if (!item) return;
    SetButtonFor(*item);
    // The choice is remembered only when the click hit the focused row itself; a click elsewhere
    // keeps the earlier choice, which later loads return to.
    if (ListAutorun->ClickedRow() == row) FChosen = AutorunIdentity(item->From, item->Target);
}

void TFrmAutorun::BtnAutorunClick()
{
    const auto* item = SelectedItem();
    // With nothing selected the click just refreshes the list.
    if (!item) {
        LoadAutorun();
        return;
    }
    SwitchEntry(item->From, item->Target, !item->Enabled, std::nullopt);
}

void TFrmAutorun::SwitchEntry(std::wstring from, std::wstring target, bool enabled,
                              std::optional<HistoryReference> undoes)
{
    ChangeEntry(from, target, enabled, std::nullopt, std::move(undoes));
}

void TFrmAutorun::DelayEntry(std::wstring from, std::wstring target, std::uint32_t seconds,
                             std::optional<HistoryReference> undoes)
{
    try {
        ChangeEntry(from, target, true, seconds, std::move(undoes));
    } catch (const Win32Error& error) {
        Tell(  // 시작 지연을 바꿀 수 없음: %1
            WithValue(Translate(L"\uC2DC\uC791 \uC9C0\uC5F0\uC744 \uBC14\uAFC0 \uC218 \uC5C6\uC74C: %1"), error.Message()));
    }
}

void TFrmAutorun::Tell(const std::wstring& text)
{
    if (ShowMessage) {
        ShowMessage(text);
        return;
    }
    if (!Handle()) return;  // closed meanwhile
    TMessageDialog dialog(nullptr, text, TMsgDlgType::mtWarning, {mrOk});
    dialog.SetCaption(Translate(ApplicationTitle()));
    // Over "Recent changes" when a switch back from there was refused.
    dialog.ShowModal(GetLastActivePopup(GetAncestor(Handle(), GA_ROOT)));
}

void TFrmAutorun::ChangeEntry(const std::wstring& from, const std::wstring& target, bool enabled,
                              std::optional<std::uint32_t> delay, std::optional<HistoryReference> undoes)
{
    BtnAutorun->SetEnabled(false);
    FSwitching = true;
    // However the change ends, the button describes the selected row as the load read it back, so
    // a refused switch does not show as done.
    struct Reenable {
        TFrmAutorun& frame;
        ~Reenable()
        {
            frame.FSwitching = false;
            if (const auto* selected = frame.SelectedItem()) {
                frame.SetButtonFor(*selected);
            } else {
                frame.BtnAutorun->SetEnabled(true);
            }
        }
    } reenable{*this};

    // The entry of the last load knows where its source read it; it is held while a load made
    // meanwhile replaces the list.
    const std::shared_ptr<const TAutorunList> loaded = FListAutoObj;
    const auto* entry = FindAutorunEntry(*loaded, from, target);
    if (!entry) {
        LoadAutorun();
        return;
    }
    // A delay leaves the entry's state as it is: its record holds the state throughout.
    HistoryRecord record{CurrentUtcTime(), L"window", from, target, entry->Caption, entry->Enabled,
                         delay ? entry->Enabled : enabled, false, undoes.has_value(), std::move(undoes)};
    if (delay) record.Delay = DelayChange{CurrentDelay(*entry), *delay, 0};
    // Refused or not, the change is remembered with what is read back afterwards. A history that
    // cannot be written says nothing: the change stands.
    const auto remember = [&](const TAutorunList& readBack) {
        const auto* now = FindAutorunEntry(readBack, from, target);
        record.After = now != nullptr && now->Enabled;
        if (record.Delay) record.Delay->After = now ? CurrentDelay(*now) : 0;
        Aside([&] { (void)AppendHistory(HistoryPath, record); });
    };
    try {
        Aside([&] {
            if (delay) {
                SetAutorunDelay(*entry, *delay);
            } else {
                SetAutorunEnabled(*entry, enabled);
            }
        });
    } catch (const Win32Error&) {
        if (delay) {
            // A delay may be half written (our task made, the entry not yet off): the rows show it.
            LoadAutorun();
            remember(*FListAutoObj);
            throw;
        }
        // The list stays as it was for the error report; the state is read aside.
        TAutorunList readBack;
        if (!HistoryPath.empty()) Aside([&] { ReadAutorun(readBack); });
        remember(readBack);
        throw;
    }
    LoadAutorun();
    remember(*FListAutoObj);
    // The load asked before this switch was in the history, which may tell since when it is off.
    FFactsLookup.LookNow(HistoryPath);
}

// The button works on the selection, while the double click and the keys work on the focused row;
// PlaceFocus puts both on the same row after a load.
const TAutorunItem* TFrmAutorun::SelectedItem() const
{
    const int row = ListAutorun->FirstSelectedRow();
    return row < 0 ? nullptr : ListAutorun->RowRecord(row);
}

void TFrmAutorun::ListAutorunDblClick()
{
    const int row = ListAutorun->FocusedRow();
    const auto* item = row < 0 ? nullptr : ListAutorun->RowRecord(row);
    if (!item) return;
    // On empty space the focused row counts only when the user chose it, not when a load placed it.
    if (ListAutorun->ClickedRow() != row && AutorunIdentity(item->From, item->Target) != FChosen) return;
    if (const auto known = FocusedRow()) FCommands.OpenEntry(*known);
}

void TFrmAutorun::ListAutorunKeyDown(WORD key, int)
{
    if (key == VK_F5) {
        ReloadAutorun();
    } else if (key == VK_RETURN) {
        if (const auto known = FocusedRow()) FCommands.OpenEntry(*known);
    }
}

void TFrmAutorun::ChkAllListClick()
{
    // MergeAutorun reads the box itself when it builds the filter, so a reload is all that is
    // needed.
    ReloadAutorun();
}

void TFrmAutorun::SaveList(const std::wstring& path) const
{
    WriteFileBytes(path, FormatSavedList(*FListAutoObj));
}

void TFrmAutorun::BtnSaveClick()
{
    TSaveDialog dialog;
    dialog.Title = Translate(L"\uD30C\uC77C \uC800\uC7A5");  // 파일 저장
    // Names and patterns alternate between the bars, so the first pair is the text files and the
    // second is all files.
    dialog.Filter = Translate(L"\uD14D\uC2A4\uD2B8 \uD30C\uC77C") + L" (*.txt)|*.txt|" +  // 텍스트 파일
                    Translate(L"\uBAA8\uB4E0 \uD30C\uC77C") + L" (*.*)|*.*";               // 모든 파일
    dialog.DefaultExt = L"txt";
    dialog.FilterIndex = 1;
    dialog.OverwritePrompt = true;
    if (!dialog.Execute(ListAutorun->Handle())) return;
    SaveList(dialog.FileName);
}

void TFrmAutorun::ShowSignIns()
{
    // The rows name the costliest processes that are their entries'; what their entries run is
    // read with the records, whether or not the rows' facts have come in yet.
    std::vector<ShownEntry> shown;
    for (int row = 0; row < ListAutorun->RowCount(); ++row) {
        const TAutorunItem& item = *ListAutorun->RowRecord(row);
        if (const TAutorunInfo* entry = FindAutorunEntry(*FListAutoObj, item.From, item.Target))
            shown.push_back({item.FileName, *entry});
    }
    TSignInHistoryWindow window(this, [path = HistoryPath, shown = std::move(shown)] {
        return ReadSignInHistory(SignInRecordFolder(), CurrentUserSid(), QueryBootEvents, path, ReadListedPrograms(shown));
    });
    window.ShowModal(GetAncestor(Handle(), GA_ROOT));
}

}  // namespace vornetta
