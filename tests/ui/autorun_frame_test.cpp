#include "ui/autorun_frame.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/seen_catalogue.h"
#include "core/startup_approved.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "core/language.h"
#include "core/translation.h"
#include "core/error_report.h"
#include "ui/form.h"
#include "ui/recent_changes.h"
#include "win/files.h"
#include "win/history_file.h"
#include "win/removal_keep.h"
#include "win/folders.h"
#include "win/autorun.h"
#include "win/autorun_fixture.h"
#include "win/child_process.h"
#include "win/signed_fixtures.h"
#include "win/task_service.h"
#include "service_config.h"
#include "win/seeded_package.h"
#include "win/clipboard_text.h"
#include "win/fake_task_service.h"
#include "win/refusing_key.h"
#include "win/registry.h"
#include "win/translation.h"
#include "win/resource_module.h"
#include "win/seen_file.h"
#include "win/seeded_catalogue.h"
#include "win/services.h"
#include "win/scoped_service.h"
#include "win/sign_in_fixture.h"
#include "win/test_program_folder.h"
#include "win/win32_error.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::PumpMessages;
using testing_support::WaitUntil;

constexpr wchar_t kOff[] = L"\uC0AC\uC6A9\uC548\uD568";  // the caption that offers switching off
constexpr wchar_t kOn[] = L"\uC0AC\uC6A9\uD568";         // ... switching on

// A frame on a form, over the real catalogue, with HKCU Run values this test owns.
class AutorunFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tag_ = test::TestTag();
        AddRun(L"On", true);
        AddRun(L"Off", false);
        AddRun(L"White", true);
        nameWhite_.Add(tag_ + L"White");
        form_ = std::make_unique<TForm>(nullptr, L"Form", 412, 382);
        frame_ = &TComponent::Create<TFrmAutorun>(*form_, form_.get());
        frame_->SetFileWhite(&fileWhite_);
        frame_->SetNameWhite(&nameWhite_);
        frame_->SetNameBlack(&nameBlack_);
        form_->Show();
        PumpMessages();
    }

    void TearDown() override
    {
        form_.reset();
        // Named, since a temporary's text would be gone before the loop reads it.
        const std::wstring slashed = Slashed();
        for (const std::wstring name :
             {L"On", L"Off", L"White", L"Bar", L"Product", L"NoProduct", slashed.c_str(), L"Added", L"Gone"}) {
            test::DeleteValue(HKEY_CURRENT_USER, test::kRunPath, tag_ + name);
            test::DeleteValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + name);
        }
    }

    // A value named like a path whose last part is the name of the value "Bar".
    std::wstring Slashed() const { return L"Foo\\" + tag_ + L"Bar"; }

    void AddRun(const std::wstring& name, bool on)
    {
        test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + name, L"C:\\windows\\system32\\notepad.exe /x");
        test::SetBinary(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + name, test::Record(on ? 2 : 3));
    }

    std::wstring Target(const std::wstring& name) const
    {
        return L"HKCU\\" + std::wstring(test::kRunPath) + L"\\" + tag_ + name;
    }

    // An empty history file of the test's own, where the frame remembers its switches.
    std::wstring FreshHistory()
    {
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        const std::wstring history = std::wstring(temp) + tag_ + L".jsonl";
        DeleteFileW(history.c_str());
        frame_->HistoryPath = history;
        return history;
    }

    int RowOf(const std::wstring& name) const { return frame_->FindAutorunNode(Target(name), L"HKCU"); }
    // The record of the value's row now, or null. Other tests' entries come and go beside this
    // test's while it runs: after a load a row keeps its entry, not its number.
    const TAutorunItem* ItemOf(const std::wstring& name) const { return frame_->ListAutorun->RowRecord(RowOf(name)); }

    // Pumps until the value's row has its facts, which a removal needs; false when it has none
    // after 2 000 turns.
    bool WaitForFacts(const std::wstring& name)
    {
        const auto known = [&] { return RowOf(name) >= 0 && frame_->KnownFacts(*frame_->ListAutorun->RowRecord(RowOf(name))); };
        for (int i = 0; i < 2000 && !known(); ++i) PumpMessages();
        return known();
    }

    // The row a scan finds, for comparing with the index.
    int ScanFor(const std::wstring& name) const
    {
        auto& list = *frame_->ListAutorun;
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.RowRecord(row)->Target == Target(name)) return row;
        return -1;
    }

    std::wstring tag_;
    NameList fileWhite_;
    NameList nameWhite_;
    NameList nameBlack_;
    std::unique_ptr<TForm> form_;
    TFrmAutorun* frame_ = nullptr;
};

TEST_F(AutorunFrameTest, FirstLoadShowsSwitchedOnUnlistedEntriesAndTheBoxAddsTheOthersInGrey)
{
    EXPECT_EQ(frame_->ListAutorun->RowCount(), 0);
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    ASSERT_GE(RowOf(L"On"), 0);
    EXPECT_EQ(RowOf(L"On"), ScanFor(L"On"));
    EXPECT_EQ(RowOf(L"Off"), -1);
    EXPECT_EQ(RowOf(L"White"), -1);
    // Wine's own services carry the gears; every row is switched on.
    bool sawService = false;
    for (int row = 0; row < list.RowCount(); ++row) {
        const auto& item = *list.RowRecord(row);
        EXPECT_TRUE(item.Enabled) << item.Target;
        if (item.From == L"SERV") {
            sawService = true;
            EXPECT_EQ(item.Icon, 3);
        }
        if (item.From == L"SCHE") {
            EXPECT_EQ(item.Icon, 2);
        }
    }
    EXPECT_TRUE(sawService);
    // Notepad's icon comes in after the row, extracted after the four built-in pictures.
    EXPECT_TRUE(WaitUntil([&] { return list.RowRecord(RowOf(L"On"))->Icon >= 4; }));

    SendMessageW(frame_->ChkAllList->Handle(), BM_CLICK, 0, 0);
    ASSERT_GE(RowOf(L"Off"), 0);
    EXPECT_FALSE(list.RowRecord(RowOf(L"Off"))->Enabled);
    EXPECT_EQ(RowOf(L"White"), -1);

    SendMessageW(frame_->ChkAllList->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(RowOf(L"Off"), -1);
    EXPECT_GE(RowOf(L"On"), 0);
}

// A load serves what waits for the window first, but not its paint: the list is painted once, with
// the rows, rather than empty first.
TEST_F(AutorunFrameTest, ALoadPaintsTheListOnceWithItsRowsNotEmptyBefore)
{
    struct Paints {
        int empty = 0;
        int withRows = 0;
    } paints;
    const HWND list = frame_->ListAutorun->Handle();
    const auto count = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        if (message == WM_PAINT) {
            auto& seen = *reinterpret_cast<Paints*>(data);
            ++(ListView_GetItemCount(window) > 0 ? seen.withRows : seen.empty);
        }
        return DefSubclassProc(window, message, wParam, lParam);
    };
    ASSERT_TRUE(SetWindowSubclass(list, count, 1, reinterpret_cast<DWORD_PTR>(&paints)));
    InvalidateRect(list, nullptr, TRUE);
    frame_->LoadAutorun();
    PumpMessages();
    RemoveWindowSubclass(list, count, 1);
    EXPECT_EQ(paints.empty, 0);
    EXPECT_GE(paints.withRows, 1);
}

// A RunOnce value has a row like any entry, but the switch button is disabled on it and its tip
// says why; on a Run value the button works again.
TEST_F(AutorunFrameTest, ARunOnceRowCannotBeSwitchedAndItsTipSaysWhy)
{
    constexpr wchar_t kRunOncePath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    const std::wstring name = tag_ + L"Once";
    test::SetString(HKEY_CURRENT_USER, kRunOncePath, name, L"C:\\windows\\system32\\notepad.exe /once");
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const int once = frame_->FindAutorunNode(L"HKCU\\" + std::wstring(kRunOncePath) + L"\\" + name, L"HKCU");
    test::DeleteValue(HKEY_CURRENT_USER, kRunOncePath, name);
    ASSERT_GE(once, 0);
    EXPECT_TRUE(list.RowRecord(once)->Enabled) << "drawn as an on entry";
    list.SelectRow(once);
    frame_->ListAutorunClick();
    EXPECT_FALSE(frame_->BtnAutorun->Enabled());
    const std::wstring reason = Translate(L"\uB2E4\uC74C \uB85C\uADF8\uC778 \uB54C \uD55C \uBC88 \uC2E4\uD589\uB428");
    EXPECT_TRUE(frame_->RowHint(*list.RowRecord(once)).starts_with(reason)) << testing::PrintToString(frame_->RowHint(*list.RowRecord(once)));

    list.SelectRow(RowOf(L"On"));
    frame_->ListAutorunClick();
    EXPECT_TRUE(frame_->BtnAutorun->Enabled());
    EXPECT_EQ(frame_->RowHint(*list.RowRecord(RowOf(L"On"))).find(reason), std::wstring::npos);
}

TEST_F(AutorunFrameTest, SwitchingKeepsTheRowSelectedAndTheButtonFollowsTheStateReadBack)
{
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const int row = RowOf(L"On");
    ASSERT_GE(row, 0);
    list.SelectRow(row);
    frame_->ListAutorunClick();
    EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(kOff));
    EXPECT_FALSE(frame_->BtnAutorun->Down());

    // The switch loads again, and other tests' entries may come and go beside it meanwhile: the
    // row is found again by its entry.
    SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
    const int switched = RowOf(L"On");
    ASSERT_GE(switched, 0);
    EXPECT_EQ(list.FirstSelectedRow(), switched);
    EXPECT_FALSE(list.RowRecord(switched)->Enabled);
    EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(kOn));
    EXPECT_TRUE(frame_->BtnAutorun->Down());
    EXPECT_TRUE(frame_->BtnAutorun->Enabled());
    test::Bytes record;
    ASSERT_TRUE(test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + L"On", record));
    EXPECT_EQ(record[0], 3);

    SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
    const int back = RowOf(L"On");
    ASSERT_GE(back, 0);
    EXPECT_EQ(list.FirstSelectedRow(), back);
    EXPECT_TRUE(list.RowRecord(back)->Enabled);
    EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(kOff));
    EXPECT_FALSE(frame_->BtnAutorun->Down());

    // Switched off again, the row goes with F5, with or without shift keys.
    SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
    ASSERT_GE(RowOf(L"On"), 0);
    frame_->ListAutorunKeyDown(VK_F5, TListViewBase::kShift | TListViewBase::kCtrl);
    EXPECT_EQ(RowOf(L"On"), -1);
    EXPECT_EQ(ScanFor(L"On"), -1);
}

TEST_F(AutorunFrameTest, AValueNamedLikeAPathAndTheValueOfItsLastPartSwitchOnlyTheirOwnRecord)
{
    AddRun(L"Bar", true);
    AddRun(Slashed(), true);
    frame_->LoadAutorun();
    const auto approval = [&](const std::wstring& name) {
        test::Bytes record;
        return test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + name, record) ? record.at(0) : 0;
    };
    for (const auto& [name, other] : {std::pair{Slashed(), std::wstring(L"Bar")}, std::pair{std::wstring(L"Bar"), Slashed()}}) {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << testing::PrintToString(name);
        frame_->ListAutorun->SelectRow(row);
        frame_->ListAutorunClick();
        for (const bool on : {false, true}) {
            SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
            EXPECT_EQ(approval(name), on ? 2 : 3) << testing::PrintToString(name);
            EXPECT_EQ(approval(other), 2) << testing::PrintToString(name);
            ASSERT_NE(ItemOf(name), nullptr);
            ASSERT_NE(ItemOf(other), nullptr);
            EXPECT_EQ(ItemOf(name)->Enabled, on);
            EXPECT_TRUE(ItemOf(other)->Enabled);
        }
    }
    // Nothing was written under a key named after the part before the backslash.
    HKEY made = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(test::kApprovedRunPath) + L"\\Foo").c_str(), 0,
                            KEY_READ | KEY_WOW64_64KEY, &made),
              ERROR_SUCCESS);
    if (made) RegCloseKey(made);
}

TEST_F(AutorunFrameTest, ProgramsWithAProductNameShowItAndOthersTheValueName)
{
    const std::wstring folder = TestProgramFolder();
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Product",
                    L"\"" + folder + L"\\version_korean.exe\" /tray");
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"NoProduct", folder + L"\\version_no_product.exe");
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone", L"C:\\Gone" + tag_ + L"\\gone.exe");
    frame_->LoadAutorun();
    const int product = RowOf(L"Product");
    const int noProduct = RowOf(L"NoProduct");
    ASSERT_GE(product, 0);
    ASSERT_GE(noProduct, 0);
    const std::wstring name = L"\uBCF4\uC548 \uB3C4\uAD6C";  // 보안 도구
    auto& list = *frame_->ListAutorun;
    // The rows show at once with the value names; the product name comes in after.
    EXPECT_EQ(list.RowRecord(product)->FileName, tag_ + L"Product");
    EXPECT_TRUE(WaitUntil([&] { return list.RowRecord(product)->FileName == name; }));
    EXPECT_TRUE(WaitUntil([&] { return list.RowRecord(RowOf(L"Gone"))->Icon == 0; })) << "a missing file's picture";
    EXPECT_EQ(list.RowRecord(noProduct)->FileName, tag_ + L"NoProduct");
    EXPECT_GT(list.RowRecord(product)->Icon, 3) << "the program's own picture";
    // What the list shows is the same text.
    wchar_t shown[64]{};
    ListView_GetItemText(list.Handle(), product, 0, shown, 64);
    EXPECT_STREQ(shown, name.c_str());
    // A reload knows them already: the new rows have their names and pictures from the start.
    const int picture = list.RowRecord(product)->Icon;
    frame_->ReloadAutorun();
    ASSERT_GE(RowOf(L"Product"), 0);
    EXPECT_EQ(list.RowRecord(RowOf(L"Product"))->FileName, name);
    EXPECT_EQ(list.RowRecord(RowOf(L"Product"))->Icon, picture);
    EXPECT_EQ(list.RowRecord(RowOf(L"Gone"))->Icon, 0);
}

// A look at a row's file that hangs (a share whose server is gone) while the lookup waits: what
// the test lets go, or ten seconds.
constexpr ULONGLONG kHangMs = 10000;
// What waited for the hang would take all of it; a loaded machine takes far less than this.
constexpr ULONGLONG kWellBeforeTheHangEnds = kHangMs / 2;
class HangingLook {
public:
    explicit HangingLook(std::wstring file)
        : file_(std::move(file)), release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          hanging_(std::make_shared<std::atomic<int>>(0))
    {
        SetFileLookHook([file = file_, release = release_, hanging = hanging_](const std::wstring& looked) {
            if (looked.find(file) == std::wstring::npos) return;
            ++*hanging;
            WaitForSingleObject(release, static_cast<DWORD>(kHangMs));
            --*hanging;
        });
    }
    ~HangingLook()
    {
        SetFileLookHook({});
        Release();
    }
    HangingLook(const HangingLook&) = delete;
    HangingLook& operator=(const HangingLook&) = delete;
    void Release() const { SetEvent(release_); }
    // How many lookups wait at the file now.
    int Hanging() const { return *hanging_; }

private:
    std::wstring file_;
    HANDLE release_;  // left open: the lookup may still wait on it after the test
    std::shared_ptr<std::atomic<int>> hanging_;
};

TEST_F(AutorunFrameTest, ARowWhoseFileHangsNeitherHoldsTheListNorItsClosing)
{
    const std::wstring folder = TestProgramFolder();
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Product", L"\"" + folder + L"\\version_korean.exe\"");
    const HangingLook hanging(L"version_korean.exe");
    FreshHistory();
    auto& list = *frame_->ListAutorun;
    const ULONGLONG start = GetTickCount64();
    frame_->LoadAutorun();
    const int product = RowOf(L"Product");
    const int on = RowOf(L"On");
    ASSERT_GE(product, 0);
    ASSERT_GE(on, 0);
    EXPECT_EQ(list.RowRecord(product)->FileName, tag_ + L"Product");
    EXPECT_EQ(list.RowRecord(product)->Icon, 1) << "the kind's picture meanwhile";
    // The keys move through the rows and another entry is switched.
    list.SelectRow(0);
    SetFocus(list.Handle());
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.FocusedRow(), 1);
    list.SelectRow(on);
    frame_->ListAutorunClick();
    SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
    EXPECT_LT(GetTickCount64() - start, kWellBeforeTheHangEnds);
    test::Bytes record;
    EXPECT_TRUE(test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + L"On", record) && record[0] == 3);
    PumpMessages();
    EXPECT_EQ(list.RowRecord(RowOf(L"Product"))->FileName, tag_ + L"Product") << "still waiting";

    hanging.Release();
    EXPECT_TRUE(WaitUntil([&] { return list.RowRecord(RowOf(L"Product"))->FileName == L"\uBCF4\uC548 \uB3C4\uAD6C"; }));
    EXPECT_GT(list.RowRecord(RowOf(L"Product"))->Icon, 3);
}

TEST_F(AutorunFrameTest, ClosingWhileAFilesLookHangsEndsAtOnce)
{
    const std::wstring folder = TestProgramFolder();
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Product", L"\"" + folder + L"\\version_korean.exe\"");
    const HangingLook hanging(L"version_korean.exe");
    frame_->LoadAutorun();
    ASSERT_GE(RowOf(L"Product"), 0);
    // Both lookups, the row's name and picture and the entry's facts, hang at the file.
    for (int i = 0; i < 500 && hanging.Hanging() < 2; ++i) PumpMessages();
    ASSERT_EQ(hanging.Hanging(), 2);
    const ULONGLONG start = GetTickCount64();
    form_.reset();
    EXPECT_LT(GetTickCount64() - start, kWellBeforeTheHangEnds);
}

// Every command on a row whose file hangs answers at once with what is known of the row, and the
// keys go on meanwhile; the file's folder, which needs the disk, opens when its look comes back.
TEST_F(AutorunFrameTest, CommandsOnARowWhoseFileHangsAnswerAtOnce)
{
    const std::wstring program = TestProgramFolder() + L"\\version_korean.exe";
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Product", L"\"" + program + L"\" /tray");
    const HangingLook hanging(L"version_korean.exe");
    std::vector<std::wstring> opened;
    frame_->OpenAddress = [&](std::wstring_view address) { opened.emplace_back(address); };
    frame_->EntryHost.clear();  // a release build: double click and Enter search the web
    std::vector<ProgramStart> started;
    frame_->StartTool = [&](const ProgramStart& start) {
        started.push_back(start);
        return true;
    };
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const int row = RowOf(L"Product");
    ASSERT_GE(row, 0);
    for (int i = 0; i < 500 && hanging.Hanging() < 2; ++i) PumpMessages();
    ASSERT_EQ(hanging.Hanging(), 2) << "both lookups wait at the file";

    const ULONGLONG start = GetTickCount64();
    list.SelectRow(row);
    frame_->Menu->OnPopup();
    EXPECT_TRUE(frame_->BtnFileLocation->Enabled) << "from the path alone";
    EXPECT_TRUE(frame_->BtnCopy->Enabled);
    frame_->BtnCopy->OnClick();
    EXPECT_EQ(test::ClipboardText(), L"Source: HKCU\r\nName: " + tag_ + L"Product\r\nTarget: " + Target(L"Product") +
                                         L"\r\nCommand: \"" + program + L"\" /tray\r\nFile: " + program + L"\r\n");
    frame_->BtnSearch->OnClick();
    frame_->ListAutorunKeyDown(VK_RETURN, 0);
    RECT place{};
    ListView_GetItemRect(list.Handle(), row, &place, LVIR_LABEL);
    const LPARAM centre = MAKELPARAM(place.left + 4, (place.top + place.bottom) / 2);
    for (const UINT down : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
        SendMessageW(list.Handle(), down, MK_LBUTTON, centre);
        SendMessageW(list.Handle(), WM_LBUTTONUP, 0, centre);
    }
    frame_->BtnFileLocation->OnClick();
    list.SelectRow(0);
    SetFocus(list.Handle());
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.FocusedRow(), 1) << "the keys go on";
    PumpMessages();
    EXPECT_LT(GetTickCount64() - start, kWellBeforeTheHangEnds);
    // The search names the program the command starts; its description is not known yet.
    const std::wstring search = SearchAddress(kSearchUrl, L"version_korean.exe");
    EXPECT_EQ(opened, (std::vector<std::wstring>{search, search, search}));
    EXPECT_TRUE(started.empty()) << "the folder is found off the window's thread";

    hanging.Release();
    for (int i = 0; i < 2000 && started.empty(); ++i) PumpMessages();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (ProgramStart{L"explorer.exe", L"/select,\"" + program + L"\""}));
}

// What a row tells of its program belongs to the command the last load read: after the command
// changed, the old program's facts are not shown while the new ones are looked up.
TEST_F(AutorunFrameTest, AfterItsCommandChangesARowTellsNothingOfTheOldProgram)
{
    const std::wstring old = L"C:\\Gone" + tag_ + L"\\old.exe";
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone", L"\"" + old + L"\"");
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const auto item = [&] { return list.RowRecord(RowOf(L"Gone")); };
    ASSERT_NE(item(), nullptr);
    for (int i = 0; i < 2000 && !frame_->KnownFacts(*item()); ++i) PumpMessages();
    ASSERT_NE(frame_->KnownFacts(*item()), nullptr);
    EXPECT_TRUE(list.OnGetWarning(*item()));

    const std::wstring program = TestProgramFolder() + L"\\version_korean.exe";
    const HangingLook hanging(L"version_korean.exe");
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone", L"\"" + program + L"\"");
    // At once, before anything the lookups send is taken.
    frame_->LoadAutorun();
    EXPECT_EQ(frame_->KnownFacts(*item()), nullptr);
    EXPECT_FALSE(list.OnGetWarning(*item())) << "the old file's missing mark";
    EXPECT_EQ(frame_->RowHint(*item()).find(L"old.exe"), std::wstring::npos) << testing::PrintToString(frame_->RowHint(*item()));

    hanging.Release();
    for (int i = 0; i < 2000 && !frame_->KnownFacts(*item()); ++i) PumpMessages();
    ASSERT_NE(frame_->KnownFacts(*item()), nullptr);
    EXPECT_EQ(frame_->KnownFacts(*item())->File, program);
    EXPECT_FALSE(list.OnGetWarning(*item()));
}

// F5 is the user's "look again": a program that was missing and has been put back gets its name,
// picture and facts, without a restart.
// The window's thread reads no key: a load, and the load after a switch, read on another thread,
// while the window still answers what another program sends it.
TEST_F(AutorunFrameTest, LoadsReadOffTheWindowsThreadWhileTheWindowAnswers)
{
    const HWND form = form_->Handle();
    const DWORD windowThread = GetCurrentThreadId();
    std::atomic<int> onWindowThread{0};
    std::atomic<int> aside{0};
    std::atomic<int> unanswered{0};
    SetEnumerationHook([&](DWORD index) {
        if (index != 0) return;
        if (GetCurrentThreadId() == windowThread) {
            ++onWindowThread;
            return;
        }
        ++aside;
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(form, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 2000, &length)) ++unanswered;
    });
    frame_->LoadAutorun();
    const int afterLoad = aside;
    frame_->ListAutorun->SelectRow(RowOf(L"On"));
    frame_->ListAutorunClick();
    frame_->BtnAutorunClick();
    SetEnumerationHook({});
    EXPECT_EQ(onWindowThread, 0);
    EXPECT_GT(afterLoad, 0);
    EXPECT_GT(aside, afterLoad) << "the load after the switch";
    EXPECT_EQ(unanswered, 0);
    EXPECT_FALSE(frame_->ListAutorun->RowRecord(RowOf(L"On"))->Enabled);
}

TEST_F(AutorunFrameTest, F5LooksAgainAtAProgramThatWasMissing)
{
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + tag_;
    const std::wstring program = folder + L"\\tool.exe";
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Product", L"\"" + program + L"\"");
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const auto item = [&] { return list.RowRecord(RowOf(L"Product")); };
    ASSERT_NE(item(), nullptr);
    for (int i = 0; i < 2000 && !(frame_->KnownFacts(*item()) && item()->Icon == 0); ++i) PumpMessages();
    ASSERT_NE(frame_->KnownFacts(*item()), nullptr);
    EXPECT_EQ(item()->Icon, 0) << "the blank page of a missing file";
    EXPECT_TRUE(list.OnGetWarning(*item()));

    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\version_korean.exe").c_str(), program.c_str(), TRUE));
    frame_->ListAutorunKeyDown(VK_F5, 0);
    const auto back = [&] {
        const TAutorunItem* row = item();
        return row && row->FileName == L"\uBCF4\uC548 \uB3C4\uAD6C" && row->Icon > 3 && frame_->KnownFacts(*row) &&
               !list.OnGetWarning(*row);
    };
    for (int i = 0; i < 2000 && !back(); ++i) PumpMessages();
    EXPECT_TRUE(back());
    DeleteFileW(program.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(AutorunFrameTest, ARefusedSwitchLeavesRowAndButtonTellingTheTruth)
{
    frame_->LoadAutorun();
    const int row = RowOf(L"On");
    ASSERT_GE(row, 0);
    frame_->ListAutorun->SelectRow(row);
    frame_->ListAutorunClick();
    // The entry vanishes between the click on the list and the switch: nothing is left to
    // switch, and the button must not show the switch as done.
    test::DeleteValue(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"On");
    SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(RowOf(L"On"), -1);
    EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(kOff));
    EXPECT_FALSE(frame_->BtnAutorun->Down());
}

// A scheduled task's row switches the task's own enabled flag, as the Task Scheduler does, and
// shows what the scheduler holds afterwards: off and on again, or still on where it refuses.
TEST_F(AutorunFrameTest, ATaskRowSwitchesTheTasksOwnFlagAndShowsWhatTheSchedulerHolds)
{
    test::FakeScheduler scheduler;
    const std::wstring name = tag_ + L"Task";
    scheduler.Tasks = {{name, VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\nowhere\\" + name + L".exe"}}}};
    SetTaskSchedulerFactory([&](ITaskService** service) {
        *service = test::NewFakeTaskService(scheduler);
        return S_OK;
    });
    auto& list = *frame_->ListAutorun;
    const auto row = [&] { return frame_->FindAutorunNode(L"\\" + name, L"SCHE"); };
    for (const HRESULT answer : {S_OK, E_ACCESSDENIED}) {
        const bool refused = FAILED(answer);
        SCOPED_TRACE(refused ? "refused" : "accepted");
        scheduler.PutEnabledResult = answer;
        frame_->ReloadAutorun();
        ASSERT_GE(row(), 0);
        EXPECT_TRUE(list.RowRecord(row())->Enabled);
        // The lookup reads the tasks on a thread of its own; done with them before the switch.
        for (int i = 0; i < 2000 && !frame_->KnownFacts(*list.RowRecord(row())); ++i) PumpMessages();
        ASSERT_NE(frame_->KnownFacts(*list.RowRecord(row())), nullptr);
        list.SelectRow(row());
        frame_->ListAutorunClick();
        EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(kOff));
        for (const bool on : {false, true}) {
            SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
            const bool held = on || refused;
            EXPECT_EQ(scheduler.Tasks[0].Enabled, held ? VARIANT_TRUE : VARIANT_FALSE) << on;
            ASSERT_GE(row(), 0) << "a switched-off row stays, greyed";
            EXPECT_EQ(list.FirstSelectedRow(), row());
            EXPECT_EQ(list.RowRecord(row())->Enabled, held) << on;
            EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(held ? kOff : kOn)) << on;
        }
    }
    SetTaskSchedulerFactory({});
    EXPECT_EQ(scheduler.LiveObjects, 0);
}

TEST_F(AutorunFrameTest, ASwitchThatFailsReachesTheErrorReportingAndLeavesTheListAsItWas)
{
    const test::ScopedWindowsVersion windows(6);
    const std::wstring folder = GetKnownFolder(CSIDL_STARTUP);
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\" + tag_ + L".lnk";
    {
        std::ofstream file(std::filesystem::path(path), std::ios::binary);
        file << "start";
    }
    frame_->LoadAutorun();
    const int row = frame_->FindAutorunNode(path, L"FILE");
    ASSERT_GE(row, 0);
    frame_->ListAutorun->SelectRow(row);
    frame_->ListAutorunClick();
    // Done with the file's facts, the lookup holds it open no more.
    for (int i = 0; i < 2000 && !frame_->KnownFacts(*frame_->ListAutorun->RowRecord(row)); ++i) PumpMessages();
    // Before Windows 10 switching off recycles the file; a folder in its place is not recycled.
    DeleteFileW(path.c_str());
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    const std::wstring history = path + L".history.jsonl";
    frame_->HistoryPath = history;
    std::vector<DWORD> reported;
    SetErrorReporter([&](const std::exception& error) {
        const auto* win32 = dynamic_cast<const Win32Error*>(&error);
        reported.push_back(win32 ? win32->Code() : 0);
    });
    SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
    SetErrorReporter({});
    RemoveDirectoryW(path.c_str());

    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0], 0u);
    EXPECT_TRUE(frame_->BtnAutorun->Enabled());
    EXPECT_EQ(frame_->FindAutorunNode(path, L"FILE"), row);
    EXPECT_TRUE(frame_->ListAutorun->RowRecord(row)->Enabled);
    EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(kOff));
    EXPECT_FALSE(frame_->BtnAutorun->Down());
    // The refused switch is remembered with the state read back: the folder in the file's place
    // is no startup file, so the entry reads as off.
    const auto records = ReadHistory(history);
    DeleteFileW(history.c_str());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Target, path);
    EXPECT_TRUE(records[0].Before);
    EXPECT_FALSE(records[0].Asked);
    EXPECT_FALSE(records[0].After);
}

// Every switch the window makes is remembered: which program, the entry, and the states before,
// asked for and read back.
TEST_F(AutorunFrameTest, EverySwitchIsRememberedInTheHistory)
{
    const std::wstring history = FreshHistory();
    frame_->LoadAutorun();
    for (int i = 0; i < 2; ++i) {
        const int row = RowOf(L"On");
        ASSERT_GE(row, 0);
        frame_->ListAutorun->SelectRow(row);
        frame_->ListAutorunClick();
        SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
    }
    const auto records = ReadHistory(history);
    DeleteFileW(history.c_str());
    ASSERT_EQ(records.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(records[i].Program, L"window");
        EXPECT_EQ(records[i].From, L"HKCU");
        EXPECT_EQ(records[i].Target, Target(L"On"));
        EXPECT_EQ(records[i].Caption, tag_ + L"On");
        EXPECT_EQ(records[i].Before, i == 0);
        EXPECT_EQ(records[i].Asked, i == 1);
        EXPECT_EQ(records[i].After, records[i].Asked);
    }
}

// The menu names the switch an undo takes back, read from the history when the menu opens, and
// greys the item when there is none or its entry is gone.
TEST_F(AutorunFrameTest, TheUndoItemNamesTheNewestSwitchNotUndoneWhileItsEntryIsListed)
{
    const std::wstring history = FreshHistory();
    frame_->LoadAutorun();
    frame_->Menu->OnPopup();
    EXPECT_FALSE(frame_->BtnUndo->Enabled);
    const std::wstring none = frame_->BtnUndo->Caption();

    const auto append = [&](const std::wstring& name, bool undo) {
        ASSERT_TRUE(AppendHistory(history, {{2026, 12, 14, 8, 0, 0}, L"cli", L"HKCU", Target(name), L"Caption " + name,
                                            !undo, undo, undo, undo}));
    };
    append(L"On", false);
    append(L"Gone", false);
    frame_->Menu->OnPopup();
    EXPECT_FALSE(frame_->BtnUndo->Enabled) << "the newest switch's entry is not listed";
    EXPECT_EQ(frame_->BtnUndo->Caption(), none);
    append(L"Gone", true);
    frame_->Menu->OnPopup();
    EXPECT_TRUE(frame_->BtnUndo->Enabled);
    const std::wstring named = frame_->BtnUndo->Caption();
    EXPECT_NE(named.find(L"Caption On"), std::wstring::npos) << testing::PrintToString(named);
    EXPECT_NE(named, none);
    DeleteFileW(history.c_str());
}

// The tip tells each row's cost at the last sign-in; the sort by it is the user's choice, holds
// through a reload, and a second choice puts the catalogue's order back.
TEST_F(AutorunFrameTest, TheTipGradesEachRowAndTheUserMaySortByIt)
{
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Added", L"C:\\Tools\\" + tag_ + L"cheap.exe");
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone", L"C:\\Tools\\" + tag_ + L"costly.exe");
    test::SignInRecords records;
    records.Write(1, {{L"C:\\Tools\\" + tag_ + L"cheap.exe", 10, 4, L"20000", L"1000"},
                      {L"C:\\Tools\\" + tag_ + L"costly.exe", 11, 4, L"1400000", L"12582912"}});
    frame_->LoadAutorun();
    const auto rowsInOrder = [&] {
        std::vector<std::wstring> names;
        for (int row = 0; row < frame_->ListAutorun->RowCount(); ++row) {
            const std::wstring& target = frame_->ListAutorun->RowRecord(row)->Target;
            if (target.find(tag_) != std::wstring::npos) names.push_back(target.substr(target.rfind(tag_) + tag_.size()));
        }
        return names;
    };
    const std::vector<std::wstring> catalogueOrder = rowsInOrder();
    ASSERT_EQ(catalogueOrder.size(), 3u);
    const auto item = [&](const wchar_t* name) { return frame_->ListAutorun->RowRecord(RowOf(name)); };
    for (int i = 0; i < 2000 && !(frame_->KnownFacts(*item(L"Gone")) && frame_->KnownFacts(*item(L"On"))); ++i)
        PumpMessages();
    const std::wstring costly = frame_->RowHint(*item(L"Gone"));
    EXPECT_NE(costly.find(Translate(L"\uB192\uC74C")), std::wstring::npos) << testing::PrintToString(costly);  // 높음
    EXPECT_NE(costly.find(L"CPU 1.4 s"), std::wstring::npos);
    EXPECT_NE(costly.find(L"12 MB"), std::wstring::npos);
    EXPECT_NE(frame_->RowHint(*item(L"Added")).find(Translate(L"\uB0AE\uC74C")), std::wstring::npos);  // 낮음
    const std::wstring unmeasured = frame_->RowHint(*item(L"On"));
    EXPECT_NE(unmeasured.find(Translate(L"\uCE21\uC815\uB418\uC9C0 \uC54A\uC74C")), std::wstring::npos)  // 측정되지 않음
        << testing::PrintToString(unmeasured);

    frame_->Menu->OnPopup();
    EXPECT_FALSE(frame_->BtnSortImpact->Checked);
    frame_->BtnSortImpact->OnClick();
    EXPECT_EQ(rowsInOrder(), (std::vector<std::wstring>{L"Gone", L"Added", L"On"}));
    EXPECT_EQ(frame_->ListAutorun->RowRecord(RowOf(L"Gone")), item(L"Gone")) << "the index follows the rows";
    frame_->Menu->OnPopup();
    EXPECT_TRUE(frame_->BtnSortImpact->Checked);
    frame_->ReloadAutorun();
    EXPECT_EQ(rowsInOrder(), (std::vector<std::wstring>{L"Gone", L"Added", L"On"})) << "the order holds";
    frame_->BtnSortImpact->OnClick();
    EXPECT_EQ(rowsInOrder(), catalogueOrder);
}

// The order by impact needs only the record of the last sign-in: chosen before the rest of the
// facts have come, it is right as soon as the impacts are.
TEST_F(AutorunFrameTest, TheOrderByImpactChosenAtOnceFollowsTheImpactsAsTheyCome)
{
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Added", L"C:\\Tools\\" + tag_ + L"cheap.exe");
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone", L"C:\\Tools\\" + tag_ + L"costly.exe");
    test::SignInRecords records;
    records.Write(1, {{L"C:\\Tools\\" + tag_ + L"cheap.exe", 10, 4, L"20000", L"1000"},
                      {L"C:\\Tools\\" + tag_ + L"costly.exe", 11, 4, L"1400000", L"12582912"}});
    // Every file's facts wait behind this one.
    const HangingLook hanging(tag_ + L"cheap.exe");
    frame_->LoadAutorun();
    frame_->BtnSortImpact->OnClick();
    const auto ours = [&] {
        std::vector<std::wstring> names;
        for (int row = 0; row < frame_->ListAutorun->RowCount(); ++row) {
            const std::wstring& target = frame_->ListAutorun->RowRecord(row)->Target;
            if (target.find(tag_) != std::wstring::npos) names.push_back(target.substr(target.rfind(tag_) + tag_.size()));
        }
        return names;
    };
    const std::vector<std::wstring> byImpact{L"Gone", L"Added", L"On"};
    for (int i = 0; i < 2000 && ours() != byImpact; ++i) PumpMessages();
    EXPECT_EQ(ours(), byImpact);
    EXPECT_EQ(frame_->KnownFacts(*frame_->ListAutorun->RowRecord(RowOf(L"Added"))), nullptr) << "its file still hangs";
    EXPECT_EQ(frame_->ListAutorun->RowRecord(RowOf(L"Gone"))->Target, Target(L"Gone")) << "the index follows the rows";
}

TEST_F(AutorunFrameTest, RowsAre24PixelsAt96DpiScaledAndTheKindColumnIsConsolas)
{
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const auto rowHeight = [&] {
        RECT rect{};
        ListView_GetItemRect(list.Handle(), 0, &rect, LVIR_BOUNDS);
        return rect.bottom - rect.top;
    };
    ASSERT_GT(list.RowCount(), 0);
    EXPECT_EQ(rowHeight(), 24);
    const TAutorunItem& item = *list.RowRecord(0);
    EXPECT_EQ(list.OnDrawText(item, 0), nullptr);
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(list.OnDrawText(item, 1), sizeof font, &font), 0);
    EXPECT_STREQ(font.lfFaceName, L"Consolas");

    RECT window{};
    GetWindowRect(form_->Handle(), &window);
    SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&window));
    PumpMessages();
    EXPECT_EQ(rowHeight(), 36);
    LOGFONTW listFont{};
    GetObjectW(list.Font(), sizeof listFont, &listFont);
    ASSERT_NE(GetObjectW(list.OnDrawText(item, 1), sizeof font, &font), 0);
    EXPECT_EQ(font.lfHeight, listFont.lfHeight);
}

TEST_F(AutorunFrameTest, AnEntryThatLeavesTheCatalogueLosesItsRow)
{
    frame_->LoadAutorun();
    ASSERT_GE(RowOf(L"On"), 0);
    test::DeleteValue(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"On");
    frame_->LoadAutorun();
    EXPECT_EQ(RowOf(L"On"), -1);
    EXPECT_EQ(ScanFor(L"On"), -1);
}

TEST_F(AutorunFrameTest, SavedFileListsTheWholeCatalogueIncludingHiddenEntries)
{
    frame_->LoadAutorun();
    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + tag_ + L".lnk";
    frame_->SaveList(path);
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    DeleteFileW(path.c_str());
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const std::string tag(tag_.begin(), tag_.end());
    const std::string lines = "\r\n" + bytes.substr(3);  // every line now starts after a CR LF
    for (const char* name : {"On", "Off", "White"}) {
        const std::string line = "\r\nHKCU|" + tag + name + "|HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" +
                                 tag + name + "\r\n";
        EXPECT_NE(lines.find(line), std::string::npos) << name;
    }
    // A folder where the file should go cannot be written.
    EXPECT_THROW(frame_->SaveList(folder), Win32Error);
}

// A double click on a row opens its page; on empty space below the rows, the page of the row the
// user chose, but not of the row a load focused by itself.
TEST_F(AutorunFrameTest, ADoubleClickOpensTheEntryPageOfTheRowTheUserChose)
{
    std::wstring opened;
    frame_->OpenAddress = [&](std::wstring_view address) { opened = address; };
    frame_->ListAutorunDblClick();
    EXPECT_TRUE(opened.empty());
    TAutorunList catalogue;
    for (const wchar_t* name : {L"On", L"White"}) {
        auto entry = std::make_unique<TAutorunInfo>(test::Entry(L"HKCU", Target(name)));
        entry->Caption = tag_ + name;
        entry->Enabled = true;
        catalogue.push_back(std::move(entry));
    }
    nameWhite_.Clear();
    frame_->MergeAutorun(std::move(catalogue));
    PumpMessages();
    auto& list = *frame_->ListAutorun;
    ASSERT_EQ(list.RowCount(), 2);
    const auto centre = [&](int row) {
        RECT place{};
        ListView_GetItemRect(list.Handle(), row, &place, LVIR_LABEL);
        return MAKELPARAM(place.left + 4, (place.top + place.bottom) / 2);
    };
    const auto click = [&](LPARAM at, UINT down) {
        SendMessageW(list.Handle(), down, MK_LBUTTON, at);
        SendMessageW(list.Handle(), WM_LBUTTONUP, 0, at);
        PumpMessages();
    };
    RECT last{};
    ListView_GetItemRect(list.Handle(), 1, &last, LVIR_BOUNDS);
    const LPARAM below = MAKELPARAM(last.left + 4, last.bottom + 30);
    const std::wstring page = L"https://www.tessarin.example/entry/hkcu/" + AsciiLower(tag_);

    EXPECT_EQ(list.FocusedRow(), 0);
    click(below, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(opened.empty()) << "the load focused the first row, the user did not";
    click(centre(1), WM_LBUTTONDOWN);
    click(below, WM_LBUTTONDBLCLK);
    EXPECT_EQ(opened, page + L"white");
    // A double click as the mouse makes it: down and up, then the second press.
    click(centre(0), WM_LBUTTONDOWN);
    click(centre(0), WM_LBUTTONDBLCLK);
    EXPECT_EQ(opened, page + L"on");
    // Enter, as the window's message loop hands it on, opens the focused row's page as well.
    const auto enter = [&] {
        MSG key{};
        key.hwnd = list.Handle();
        key.message = WM_KEYDOWN;
        key.wParam = VK_RETURN;
        key.lParam = 1;
        ProcessMessage(key);
        PumpMessages();
    };
    opened.clear();
    enter();
    EXPECT_EQ(opened, page + L"on");

    // A build without entry pages searches the web for the entry instead: the row's name here,
    // where no program is known.
    frame_->EntryHost.clear();
    const std::wstring search = SearchAddress(kSearchUrl, tag_ + L"On");
    EXPECT_TRUE(search.starts_with(L"https://")) << EncodeUtf8(search);
    click(centre(0), WM_LBUTTONDBLCLK);
    EXPECT_EQ(opened, search);
    opened.clear();
    enter();
    EXPECT_EQ(opened, search);
}

// A row drawn in bold: its font for the column is the list's own made bold.
bool IsBold(TListView<TAutorunItem>& list, const TAutorunItem& item, int column)
{
    LOGFONTW font{};
    const HFONT drawn = list.OnDrawText(item, column);
    EXPECT_NE(GetObjectW(drawn ? drawn : list.Font(), sizeof font, &font), 0);
    return font.lfWeight >= FW_BOLD;
}

// The targets of the rows in bold, both columns checked.
std::set<std::wstring> BoldRows(TListView<TAutorunItem>& list)
{
    std::set<std::wstring> bold;
    for (int row = 0; row < list.RowCount(); ++row) {
        const TAutorunItem& item = *list.RowRecord(row);
        EXPECT_EQ(IsBold(list, item, 0), IsBold(list, item, 1)) << testing::PrintToString(item.Target);
        LOGFONTW kind{};
        GetObjectW(list.OnDrawText(item, 1), sizeof kind, &kind);
        EXPECT_STREQ(kind.lfFaceName, L"Consolas");
        if (IsBold(list, item, 0)) bold.insert(item.Target);
    }
    return bold;
}

// The tip the list shows for a row, asked as the list itself asks.
std::wstring TipOf(TListView<TAutorunItem>& list, int row)
{
    wchar_t text[INFOTIPSIZE] = L"before";
    NMLVGETINFOTIPW tip{};
    tip.hdr.hwndFrom = list.Handle();
    tip.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list.Handle()));
    tip.hdr.code = LVN_GETINFOTIPW;
    tip.pszText = text;
    tip.cchTextMax = INFOTIPSIZE;
    tip.iItem = row;
    SendMessageW(GetParent(list.Handle()), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
    return text;
}

// What follows the date in the tip of a row new since the previous run.
std::wstring NewSinceWords()
{
    const std::wstring line = Translate(L"%1 \uC774\uD6C4 \uC0C8\uB85C \uCD94\uAC00\uB428");  // %1 이후 새로 추가됨
    return line.substr(line.find(L"%1") + 2);
}

std::optional<SeenCatalogue> ReadSeen(const std::wstring& path)
{
    try {
        return ParseSeenCatalogue(ReadFileBytes(path, 1 << 26));
    } catch (const Win32Error&) {
        return std::nullopt;
    }
}

bool Holds(const SeenCatalogue& seen, const std::wstring& from, const std::wstring& target, const std::wstring& rawData)
{
    return std::find(seen.Entries.begin(), seen.Entries.end(), SeenEntry{from, target, rawData}) != seen.Entries.end();
}

TEST_F(AutorunFrameTest, EntriesNewSinceThePreviousRunAreBoldForTheWholeRunWithTheDateInTheirTip)
{
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring seen = std::wstring(temp) + tag_ + L"-seen.json";
    const std::wstring startup = GetKnownFolder(CSIDL_STARTUP) + L"\\" + tag_ + L".lnk";
    struct Cleanup {
        std::wstring seen, startup;
        ~Cleanup()
        {
            DeleteFileW(seen.c_str());
            DeleteFileW(startup.c_str());
        }
    } cleanup{seen, startup};
    DeleteFileW(seen.c_str());
    const auto list = [&]() -> TListView<TAutorunItem>& { return *frame_->ListAutorun; };
    // A run is a frame that remembers the file from its start; the file is read once it has ended,
    // when its last write is done.
    const auto endRun = [&] {
        form_.reset();
        frame_ = nullptr;
    };
    const auto startRun = [&] {
        form_ = std::make_unique<TForm>(nullptr, L"Form", 412, 382);
        frame_ = &TComponent::Create<TFrmAutorun>(*form_, form_.get());
        frame_->SetFileWhite(&fileWhite_);
        frame_->SetNameWhite(&nameWhite_);
        frame_->SetNameBlack(&nameBlack_);
        frame_->RememberSeen(seen);
        form_->Show();
        PumpMessages();
    };

    // The first run marks nothing, and leaves the whole catalogue with its time.
    startRun();
    frame_->LoadAutorun();
    ASSERT_GE(RowOf(L"On"), 0);
    EXPECT_EQ(BoldRows(list()), std::set<std::wstring>{});
    EXPECT_EQ(TipOf(list(), RowOf(L"On")).find(NewSinceWords()), std::wstring::npos);
    endRun();
    const auto first = ReadSeen(seen);
    ASSERT_TRUE(first);
    for (const auto* name : {L"On", L"Off", L"White"})
        EXPECT_TRUE(Holds(*first, L"HKCU", Target(name), L"C:\\windows\\system32\\notepad.exe /x")) << name;

    // Between the runs a Run value and a startup file are added, and On is switched off.
    AddRun(L"Added", true);
    {
        std::ofstream file(std::filesystem::path(startup), std::ios::binary);
        file << "start";
    }
    test::SetBinary(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + L"On", test::Record(3));

    startRun();
    SendMessageW(frame_->ChkAllList->Handle(), BM_CLICK, 0, 0);  // every entry, switched off ones too
    const std::set<std::wstring> added{Target(L"Added"), startup};
    EXPECT_EQ(BoldRows(list()), added);
    ASSERT_GE(RowOf(L"On"), 0);
    EXPECT_FALSE(list().RowRecord(RowOf(L"On"))->Enabled) << "shown switched off, and not new";
    const std::wstring tip = TipOf(list(), RowOf(L"Added"));
    const std::wstring date = LocalDateText(first->Time);
    std::wstring expected = Translate(L"%1 \uC774\uD6C4 \uC0C8\uB85C \uCD94\uAC00\uB428");  // %1 이후 새로 추가됨
    expected.replace(expected.find(L"%1"), 2, date);
    // The entry's facts may have come in already; the date is the tip's last line.
    EXPECT_TRUE(tip.ends_with(expected)) << testing::PrintToString(tip);
    EXPECT_NE(tip.find(date), std::wstring::npos);
    EXPECT_EQ(tip, frame_->RowHint(*list().RowRecord(frame_->FindAutorunNode(startup, L"FILE"))));
    EXPECT_EQ(TipOf(list(), RowOf(L"On")).find(NewSinceWords()), std::wstring::npos);

    // Reloads keep the marks of the run, though the file now holds the added entries.
    frame_->ListAutorunKeyDown(VK_F5, 0);
    EXPECT_EQ(BoldRows(list()), added);
    endRun();
    const auto second = ReadSeen(seen);
    ASSERT_TRUE(second);
    EXPECT_TRUE(Holds(*second, L"HKCU", Target(L"Added"), L"C:\\windows\\system32\\notepad.exe /x"));
    EXPECT_TRUE(Holds(*second, L"FILE", startup, L""));

    // A damaged file is no previous run: the list loads as always and the file is made whole.
    ASSERT_NO_THROW(WriteFileBytes(seen, "{\"Time\": \"2024-05-01T1"));
    startRun();
    frame_->LoadAutorun();
    EXPECT_GE(RowOf(L"Added"), 0);
    EXPECT_GT(list().RowCount(), 0);
    EXPECT_EQ(BoldRows(list()), std::set<std::wstring>{});
    endRun();
    const auto healed = ReadSeen(seen);
    ASSERT_TRUE(healed);
    EXPECT_TRUE(Holds(*healed, L"FILE", startup, L""));
}

TEST_F(AutorunFrameTest, ApprovalsThatCannotBeReadOrWrittenLeaveTheTruthOnScreen)
{
    std::vector<std::string> reported;
    SetErrorReporter([&](const std::exception& error) { reported.push_back(error.what()); });
    // Switches one entry through the button; answers whether its row shows it on afterwards.
    const auto switchRow = [&](const std::wstring& name) {
        const int row = RowOf(name);
        frame_->ListAutorun->SelectRow(row);
        frame_->ListAutorunClick();
        SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
        const TAutorunItem* item = ItemOf(name);
        EXPECT_NE(item, nullptr) << "the row stays";
        return item && item->Enabled;
    };
    const auto approval = [&](const std::wstring& name) {
        test::Bytes record;
        return test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + name, record) ? record.at(0) : 0;
    };
    {
        // Readable, not writable: the entry shows its state and a switch changes nothing.
        const test::RefusingKey approvals(test::kApprovedRunPath, KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
        ASSERT_TRUE(approvals.Applied());
        frame_->LoadAutorun();
        ASSERT_GE(RowOf(L"On"), 0);
        EXPECT_EQ(RowOf(L"Off"), -1);
        EXPECT_TRUE(switchRow(L"On"));
        EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(kOff));
        EXPECT_FALSE(frame_->BtnAutorun->Down());
        EXPECT_EQ(approval(L"On"), 2);
    }
    {
        // Neither readable nor writable: the switched-off entry shows the default, on, and stays so.
        const test::RefusingKey approvals(test::kApprovedRunPath, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
        ASSERT_TRUE(approvals.Applied());
        EXPECT_EQ(approval(L"Off"), 0);  // this test cannot read it either
        frame_->LoadAutorun();
        ASSERT_GE(RowOf(L"Off"), 0);
        EXPECT_TRUE(frame_->ListAutorun->RowRecord(RowOf(L"Off"))->Enabled);
        EXPECT_TRUE(switchRow(L"Off"));
        EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(kOff));
        EXPECT_FALSE(frame_->BtnAutorun->Down());
    }
    // Readable again: the record underneath was never changed.
    EXPECT_EQ(approval(L"Off"), 3);
    frame_->LoadAutorun();
    EXPECT_FALSE(frame_->ListAutorun->RowRecord(RowOf(L"Off"))->Enabled);
    {
        // A Run key that cannot be read lists none of its values; the other sources still load.
        const test::RefusingKey run(test::kRunPath, KEY_QUERY_VALUE);
        ASSERT_TRUE(run.Applied());
        frame_->ListAutorunKeyDown(VK_F5, 0);
        EXPECT_EQ(RowOf(L"On"), -1);
        EXPECT_GT(frame_->ListAutorun->RowCount(), 0);
    }
    SetErrorReporter({});
    // The refusals are failures the list absorbs: nothing reaches the error reporting.
    EXPECT_TRUE(reported.empty());
}

TEST_F(AutorunFrameTest, KeysThatRefuseOnlyNotificationsAreStillReadWithTheirStates)
{
    // KEY_READ holds KEY_NOTIFY, so it is refused; querying values is still allowed.
    const test::RefusingKey run(test::kRunPath, KEY_NOTIFY);
    const test::RefusingKey approvals(test::kApprovedRunPath, KEY_NOTIFY);
    ASSERT_TRUE(run.Applied());
    ASSERT_TRUE(approvals.Applied());
    for (const auto* path : {test::kRunPath, test::kApprovedRunPath}) {
        HKEY opened = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ | KEY_WOW64_64KEY, &opened), ERROR_ACCESS_DENIED);
        if (opened) RegCloseKey(opened);
    }
    SendMessageW(frame_->ChkAllList->Handle(), BM_CLICK, 0, 0);
    ASSERT_GE(RowOf(L"On"), 0);
    ASSERT_GE(RowOf(L"Off"), 0);
    EXPECT_TRUE(frame_->ListAutorun->RowRecord(RowOf(L"On"))->Enabled);
    EXPECT_FALSE(frame_->ListAutorun->RowRecord(RowOf(L"Off"))->Enabled);
    EXPECT_EQ(RowOf(L"White"), -1);
}

// Rows of seeded entries that are missing although switched on, or there although switched off;
// the first such entry goes to the test's output.
int WrongRows(const TFrmAutorun& frame, const test::SeededCatalogue& seeded, int runValues, int files, int services)
{
    int wrong = 0;
    const auto check = [&](const std::wstring& target, std::wstring_view from, bool on) {
        if ((frame.FindAutorunNode(target, from) >= 0) == on) return;
        if (wrong++ == 0) ADD_FAILURE() << "first wrong row: " << testing::PrintToString(target);
    };
    for (int i = 0; i < runValues; ++i) check(seeded.RunTarget(i), L"HKCU", seeded.SeededOn(i));
    for (int i = 0; i < files; ++i) check(seeded.FilePath(i), L"FILE", seeded.SeededOn(i));
    for (int i = 0; i < services; ++i) check(seeded.ServiceName(i), L"SERV", seeded.SeededOn(i));
    return wrong;
}

TEST_F(AutorunFrameTest, TenThousandRunValuesAThousandFilesAndThreeHundredServicesLoadSwitchReloadAndSave)
{
    constexpr int kRunValues = 10000;
    constexpr int kFiles = 1000;
    constexpr int kServices = 300;
    const int shownSeeded = (kRunValues + kFiles + kServices) * 9 / 10;
    // Other tests add and remove entries of their own meanwhile: only this test's rows are counted.
    const auto taggedRows = [&] {
        int count = 0;
        for (int row = 0; row < frame_->ListAutorun->RowCount(); ++row) {
            if (frame_->ListAutorun->RowRecord(row)->Target.find(tag_) != std::wstring::npos) ++count;
        }
        return count;
    };
    frame_->LoadAutorun();
    const int before = taggedRows();
    const auto seededRows = [&] { return taggedRows() - before; };

    ULONGLONG start = GetTickCount64();
    std::optional<test::SeededCatalogue> seededEntries;
    const auto& seeded = seededEntries.emplace(tag_, kRunValues, kFiles, kServices);
    seeded.Seed();
    ASSERT_FALSE(HasFatalFailure());
    std::printf("seeding: %llu ms\n", GetTickCount64() - start);

    auto& list = *frame_->ListAutorun;
    start = GetTickCount64();
    frame_->ListAutorunKeyDown(VK_F5, 0);
    std::printf("first load: %llu ms, %d rows\n", GetTickCount64() - start, list.RowCount());
    EXPECT_EQ(seededRows(), shownSeeded);
    EXPECT_EQ(WrongRows(*frame_, seeded, kRunValues, kFiles, kServices), 0);
    const auto expectRow = [&](const std::wstring& target, const wchar_t* from, const std::wstring& name) {
        const int row = frame_->FindAutorunNode(target, from);
        ASSERT_GE(row, 0) << testing::PrintToString(target);
        const TAutorunItem& item = *list.RowRecord(row);
        EXPECT_EQ(item.FileName, name);
        EXPECT_EQ(item.Target, target);
        EXPECT_EQ(item.From, from);
        EXPECT_TRUE(item.Enabled);
    };
    expectRow(seeded.RunTarget(9999), L"HKCU", seeded.RunName(9999));
    expectRow(seeded.FilePath(1), L"FILE", tag_ + L"File00001");
    expectRow(seeded.ServiceName(299), L"SERV", seeded.ServiceCaption(299));

    // Off and on again, through the button: the truth in the registry, the row in its place.
    const auto switchAndCheck = [&](const std::wstring& target, const wchar_t* from, const wchar_t* approvedKey,
                                    const std::wstring& approvedName) {
        const int row = frame_->FindAutorunNode(target, from);
        ASSERT_GE(row, 0);
        list.SelectRow(row);
        frame_->ListAutorunClick();
        for (const bool on : {false, true}) {
            const ULONGLONG switchStart = GetTickCount64();
            SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
            std::printf("switch %ls %s: %llu ms\n", from, on ? "on" : "off", GetTickCount64() - switchStart);
            test::Bytes record;
            ASSERT_TRUE(test::GetValue(HKEY_CURRENT_USER, approvedKey, approvedName, record));
            EXPECT_EQ(record.at(0), on ? 2 : 3);
            // The row keeps its entry and the selection; other tests' entries may leave before it.
            const int now = frame_->FindAutorunNode(target, from);
            ASSERT_GE(now, 0);
            EXPECT_EQ(list.FirstSelectedRow(), now);
            EXPECT_EQ(list.RowRecord(now)->Enabled, on);
            EXPECT_EQ(frame_->BtnAutorun->Caption(), Translate(on ? kOff : kOn));
        }
    };
    switchAndCheck(seeded.RunTarget(4321), L"HKCU", test::kApprovedRunPath, seeded.RunName(4321));
    switchAndCheck(seeded.FilePath(321), L"FILE", test::kApprovedFolderPath, seeded.FileName(321));

    start = GetTickCount64();
    frame_->ListAutorunKeyDown(VK_F5, 0);
    std::printf("reload: %llu ms\n", GetTickCount64() - start);
    EXPECT_EQ(seededRows(), shownSeeded);
    EXPECT_EQ(WrongRows(*frame_, seeded, kRunValues, kFiles, kServices), 0);

    // The saved list holds every entry of the catalogue, switched off or not, one line each.
    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + tag_ + L".txt";
    start = GetTickCount64();
    frame_->SaveList(path);
    std::printf("save: %llu ms\n", GetTickCount64() - start);
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    DeleteFileW(path.c_str());
    ASSERT_GE(bytes.size(), 3u);
    std::set<std::wstring> lines;
    std::size_t count = 0;
    for (std::size_t at = 3; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.insert(DecodeUtf8(bytes.substr(at, end - at)));
        ++count;
        at = end + 2;
    }
    EXPECT_EQ(count, frame_->ListAutoObj().size());
    int missing = 0;
    for (int i = 0; i < kRunValues; ++i)
        missing += !lines.count(L"HKCU|" + seeded.RunName(i) + L"|" + seeded.RunTarget(i));
    for (int i = 0; i < kFiles; ++i)
        missing += !lines.count(L"FILE|" + seeded.FileName(i).substr(0, seeded.FileName(i).size() - 4) + L"|" +
                                seeded.FilePath(i));
    for (int i = 0; i < kServices; ++i)
        missing += !lines.count(L"SERV|" + seeded.ServiceCaption(i) + L"|" + seeded.ServiceName(i));
    EXPECT_EQ(missing, 0);

    start = GetTickCount64();
    seededEntries.reset();
    std::printf("removing the seeded entries: %llu ms\n", GetTickCount64() - start);
}

// The phrases of the shipped program in English, for the length of a test.
class EnglishPhrases {
public:
    EnglishPhrases()
    {
        SetPhrases(LoadPhraseTable(ProgramModule().get()));
        SetCurrentLanguage(L"en");
    }
    ~EnglishPhrases()
    {
        SetPhrases({});
        SetCurrentLanguage({});
    }
};

TEST_F(AutorunFrameTest, FactsComeInAfterTheRowsAndTheMenuLeadsToTheEntrysSource)
{
    const EnglishPhrases english;
    const std::wstring gone = L"C:\\Gone" + tag_ + L"\\gone.exe";
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone", L"\"" + gone + L"\" /q");
    std::vector<ProgramStart> started;
    frame_->StartTool = [&](const ProgramStart& start) {
        started.push_back(start);
        return true;
    };
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const int goneRow = RowOf(L"Gone");
    const int onRow = RowOf(L"On");
    ASSERT_GE(goneRow, 0);
    ASSERT_GE(onRow, 0);
    const auto known = [&](int row) { return frame_->KnownFacts(*list.RowRecord(row)) != nullptr; };
    for (int i = 0; i < 2000 && !(known(goneRow) && known(onRow)); ++i) PumpMessages();
    ASSERT_TRUE(known(goneRow) && known(onRow));

    // Command, file, maker (none here) and what is known of the signature, one line each.
    EXPECT_EQ(TipOf(list, goneRow), L"\"" + gone + L"\" /q\r\n" + gone + L"\r\nFile not found");
    const std::wstring onTip = TipOf(list, onRow);
    EXPECT_TRUE(onTip.starts_with(L"C:\\windows\\system32\\notepad.exe /x\r\nC:\\windows\\system32\\notepad.exe\r\n"))
        << testing::PrintToString(onTip);
    EXPECT_TRUE(onTip.ends_with(L"\r\nNot signed")) << testing::PrintToString(onTip);
    EXPECT_TRUE(list.OnGetWarning(*list.RowRecord(goneRow)));
    EXPECT_FALSE(list.OnGetWarning(*list.RowRecord(onRow)));

    // A Run value's menu: its file's nearest folder, the registry editor, a copy; no console.
    list.SelectRow(goneRow);
    frame_->Menu->OnPopup();
    EXPECT_TRUE(frame_->BtnFileLocation->Enabled);
    EXPECT_TRUE(frame_->BtnRegistry->Enabled);
    EXPECT_FALSE(frame_->BtnServices->Enabled);
    EXPECT_FALSE(frame_->BtnTasks->Enabled);
    EXPECT_TRUE(frame_->BtnCopy->Enabled);
    // The captions are the phrase table's.
    const std::pair<TMenuItem*, std::wstring> captions[] = {{frame_->BtnFileLocation, L"Open file location"},
                                                            {frame_->BtnRegistry, L"Open in Registry Editor"},
                                                            {frame_->BtnServices, L"Open Services"},
                                                            {frame_->BtnTasks, L"Open Task Scheduler"},
                                                            {frame_->BtnCopy, L"Copy"}};
    for (const auto& [item, english] : captions) EXPECT_EQ(Translate(item->Caption()), english);
    frame_->BtnFileLocation->OnClick();
    // The nearest folder is looked for off the window's thread.
    for (int i = 0; i < 2000 && started.empty(); ++i) PumpMessages();
    frame_->BtnRegistry->OnClick();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], (ProgramStart{L"explorer.exe", L"\"C:\\\""}));
    EXPECT_EQ(started[1], (ProgramStart{L"regedit.exe", L"-m"}));
    const wchar_t regedit[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, regedit, L"LastKey", L""),
              L"Computer\\HKEY_CURRENT_USER\\" + std::wstring(test::kRunPath));
    TReg::DeleteValue(HKEY_CURRENT_USER, regedit, L"LastKey");

    frame_->BtnCopy->OnClick();
    EXPECT_EQ(test::ClipboardText(), L"Source: HKCU\r\nName: " + tag_ + L"Gone\r\nTarget: " + Target(L"Gone") + L"\r\nCommand: \"" + gone +
                          L"\" /q\r\nFile: " + gone + L"\r\n");

    // A service's menu opens the services console and nothing of the registry.
    int serviceRow = -1;
    for (int row = 0; row < list.RowCount() && serviceRow < 0; ++row)
        if (list.RowRecord(row)->From == L"SERV") serviceRow = row;
    ASSERT_GE(serviceRow, 0) << "Wine has services that start automatically";
    list.SelectRow(serviceRow);
    frame_->Menu->OnPopup();
    EXPECT_FALSE(frame_->BtnRegistry->Enabled);
    EXPECT_TRUE(frame_->BtnServices->Enabled);
    EXPECT_FALSE(frame_->BtnTasks->Enabled);
    frame_->BtnServices->OnClick();
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[2], (ProgramStart{L"services.msc", L""}));
    EXPECT_FALSE(frame_->BtnStartupApps->Enabled);
}

// A packaged app's startup task: its publisher as the package names it, and a menu that leads to
// Settings' startup apps, not to the registry or a console.
TEST_F(AutorunFrameTest, APackagedAppsRowNamesItsPublisherAndOpensStartupAppsSettings)
{
    const EnglishPhrases english;
    const test::SeededPackage package(tag_ + L"Pkg", L"1.0.0.0",
                                      test::ManifestXml(EncodeUtf8(tag_ + L"Pkg"), test::StartupTaskXml("Tray", true, "Tray")));
    std::vector<std::wstring> opened;
    frame_->OpenAddress = [&](std::wstring_view address) { opened.emplace_back(address); };
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const int row = frame_->FindAutorunNode(package.Target(L"Tray"), L"APPX");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.RowRecord(row)->FileName, L"Tray");
    EXPECT_EQ(list.RowRecord(row)->Icon, 3) << "the gears while its program cannot be found";
    for (int i = 0; i < 2000 && !frame_->KnownFacts(*list.RowRecord(row)); ++i) PumpMessages();
    ASSERT_NE(frame_->KnownFacts(*list.RowRecord(row)), nullptr);
    const std::wstring program = package.Folder() + L"\\app\\main.exe";
    EXPECT_EQ(TipOf(list, row), program + L"\r\nSeeded Publisher & Sons\r\nFile not found");

    list.SelectRow(row);
    frame_->Menu->OnPopup();
    EXPECT_TRUE(frame_->BtnStartupApps->Enabled);
    EXPECT_FALSE(frame_->BtnRegistry->Enabled);
    EXPECT_FALSE(frame_->BtnServices->Enabled);
    EXPECT_FALSE(frame_->BtnTasks->Enabled);
    EXPECT_EQ(Translate(frame_->BtnStartupApps->Caption()), L"Open Startup apps settings");
    frame_->BtnStartupApps->OnClick();
    EXPECT_EQ(opened, std::vector<std::wstring>{L"ms-settings:startupapps"});
}

// The menu's undo switches back the switch it named when it opened, though another program
// switched meanwhile; the undo names it in the history. A history that cannot be read greys the
// item and says so.
TEST_F(AutorunFrameTest, TheUndoItemSwitchesBackTheSwitchItNamed)
{
    const EnglishPhrases english;
    const std::wstring history = FreshHistory();
    const auto switchedOff = [&](const std::wstring& name) {
        test::SetBinary(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + name, test::Record(3));
        ASSERT_TRUE(AppendHistory(history, {CurrentUtcTime(), L"cli", L"HKCU", Target(name), tag_ + name, true, false,
                                            false, false}));
    };
    const auto state = [&](const std::wstring& name) {
        test::Bytes record;
        return test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + name, record) ? record.at(0) : -1;
    };
    switchedOff(L"On");
    frame_->LoadAutorun();
    frame_->Menu->OnPopup();
    ASSERT_TRUE(frame_->BtnUndo->Enabled);
    EXPECT_EQ(frame_->BtnUndo->Caption(), L"Undo: " + tag_ + L"On off");
    switchedOff(L"White");  // by the companion, while the menu is open
    frame_->BtnUndo->OnClick();
    EXPECT_EQ(state(L"On"), 2);
    EXPECT_EQ(state(L"White"), 3);
    const auto records = ReadHistory(history);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[2].Undo);
    EXPECT_EQ(records[2].Target, Target(L"On"));
    EXPECT_EQ(records[2].Undoes, ReferenceTo(records[0]));

    // The item again: the newest switch not undone, White's.
    frame_->Menu->OnPopup();
    EXPECT_EQ(frame_->BtnUndo->Caption(), L"Undo: " + tag_ + L"White off");
    ASSERT_TRUE(DeleteFileW(history.c_str()));
    // The load's lookup may still hold the file it was reading: it is gone once that ends.
    bool made = false;
    WaitUntil([&] { return made = made || CreateDirectoryW(history.c_str(), nullptr) != FALSE; });
    ASSERT_TRUE(made);
    frame_->Menu->OnPopup();
    EXPECT_FALSE(frame_->BtnUndo->Enabled);
    EXPECT_EQ(frame_->BtnUndo->Caption(), L"Undo: the history cannot be read");
    RemoveDirectoryW(history.c_str());
}

// "Search online" on any row asks the web search for the row's program and, once its facts have
// come, what the program says of itself.
TEST_F(AutorunFrameTest, SearchOnlineAsksForTheProgramAndItsDescription)
{
    const EnglishPhrases english;
    // Described as "Startup fixture" by "Tessarin Fixtures".
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Described", L"\"" + test::UnsignedProgram() + L"\" --tray");
    std::vector<std::wstring> opened;
    frame_->OpenAddress = [&](std::wstring_view address) { opened.emplace_back(address); };
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const int row = frame_->FindAutorunNode(Target(L"Described"), L"HKCU");
    ASSERT_GE(row, 0);
    for (int i = 0; i < 2000 && !frame_->KnownFacts(*list.RowRecord(row)); ++i) PumpMessages();
    list.SelectRow(row);
    frame_->Menu->OnPopup();
    EXPECT_TRUE(frame_->BtnSearch->Enabled);
    EXPECT_EQ(Translate(frame_->BtnSearch->Caption()), L"Search online");
    frame_->BtnSearch->OnClick();
    EXPECT_EQ(opened, std::vector<std::wstring>{SearchAddress(kSearchUrl, L"version_signed.exe Startup fixture")});
    test::DeleteValue(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Described");
}

// The fake task scheduler in the real one's place, and the service manager's delayed automatic
// start kept in a map: Wine lists no tasks, keeps no trigger delay and refuses the delayed start.
// Members of the fixture, so they outlive the frame and the lookups it left running.
class AutorunFrameDelayTest : public AutorunFrameTest {
protected:
    AutorunFrameDelayTest()
    {
        SetTaskSchedulerFactory([this](ITaskService** service) {
            *service = test::NewFakeTaskService(scheduler_);
            return S_OK;
        });
        SetDelayedStartAnswer([this](std::wstring_view name) { return delayed_.contains(std::wstring(name)); });
        SetDelayedStartWriter([this](std::wstring_view name, bool delayed) {
            written_.emplace_back(name, delayed);
            if (delayed) {
                delayed_.insert(std::wstring(name));
            } else {
                delayed_.erase(std::wstring(name));
            }
        });
    }
    ~AutorunFrameDelayTest() override
    {
        SetDelayedStartWriter({});
        SetDelayedStartAnswer({});
        SetTaskSchedulerFactory({});
    }

    // A task of the root folder that starts at sign-in, with this trigger delay.
    void AddTask(const std::wstring& name, const std::wstring& delay, TASK_TRIGGER_TYPE2 trigger = TASK_TRIGGER_LOGON,
                 VARIANT_BOOL enabled = VARIANT_TRUE)
    {
        scheduler_.Tasks.push_back(
            {tag_ + name, enabled, false, {{TASK_ACTION_EXEC, L"C:\\nowhere\\" + tag_ + name + L".exe"}}, L"\\", {trigger}, {delay}});
    }
    std::wstring TaskDelay(const std::wstring& name)
    {
        const auto* task = test::FindFakeTask(scheduler_, L"\\" + tag_ + name);
        return task && !task->TriggerDelays.empty() ? task->TriggerDelays[0] : L"?";
    }

    // Selects the row and opens its menu; false without such a row. Its facts are in first: their
    // lookup reads the tasks on a thread of its own, which the fake scheduler is not made for.
    bool OpenMenuOn(const std::wstring& from, const std::wstring& target)
    {
        const int row = frame_->FindAutorunNode(target, from);
        if (row < 0) return false;
        auto& list = *frame_->ListAutorun;
        for (int i = 0; i < 2000 && !frame_->KnownFacts(*list.RowRecord(row)); ++i) PumpMessages();
        list.SelectRow(row);
        frame_->ListAutorunClick();
        frame_->Menu->OnPopup();
        return true;
    }

    // The row's first column as the list shows it.
    std::wstring ShownName(const std::wstring& from, const std::wstring& target) const
    {
        wchar_t shown[256]{};
        ListView_GetItemText(frame_->ListAutorun->Handle(), frame_->FindAutorunNode(target, from), 0, shown, 256);
        return shown;
    }

    // "Start later"'s choices as the menu shows them: '-' grey, '+' enabled, '*' checked too; the
    // start at sign-in last.
    std::wstring Choices() const
    {
        std::wstring shown;
        for (const TMenuItem* item : frame_->BtnDelays) shown += !item->Enabled ? L'-' : item->Checked ? L'*' : L'+';
        const TMenuItem* atSignIn = frame_->BtnStartAtSignIn;
        return shown + L" " + (!atSignIn->Enabled ? L'-' : atSignIn->Checked ? L'*' : L'+');
    }

    test::FakeScheduler scheduler_;
    std::set<std::wstring> delayed_;                     // the services in delayed automatic start
    std::vector<std::pair<std::wstring, bool>> written_;  // each write of the flag
};

// Presses "Switch back" in the recent changes window once it shows, then closes it.
void CALLBACK SwitchBackAndClose(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND recent = FindWindowW(nullptr, L"Recent changes");
    if (!recent || !IsWindowVisible(recent)) return;
    KillTimer(nullptr, timer);
    for (const HWND child : testing_support::ChildWindows(recent)) {
        wchar_t text[64]{};
        GetWindowTextW(child, text, 64);
        if (std::wstring_view(text) == L"Switch back") SendMessageW(child, BM_CLICK, 0, 0);
    }
    PostMessageW(recent, WM_CLOSE, 0, 0);
}

// "Start later" on each kind of row: open with the delay in force checked where Windows keeps one
// or a task of ours can, else grey and naming the reason, since a menu has no tips. A service
// keeps no number: its one choice says when Windows starts it.
TEST_F(AutorunFrameDelayTest, StartLaterIsGreyWithItsReasonWhereAnEntryCannotWait)
{
    const EnglishPhrases english;
    AddTask(L"Later", L"PT1M");
    AddTask(L"AtBoot", L"", TASK_TRIGGER_BOOT);
    AddTask(L"Daily", L"", TASK_TRIGGER_DAILY);
    AddTask(L"TaskOff", L"PT1M", TASK_TRIGGER_LOGON, VARIANT_FALSE);
    test::SeededCatalogue services(tag_, 0, 0, 3);  // the first starts on demand, the others automatically
    ASSERT_NO_FATAL_FAILURE(services.Seed());
    delayed_.insert(services.ServiceName(2));
    constexpr wchar_t kRunOncePath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    test::SetString(HKEY_CURRENT_USER, kRunOncePath, tag_ + L"Once", L"C:\\windows\\system32\\notepad.exe /once");
    const test::SeededPackage package(tag_ + L"Pkg", L"1.0.0.0",
                                      test::ManifestXml(EncodeUtf8(tag_ + L"Pkg"), test::StartupTaskXml("Tray", true, "Tray")));
    frame_->ChkAllList->SetChecked(true);  // switched-off rows too
    frame_->ReloadAutorun();
    test::DeleteValue(HKEY_CURRENT_USER, kRunOncePath, tag_ + L"Once");

    const std::wstring possible = L"Start later";
    const struct {
        std::wstring From, Target, Caption, Choices = {};
    } rows[] = {
        {L"HKCU", Target(L"On"), possible, L"++++ *"},
        {L"SCHE", L"\\" + tag_ + L"Later", possible, L"+*++ +"},
        {L"SCHE", L"\\" + tag_ + L"AtBoot", possible, L"++++ *"},
        {L"SERV", services.ServiceName(1), possible, L"--+- *"},
        {L"SERV", services.ServiceName(2), possible, L"--*- +"},
        {L"HKCU", Target(L"Off"), L"Start later: the entry is off"},
        {L"SCHE", L"\\" + tag_ + L"TaskOff", L"Start later: the entry is off"},
        {L"SCHE", L"\\" + tag_ + L"Daily", L"Start later: the task starts neither at sign-in nor at boot"},
        {L"SERV", services.ServiceName(0), L"Start later: the service does not start automatically"},
        {L"HKCU", L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\" + tag_ + L"Once",
         L"Start later: this place is only shown"},
        {L"APPX", package.Target(L"Tray"), L"Start later: packaged apps have no delay"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.Target));
        ASSERT_TRUE(OpenMenuOn(row.From, row.Target));
        EXPECT_EQ(frame_->BtnStartLater->Caption(), row.Caption);
        EXPECT_EQ(frame_->BtnStartLater->Enabled, row.Caption == possible);
        if (!row.Choices.empty()) {
            EXPECT_EQ(Choices(), row.Choices);
        }
    }
    ASSERT_TRUE(OpenMenuOn(L"SERV", services.ServiceName(1)));
    EXPECT_EQ(frame_->BtnDelays[2]->Caption(), L"2 minutes (after the automatic services)");
    EXPECT_EQ(frame_->BtnDelays[1]->Caption(), L"1 minute");
    ASSERT_TRUE(OpenMenuOn(L"HKCU", Target(L"On")));
    std::vector<std::wstring> captions;
    for (const TMenuItem* item : frame_->BtnDelays) captions.push_back(item->Caption());
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"30 seconds", L"1 minute", L"2 minutes", L"5 minutes"}));
    EXPECT_EQ(frame_->BtnStartAtSignIn->Caption(), L"Start at sign-in");

    // A delay change is undone only where the entry can have a delay now: not on a task since
    // switched off.
    const std::wstring history = FreshHistory();
    for (const wchar_t* name : {L"Later", L"TaskOff"}) {
        HistoryRecord record{CurrentUtcTime(), L"cli", L"SCHE", L"\\" + tag_ + name, tag_ + name, true, true, true};
        record.Delay = DelayChange{0, 60, 60};
        ASSERT_TRUE(AppendHistory(history, record));
        ASSERT_TRUE(OpenMenuOn(L"SCHE", L"\\" + tag_ + L"Later"));
        EXPECT_EQ(frame_->BtnUndo->Enabled, std::wstring_view(name) == L"Later") << EncodeUtf8(name);
    }

    // Before Windows 10 a Run value switched off is gone: no task of ours can start it later.
    const test::ScopedWindowsVersion windows7(6);
    ASSERT_TRUE(OpenMenuOn(L"HKCU", Target(L"On")));
    EXPECT_FALSE(frame_->BtnStartLater->Enabled);
    EXPECT_EQ(frame_->BtnStartLater->Caption(), L"Start later: needs Windows 10 or later");
}

// A choice is made where Windows keeps the delay and remembered with what is read back; the row
// then shows it, and "Start at sign-in" ends it. Undo sets the delay back, record by record.
TEST_F(AutorunFrameDelayTest, ChoosingADelaySetsItTheRowShowsItAndUndoSetsItBack)
{
    const EnglishPhrases english;
    AddTask(L"Tray", L"");
    const std::wstring history = FreshHistory();
    const std::wstring target = L"\\" + tag_ + L"Tray";
    frame_->LoadAutorun();
    ASSERT_TRUE(OpenMenuOn(L"SCHE", target));
    EXPECT_EQ(Choices(), L"++++ *");
    EXPECT_EQ(ShownName(L"SCHE", target), tag_ + L"Tray");
    frame_->BtnStartAtSignIn->OnClick();
    EXPECT_TRUE(scheduler_.Registrations.empty()) << "the checked choice changes nothing";
    EXPECT_TRUE(ReadHistory(history).empty());

    frame_->BtnDelays[1]->OnClick();  // 1 minute
    EXPECT_EQ(TaskDelay(L"Tray"), L"PT1M");
    const int row = frame_->FindAutorunNode(target, L"SCHE");
    ASSERT_GE(row, 0);
    EXPECT_EQ(frame_->ListAutorun->FirstSelectedRow(), row);
    EXPECT_EQ(ShownName(L"SCHE", target), tag_ + L"Tray (1 min later)");
    EXPECT_TRUE(TipOf(*frame_->ListAutorun, row).starts_with(L"Starts 1 min after sign-in"))
        << testing::PrintToString(TipOf(*frame_->ListAutorun, row));
    ASSERT_TRUE(OpenMenuOn(L"SCHE", target));
    EXPECT_EQ(Choices(), L"+*++ +");

    frame_->BtnStartAtSignIn->OnClick();
    EXPECT_EQ(TaskDelay(L"Tray"), L"");
    EXPECT_EQ(ShownName(L"SCHE", target), tag_ + L"Tray");
    const TAutorunItem* item = frame_->ListAutorun->RowRecord(frame_->FindAutorunNode(target, L"SCHE"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(frame_->RowHint(*item).find(L"Starts"), std::wstring::npos);

    auto records = ReadHistory(history);
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record.Program, L"window");
        EXPECT_EQ(record.From, L"SCHE");
        EXPECT_EQ(record.Target, target);
        EXPECT_TRUE(record.Before && record.Asked && record.After) << "a delay leaves the entry on";
    }
    EXPECT_EQ(records[0].Delay, (DelayChange{0, 60, 60}));
    EXPECT_EQ(records[1].Delay, (DelayChange{60, 0, 0}));

    // The menu names the undo by the delay the change left; Ctrl+Z takes the newest change back,
    // the menu's item the one before.
    ASSERT_TRUE(OpenMenuOn(L"SCHE", target));
    EXPECT_EQ(frame_->BtnUndo->Caption(), L"Undo: " + tag_ + L"Tray at sign-in");
    frame_->Undo();
    EXPECT_EQ(TaskDelay(L"Tray"), L"PT1M");
    ASSERT_TRUE(OpenMenuOn(L"SCHE", target));
    EXPECT_EQ(frame_->BtnUndo->Caption(), L"Undo: " + tag_ + L"Tray 1 min later");
    frame_->BtnUndo->OnClick();
    EXPECT_EQ(TaskDelay(L"Tray"), L"");
    records = ReadHistory(history);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[2].Undo);
    EXPECT_EQ(records[2].Undoes, ReferenceTo(records[1]));
    EXPECT_EQ(records[2].Delay, (DelayChange{0, 60, 60}));
    EXPECT_EQ(records[3].Undoes, ReferenceTo(records[0]));
    EXPECT_EQ(records[3].Delay, (DelayChange{60, 0, 0}));
    ASSERT_TRUE(OpenMenuOn(L"SCHE", target));
    EXPECT_FALSE(frame_->BtnUndo->Enabled) << "every change undone";

    // "Recent changes" lists the newest first, selected: switched back, the delay is 1 minute again.
    SetTimer(nullptr, 0, 50, SwitchBackAndClose);
    frame_->BtnRecent->OnClick();
    EXPECT_EQ(TaskDelay(L"Tray"), L"PT1M");
    records = ReadHistory(history);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_FALSE(records[4].Undo);
    EXPECT_EQ(records[4].Delay, (DelayChange{0, 60, 60}));
}

// The undo of a change of delay, the newest change not undone, sets the delay back: it neither
// switches the entry nor passes the change by to switch back the switch before it.
TEST_F(AutorunFrameDelayTest, TheUndoSetsAChangeOfDelayBackNotTheSwitchBeforeIt)
{
    AddTask(L"Tray", L"PT1M");
    const std::wstring task = L"\\" + tag_ + L"Tray";
    const std::wstring history = FreshHistory();
    ASSERT_TRUE(AppendHistory(history, {{2026, 12, 14, 8, 0, 0}, L"cli", L"HKCU", Target(L"Off"), L"Caption Off", true,
                                        false, false}));
    HistoryRecord delayed{{2026, 12, 14, 8, 0, 1}, L"cli", L"SCHE", task, L"Caption Tray", true, true, true};
    delayed.Delay = DelayChange{0, 60, 60};
    ASSERT_TRUE(AppendHistory(history, delayed));
    frame_->LoadAutorun();
    ASSERT_TRUE(OpenMenuOn(L"SCHE", task));
    EXPECT_TRUE(frame_->BtnUndo->Enabled);
    frame_->Undo();
    EXPECT_EQ(TaskDelay(L"Tray"), L"");
    EXPECT_EQ(scheduler_.Tasks[0].Enabled, VARIANT_TRUE);
    const auto records = ReadHistory(history);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[2].Undo);
    EXPECT_EQ(records[2].Undoes, ReferenceTo(records[1]));
    test::Bytes record;
    ASSERT_TRUE(test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + L"Off", record));
    EXPECT_EQ(record.at(0), 3) << "the switch before the delay is not undone past it";
}

// A service is delayed by Windows' own "Automatic (Delayed Start)", which keeps no number: the row
// says when Windows starts it.
TEST_F(AutorunFrameDelayTest, AServiceIsDelayedByItsDelayedAutomaticStart)
{
    const EnglishPhrases english;
    test::SeededCatalogue services(tag_, 0, 0, 2);
    ASSERT_NO_FATAL_FAILURE(services.Seed());
    const std::wstring name = services.ServiceName(1);
    frame_->LoadAutorun();
    ASSERT_TRUE(OpenMenuOn(L"SERV", name));
    frame_->BtnDelays[2]->OnClick();
    EXPECT_EQ(written_, (std::vector<std::pair<std::wstring, bool>>{{name, true}}));
    EXPECT_EQ(ShownName(L"SERV", name), services.ServiceCaption(1) + L" (delayed)");
    const int row = frame_->FindAutorunNode(name, L"SERV");
    EXPECT_TRUE(frame_->RowHint(*frame_->ListAutorun->RowRecord(row)).starts_with(L"Starts after the automatic services"));
    ASSERT_TRUE(OpenMenuOn(L"SERV", name));
    EXPECT_EQ(Choices(), L"--*- +");
    frame_->BtnStartAtSignIn->OnClick();
    EXPECT_EQ(written_.back(), (std::pair<std::wstring, bool>{name, false}));
    EXPECT_EQ(ShownName(L"SERV", name), services.ServiceCaption(1));
}

// Windows refusing a delay is its answer, not the program's fault: the user reads its reason, the
// error reporting hears nothing, the row shows what Windows kept and the history the refusal.
TEST_F(AutorunFrameDelayTest, ARefusedDelayIsToldInWindowsWordsAndNotReportedAsAFault)
{
    const EnglishPhrases english;
    AddTask(L"Stored", L"PT30S");
    scheduler_.RegisterResult = E_ACCESSDENIED;
    const std::wstring history = FreshHistory();
    std::vector<std::wstring> told;
    frame_->ShowMessage = [&](const std::wstring& text) { told.push_back(text); };
    std::vector<std::string> reported;
    SetErrorReporter([&](const std::exception& error) { reported.push_back(error.what()); });
    const struct Restore {
        ~Restore() { SetErrorReporter({}); }
    } restore;
    const std::wstring target = L"\\" + tag_ + L"Stored";
    frame_->LoadAutorun();
    ASSERT_TRUE(OpenMenuOn(L"SCHE", target));
    frame_->BtnDelays[3]->OnClick();  // 5 minutes

    EXPECT_EQ(told, std::vector<std::wstring>{L"The start delay could not be changed: " +
                                              Win32Error(ERROR_ACCESS_DENIED).Message()});
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(TaskDelay(L"Stored"), L"PT30S");
    EXPECT_EQ(ShownName(L"SCHE", target), tag_ + L"Stored (30 s later)");
    EXPECT_TRUE(frame_->BtnAutorun->Enabled());
    const auto records = ReadHistory(history);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Delay, (DelayChange{30, 300, 30}));
}

// A Run value starts later from a task of ours while Windows keeps it off. Switched on again where
// Windows keeps its state (as Task Manager would), it would start twice: the row says so, the menu
// checks no choice, and choosing the delay again mends it; "Start at sign-in" ends the delay.
TEST_F(AutorunFrameDelayTest, ARunValueStartsLaterFromOurTaskAndOneThatWouldStartTwiceSaysSo)
{
    const EnglishPhrases english;
    const auto approval = [&] {
        test::Bytes record;
        return test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + L"On", record) ? record.at(0) : 0;
    };
    const auto ourTasks = [&] {
        std::vector<std::wstring> delays;
        for (const auto& task : scheduler_.Tasks)
            if (task.Folder == L"\\Vornetta") delays.push_back(task.TriggerDelays.empty() ? L"" : task.TriggerDelays[0]);
        return delays;
    };
    const std::wstring name = tag_ + L"On";
    frame_->LoadAutorun();
    ASSERT_TRUE(OpenMenuOn(L"HKCU", Target(L"On")));
    EXPECT_EQ(Choices(), L"++++ *");
    frame_->BtnDelays[2]->OnClick();  // 2 minutes
    EXPECT_EQ(approval(), 3) << "off where Windows keeps it";
    EXPECT_EQ(ourTasks(), std::vector<std::wstring>{L"PT2M"});
    EXPECT_EQ(ShownName(L"HKCU", Target(L"On")), name + L" (2 min later)");
    auto& list = *frame_->ListAutorun;
    EXPECT_TRUE(list.RowRecord(frame_->FindAutorunNode(Target(L"On"), L"HKCU"))->Enabled);

    test::SetBinary(HKEY_CURRENT_USER, test::kApprovedRunPath, name, test::Record(2));
    frame_->LoadAutorun();
    EXPECT_EQ(ShownName(L"HKCU", Target(L"On")), name + L" (starts twice)");
    const std::wstring tip = frame_->RowHint(*list.RowRecord(frame_->FindAutorunNode(Target(L"On"), L"HKCU")));
    EXPECT_TRUE(tip.starts_with(L"Starts twice: at sign-in and 2 min later\r\n"
                                L"To start it once, choose a delay or Start at sign-in under Start later\r\n"))
        << testing::PrintToString(tip);
    ASSERT_TRUE(OpenMenuOn(L"HKCU", Target(L"On")));
    EXPECT_TRUE(frame_->BtnStartLater->Enabled);
    EXPECT_EQ(Choices(), L"++++ +");
    frame_->BtnDelays[2]->OnClick();
    EXPECT_EQ(approval(), 3);
    EXPECT_EQ(ourTasks(), std::vector<std::wstring>{L"PT2M"});
    EXPECT_EQ(ShownName(L"HKCU", Target(L"On")), name + L" (2 min later)");

    ASSERT_TRUE(OpenMenuOn(L"HKCU", Target(L"On")));
    frame_->BtnStartAtSignIn->OnClick();
    EXPECT_EQ(approval(), 2);
    EXPECT_TRUE(ourTasks().empty());
    EXPECT_EQ(ShownName(L"HKCU", Target(L"On")), name);
}

// "Recent changes" shows a delay change by its delays and switches it back only where it changed
// one; a service's delay is its delayed start.
TEST(RecentChangesTest, ADelayChangeShowsItsDelays)
{
    const EnglishPhrases english;
    std::vector<HistoryRecord> records{
        {{2026, 12, 14, 8, 30, 0}, L"window", L"HKCU", L"HKCU\\Run\\Tool", L"Tool", true, true, true},
        {{2026, 12, 14, 8, 31, 0}, L"cli", L"SERV", L"Spooler", L"Print Spooler", true, true, true},
        {{2026, 12, 14, 8, 32, 0}, L"window", L"SCHE", L"\\Tray", L"Tray", true, true, true},
    };
    records[0].Delay = DelayChange{0, 60, 60};
    records[1].Delay = DelayChange{120, 0, 0};
    records[2].Delay = DelayChange{30, 300, 30};  // refused
    TRecentChanges recent(nullptr);
    recent.SetRecords(records);
    const auto change = [&](int row) {
        wchar_t text[128]{};
        ListView_GetItemText(recent.ListChanges->Handle(), row, 2, text, 128);
        return std::wstring(text);
    };
    EXPECT_EQ(change(2), L"at sign-in \u2192 1 min later");
    EXPECT_EQ(change(1), L"delayed \u2192 at sign-in");
    EXPECT_EQ(change(0), L"30 s later \u2192 30 s later");
    EXPECT_FALSE(IsWindowEnabled(recent.BtnSwitchBack->Handle())) << "the refused change changed nothing";
    recent.ListChanges->SelectRow(2);
    recent.ListChangesClick();
    EXPECT_TRUE(IsWindowEnabled(recent.BtnSwitchBack->Handle()));
}

// An off row's tip says since when it is off, in the user's date format; a row whose program runs
// says how many processes run it, and once it is off that the switch waits for the next sign-in.
TEST_F(AutorunFrameTest, ATipTellsSinceWhenARowIsOffAndWhetherItsProgramRunsNow)
{
    const EnglishPhrases english;
    FreshHistory();
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    struct Cleanup {
        std::wstring tag, program;
        ~Cleanup()
        {
            for (const wchar_t* name : {L"Timed", L"Runs"}) {
                test::DeleteValue(HKEY_CURRENT_USER, test::kRunPath, tag + name);
                test::DeleteValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag + name);
            }
            DeleteFileW(program.c_str());
        }
    } cleanup{tag_, std::wstring(temp) + tag_ + L".exe"};
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\plain_program.exe").c_str(), cleanup.program.c_str(), FALSE));
    const auto processes = std::make_unique<std::optional<test::ChildProcess>[]>(2);
    for (int i = 0; i < 2; ++i) {
        processes[i].emplace(cleanup.program, L"", CREATE_SUSPENDED);
        ASSERT_TRUE(processes[i]->Started());
    }
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Timed", L"C:\\Tools\\timed.exe");
    const auto record = MakeApprovedRecord(false, 134'170'056'000'000'000);  // 2026-03-03T10:00:00Z
    test::SetBinary(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + L"Timed", test::Bytes(record.begin(), record.end()));
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Runs", L"\"" + cleanup.program + L"\" /tray");

    frame_->LoadAutorun();
    SendMessageW(frame_->ChkAllList->Handle(), BM_CLICK, 0, 0);  // the switched-off rows too
    auto& list = *frame_->ListAutorun;
    const auto tip = [&](const wchar_t* name) { return TipOf(list, RowOf(name)); };
    const auto waitFor = [&](const wchar_t* name, const std::wstring& line) {
        for (int i = 0; i < 2000 && tip(name).find(line) == std::wstring::npos; ++i) PumpMessages();
        return tip(name);
    };
    const std::wstring offSince = L"Off since " + LocalDateText({2026, 3, 3, 10, 0, 0});
    const std::wstring twice = L"Running now (2 processes)";
    const std::wstring later = L"Off takes effect at the next sign-in";
    // The tip's first lines, whether the rest of the row's facts came in yet or not.
    const auto firstLines = [&](const wchar_t* name, std::size_t count) {
        std::vector<std::wstring> lines;
        const std::wstring text = tip(name);
        for (std::size_t start = 0; lines.size() < count && start <= text.size();) {
            const std::size_t end = std::min(text.find(L"\r\n", start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    };
    ASSERT_GE(RowOf(L"Timed"), 0);
    EXPECT_EQ(firstLines(L"Timed", 1), std::vector<std::wstring>{offSince}) << testing::PrintToString(tip(L"Timed"));
    // An off record that keeps no time says nothing of it.
    EXPECT_EQ(tip(L"Off").find(L"Off since"), std::wstring::npos) << testing::PrintToString(tip(L"Off"));
    waitFor(L"Runs", twice);
    EXPECT_EQ(firstLines(L"Runs", 1), std::vector<std::wstring>{twice}) << testing::PrintToString(tip(L"Runs"));
    EXPECT_EQ(tip(L"Runs").find(later), std::wstring::npos);
    EXPECT_EQ(tip(L"Timed").find(L"Running now"), std::wstring::npos);

    // Switched off from the window while it runs.
    list.SelectRow(RowOf(L"Runs"));
    frame_->ListAutorunClick();
    SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
    ASSERT_FALSE(list.RowRecord(RowOf(L"Runs"))->Enabled);
    const std::wstring today = L"Off since " + LocalDateText(CurrentUtcTime());
    waitFor(L"Runs", later);
    EXPECT_EQ(firstLines(L"Runs", 3), (std::vector<std::wstring>{today, twice, later})) << testing::PrintToString(tip(L"Runs"));

    // One of them ends: after the next load the tip says one process runs.
    processes[1].reset();
    frame_->ListAutorunKeyDown(VK_F5, 0);
    for (int i = 0; i < 2000 && tip(L"Runs").find(twice) != std::wstring::npos; ++i) PumpMessages();
    EXPECT_EQ(firstLines(L"Runs", 3), (std::vector<std::wstring>{today, L"Running now", later}))
        << testing::PrintToString(tip(L"Runs"));
}

// A service keeps no time of its switch: switched off in the window, its tip says since when from
// the history the switch was just written to.
TEST_F(AutorunFrameTest, AServiceSwitchedOffInTheWindowIsOffSinceItsSwitchInTheHistory)
{
    const EnglishPhrases english;
    FreshHistory();
    const std::wstring name = tag_ + L"Service";
    const test::ScopedService service(name, SERVICE_AUTO_START);
    ASSERT_TRUE(service.Created()) << service.Error();

    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const auto row = [&] { return frame_->FindAutorunNode(name, L"SERV"); };
    ASSERT_GE(row(), 0);
    EXPECT_EQ(TipOf(list, row()).find(L"Off since"), std::wstring::npos);
    list.SelectRow(row());
    frame_->ListAutorunClick();
    SendMessageW(frame_->BtnAutorun->Handle(), BM_CLICK, 0, 0);
    ASSERT_GE(row(), 0) << "a row switched off stays until the list is loaded afresh";
    ASSERT_FALSE(list.RowRecord(row())->Enabled);
    const std::wstring offSince = L"Off since " + LocalDateText(CurrentUtcTime());
    for (int i = 0; i < 2000 && !TipOf(list, row()).starts_with(offSince); ++i) PumpMessages();
    EXPECT_TRUE(TipOf(list, row()).starts_with(offSince)) << testing::PrintToString(TipOf(list, row()));
}

// What the frame's removals kept goes with the test's history, however the test ends.
class RemovalHistory {
public:
    explicit RemovalHistory(std::wstring path) : path_(std::move(path)) {}
    ~RemovalHistory()
    {
        ForgetRemovals(path_, ReadHistory(path_), {});
        RemoveDirectoryW(RemovedCopiesFolder(path_).c_str());
        DeleteFileW(path_.c_str());
    }
    RemovalHistory(const RemovalHistory&) = delete;
    RemovalHistory& operator=(const RemovalHistory&) = delete;

private:
    std::wstring path_;
};

// A Run value of the test whose program is not there, with its data as the registry holds it.
test::Bytes AddGoneValue(const std::wstring& tag, const std::wstring& name)
{
    const std::wstring text = L"\"%SystemDrive%\\Gone" + tag + L"\\" + name + L".exe\" /q";
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.c_str());
    const test::Bytes bytes(data, data + (text.size() + 1) * sizeof(wchar_t));
    test::SetValue(HKEY_CURRENT_USER, test::kRunPath, tag + name, REG_EXPAND_SZ, bytes.data(),
                   static_cast<DWORD>(bytes.size()));
    test::SetBinary(HKEY_CURRENT_USER, test::kApprovedRunPath, tag + name,
                    {2, 0, 0, 0, 0x10, 0x9E, 0x4B, 0xF2, 0x6A, 0x5D, 0xDB, 0x01});
    return bytes;
}

// "Remove" on a row whose program is gone asks once with the entry's name and command, removes it
// off the window's thread and loads again; Ctrl+Z puts it back to the byte. A row whose program
// is there offers no removal and says why.
TEST_F(AutorunFrameTest, ARowWhoseProgramIsGoneIsRemovedOnceAskedAndCtrlZPutsItBack)
{
    const EnglishPhrases english;
    const RemovalHistory kept(FreshHistory());
    const test::Bytes data = AddGoneValue(tag_, L"Gone");
    std::vector<std::wstring> asked, told;
    frame_->Confirm = [&](const std::wstring& text) {
        asked.push_back(text);
        return true;
    };
    frame_->ShowMessage = [&](const std::wstring& text) { told.push_back(text); };
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    const auto known = [&](const std::wstring& name) {
        const int row = RowOf(name);
        return row >= 0 && frame_->KnownFacts(*list.RowRecord(row)) != nullptr;
    };
    for (int i = 0; i < 2000 && !(known(L"Gone") && known(L"On")); ++i) PumpMessages();
    ASSERT_TRUE(known(L"Gone") && known(L"On"));

    list.SelectRow(RowOf(L"On"));
    frame_->Menu->OnPopup();
    EXPECT_FALSE(frame_->BtnRemove->Enabled);
    EXPECT_EQ(frame_->BtnRemove->Caption(), L"Remove: the program's file is there");
    list.SelectRow(RowOf(L"Gone"));
    frame_->Menu->OnPopup();
    EXPECT_TRUE(frame_->BtnRemove->Enabled);
    EXPECT_EQ(frame_->BtnRemove->Caption(), L"Remove");
    EXPECT_TRUE(frame_->BtnRemove->OnClick);
    frame_->BtnRemove->OnClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], L"This entry's program file is gone. Remove the entry?\r\n\r\n" + tag_ + L"Gone\r\n\"%SystemDrive%\\Gone" +
                            tag_ + L"\\Gone.exe\" /q\r\n\r\nUndo (Ctrl+Z) puts it back.");
    EXPECT_TRUE(WaitUntil([&] { return RowOf(L"Gone") < 0; })) << "the row goes once the removal is done";
    EXPECT_FALSE(test::HasValue(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone"));
    EXPECT_TRUE(told.empty());
    auto records = ReadHistory(frame_->HistoryPath);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Program, L"window");
    ASSERT_TRUE(records[0].Removal.has_value());
    EXPECT_TRUE(records[0].Removal->Gone);

    frame_->Menu->OnPopup();
    EXPECT_TRUE(frame_->BtnUndo->Enabled);
    EXPECT_EQ(frame_->BtnUndo->Caption(), L"Undo: " + tag_ + L"Gone removed");
    frame_->Undo();
    EXPECT_TRUE(WaitUntil([&] { return RowOf(L"Gone") >= 0; })) << "the row is back";
    test::Bytes read;
    DWORD type = REG_NONE;
    ASSERT_TRUE(test::GetValue(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone", read, &type));
    EXPECT_EQ(read, data);
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    ASSERT_TRUE(test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, tag_ + L"Gone", read));
    EXPECT_EQ(read, (test::Bytes{2, 0, 0, 0, 0x10, 0x9E, 0x4B, 0xF2, 0x6A, 0x5D, 0xDB, 0x01}));
    records = ReadHistory(frame_->HistoryPath);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].Undo);
    EXPECT_EQ(records[1].Undoes, ReferenceTo(records[0]));
    EXPECT_TRUE(told.empty());
    frame_->Menu->OnPopup();
    EXPECT_FALSE(frame_->BtnUndo->Enabled) << "put back once";
}

// The removal looks at the program's file again, which may hang on a share whose server is gone:
// the window goes on meanwhile, offers no second removal, and loads once the removal is done.
TEST_F(AutorunFrameTest, ARemovalWhoseFileHangsLeavesTheWindowFree)
{
    const EnglishPhrases english;
    const RemovalHistory kept(FreshHistory());
    AddGoneValue(tag_, L"Gone");
    frame_->Confirm = [](const std::wstring&) { return true; };
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    ASSERT_TRUE(WaitForFacts(L"Gone"));
    const HangingLook hanging(L"Gone" + tag_);
    const ULONGLONG start = GetTickCount64();
    list.SelectRow(RowOf(L"Gone"));
    frame_->Menu->OnPopup();
    frame_->BtnRemove->OnClick();
    for (int i = 0; i < 500 && hanging.Hanging() < 1; ++i) PumpMessages();
    EXPECT_EQ(hanging.Hanging(), 1) << "the removal waits at the file";
    frame_->Menu->OnPopup();
    EXPECT_FALSE(frame_->BtnRemove->Enabled) << "one removal at a time";
    list.SelectRow(0);
    SetFocus(list.Handle());
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.FocusedRow(), 1) << "the keys go on";
    PumpMessages();
    EXPECT_LT(GetTickCount64() - start, kWellBeforeTheHangEnds);
    EXPECT_GE(RowOf(L"Gone"), 0);

    hanging.Release();
    EXPECT_TRUE(WaitUntil([&] { return RowOf(L"Gone") < 0; }));
}

// "Remove all whose program is gone (N)…" asks once, naming each, and makes a removal and a record
// of each, which Ctrl+Z puts back one at a time. Other programs' entries are hidden by the lists
// so that only the test's are removed; one that comes meanwhile is caught by the confirmation.
TEST_F(AutorunFrameTest, RemovingAllWhoseProgramIsGoneAsksOnceAndEachComesBackOnItsOwn)
{
    const EnglishPhrases english;
    const RemovalHistory kept(FreshHistory());
    AddGoneValue(tag_, L"Gone");
    AddGoneValue(tag_, L"Added");
    std::wstring asked;
    frame_->Confirm = [&](const std::wstring& text) {
        asked = text;
        return text.starts_with(L"Remove the 2 entries whose program file is gone?");
    };
    auto& list = *frame_->ListAutorun;
    for (int attempt = 0; attempt < 5; ++attempt) {
        TAutorunList catalogue;
        ReadAutorun(catalogue);
        for (const auto& entry : catalogue) {
            if (entry->Caption == tag_ + L"Gone" || entry->Caption == tag_ + L"Added") continue;
            if (entry->From == L"FILE")
                fileWhite_.Add(entry->Target);
            else
                nameWhite_.Add(entry->From == L"SERV" || entry->From == L"APPX" ? entry->Target
                                                                               : std::wstring(FileNamePart(entry->Target)));
        }
        frame_->ReloadAutorun();
        const auto known = [&](const std::wstring& name) {
            return RowOf(name) >= 0 && frame_->KnownFacts(*list.RowRecord(RowOf(name))) != nullptr;
        };
        for (int i = 0; i < 2000 && !(known(L"Gone") && known(L"Added")); ++i) PumpMessages();
        frame_->Menu->OnPopup();
        if (frame_->BtnRemoveMissing->Caption() == L"Remove all whose program is gone (2)\u2026") break;
    }
    ASSERT_EQ(frame_->BtnRemoveMissing->Caption(), L"Remove all whose program is gone (2)\u2026");
    ASSERT_TRUE(frame_->BtnRemoveMissing->Enabled);
    frame_->BtnRemoveMissing->OnClick();
    ASSERT_TRUE(asked.starts_with(L"Remove the 2 entries whose program file is gone?")) << EncodeUtf8(asked);
    EXPECT_NE(asked.find(L"\r\n" + tag_ + L"Gone  \u2014  \"%SystemDrive%\\Gone" + tag_ + L"\\Gone.exe\" /q\r\n"),
              std::wstring::npos)
        << EncodeUtf8(asked);
    EXPECT_NE(asked.find(L"\r\n" + tag_ + L"Added  \u2014  "), std::wstring::npos);
    EXPECT_TRUE(asked.ends_with(L"\r\n\r\nUndo (Ctrl+Z) puts them back one at a time."));
    EXPECT_TRUE(WaitUntil([&] { return RowOf(L"Gone") < 0 && RowOf(L"Added") < 0; }));
    auto records = ReadHistory(frame_->HistoryPath);
    ASSERT_EQ(records.size(), 2u);
    const std::wstring last = records[1].Caption;
    frame_->Undo();
    EXPECT_TRUE(WaitUntil([&] { return RowOf(last == tag_ + L"Gone" ? L"Gone" : L"Added") >= 0; }));
    EXPECT_LT(RowOf(last == tag_ + L"Gone" ? L"Added" : L"Gone"), 0) << "the other stays removed";
    frame_->Undo();
    EXPECT_TRUE(WaitUntil([&] { return RowOf(L"Gone") >= 0 && RowOf(L"Added") >= 0; }));
    EXPECT_EQ(ReadHistory(frame_->HistoryPath).size(), 4u);
}

// A removal the history cannot hold is not made, and the user is told why in words of the
// program's own; a removed entry whose place is taken again is not put back.
TEST_F(AutorunFrameTest, ARefusedRemovalIsToldAndATakenPlaceOffersNoUndo)
{
    const EnglishPhrases english;
    const RemovalHistory kept(FreshHistory());
    const std::wstring history = frame_->HistoryPath;
    AddGoneValue(tag_, L"Gone");
    std::vector<std::wstring> told;
    frame_->Confirm = [](const std::wstring&) { return true; };
    frame_->ShowMessage = [&](const std::wstring& text) { told.push_back(text); };
    frame_->HistoryPath = history + L".missing\\history.jsonl";
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    ASSERT_TRUE(WaitForFacts(L"Gone"));
    list.SelectRow(RowOf(L"Gone"));
    frame_->Menu->OnPopup();
    frame_->BtnRemove->OnClick();
    EXPECT_TRUE(WaitUntil([&] { return !told.empty(); }));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], L"Cannot remove " + tag_ + L"Gone: the history cannot be written, so nothing was removed: " +
                           Win32Error(ERROR_PATH_NOT_FOUND).Message());
    EXPECT_TRUE(test::HasValue(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone"));
    EXPECT_GE(RowOf(L"Gone"), 0);

    frame_->HistoryPath = history;
    list.SelectRow(RowOf(L"Gone"));
    frame_->Menu->OnPopup();
    frame_->BtnRemove->OnClick();
    EXPECT_TRUE(WaitUntil([&] { return RowOf(L"Gone") < 0; }));
    // Another value of that name, as its program's installer would write it: listed, so the window
    // offers no undo into its place, and Ctrl+Z leaves it be.
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone", L"C:\\New\\x.exe");
    frame_->LoadAutorun();
    frame_->Menu->OnPopup();
    EXPECT_FALSE(frame_->BtnUndo->Enabled);
    frame_->Undo();
    PumpMessages();
    EXPECT_EQ(ReadHistory(history).size(), 1u) << "the removal, and no undo";
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, L"\\" + std::wstring(test::kRunPath), tag_ + L"Gone", L""),
              L"C:\\New\\x.exe");
}

// What the timer does to "Recent changes" while it is shown, each tick until it answers true.
std::function<bool(HWND recent)>& OnRecent()
{
    static std::function<bool(HWND)> action;
    return action;
}

void CALLBACK ActOnRecent(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND recent = FindWindowW(nullptr, L"Recent changes");
    if (!recent || !IsWindowVisible(recent) || !OnRecent()(recent)) return;
    KillTimer(nullptr, timer);
}

HWND ChildWithText(HWND parent, const std::wstring& text)
{
    for (const HWND child : testing_support::ChildWindows(parent)) {
        wchar_t caption[128]{};
        GetWindowTextW(child, caption, 128);
        if (caption == text) return child;
    }
    return nullptr;
}

// "Recent changes" shows a removal as the entry's state turned "removed", and its "Switch back"
// puts the entry back as an undo of the removal, then lists that undo.
TEST_F(AutorunFrameTest, RecentChangesPutsARemovalBackAsItsUndo)
{
    const EnglishPhrases english;
    const RemovalHistory kept(FreshHistory());
    const test::Bytes data = AddGoneValue(tag_, L"Gone");
    frame_->Confirm = [](const std::wstring&) { return true; };
    std::vector<std::wstring> told;
    frame_->ShowMessage = [&](const std::wstring& text) { told.push_back(text); };
    frame_->LoadAutorun();
    auto& list = *frame_->ListAutorun;
    ASSERT_TRUE(WaitForFacts(L"Gone"));
    list.SelectRow(RowOf(L"Gone"));
    frame_->Menu->OnPopup();
    frame_->BtnRemove->OnClick();
    ASSERT_TRUE(WaitUntil([&] { return RowOf(L"Gone") < 0; }));

    std::vector<std::wstring> changes;  // the change column, newest first, when shown and once put back
    int step = 0;
    OnRecent() = [&](HWND recent) {
        const auto lists = [&] {
            std::vector<HWND> found;
            for (const HWND child : testing_support::ChildWindows(recent)) {
                wchar_t name[32]{};
                GetClassNameW(child, name, 32);
                if (std::wstring(name) == L"SysListView32") found.push_back(child);
            }
            return found;
        }();
        if (lists.size() != 1) return false;
        const auto text = [&](int row) {
            wchar_t cell[64]{};
            ListView_GetItemText(lists[0], row, 2, cell, 64);
            return std::wstring(cell);
        };
        const HWND back = ChildWithText(recent, L"Switch back");
        if (step == 0) {
            changes.push_back(text(0));
            EXPECT_TRUE(IsWindowEnabled(back)) << "the removal can be put back";
            SendMessageW(back, BM_CLICK, 0, 0);
            step = 1;
            return false;
        }
        // Until the undo is listed; closed after ten seconds without it.
        if (ListView_GetItemCount(lists[0]) < 2 && ++step < 200) return false;
        changes.push_back(text(0));
        EXPECT_FALSE(IsWindowEnabled(back)) << "an undo is not switched back";
        SendMessageW(ChildWithText(recent, L"Close"), BM_CLICK, 0, 0);
        return true;
    };
    SetTimer(nullptr, 0, 50, ActOnRecent);
    frame_->BtnRecent->OnClick();
    OnRecent() = nullptr;
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"on \u2192 removed", L"removed \u2192 on"}));
    EXPECT_TRUE(told.empty());
    test::Bytes read;
    ASSERT_TRUE(test::GetValue(HKEY_CURRENT_USER, test::kRunPath, tag_ + L"Gone", read));
    EXPECT_EQ(read, data);
    EXPECT_GE(RowOf(L"Gone"), 0);
    const auto records = ReadHistory(frame_->HistoryPath);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].Undo);
    EXPECT_EQ(records[1].Undoes, ReferenceTo(records[0]));
}

// One item's fault (a bad_alloc on a huge resource) is that item's alone: it gives the unknown
// result and the queue goes on with the next.
TEST(BackgroundQueueTest, AnItemWhoseWorkThrowsGivesUnknownAndTheQueueGoesOn)
{
    std::vector<int> results;
    std::optional<BackgroundQueue<int, int>> queue;
    queue.emplace(
        [](int& item) {
            if (item == 2) throw std::bad_alloc();
            return item * 10;
        },
        [](int&) { return -1; }, [] {}, false);
    queue->Append({1, 2, 3});
    for (int i = 0; i < 1000 && results.size() < 3; ++i) {
        for (const int result : queue->Take()) results.push_back(result);
        Sleep(5);
    }
    EXPECT_EQ(results, (std::vector<int>{10, -1, 30}));
}

int ThreadsOfThisProcess()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int count = 0;
    THREADENTRY32 thread{};
    thread.dwSize = sizeof thread;
    for (BOOL more = Thread32First(snapshot, &thread); more; more = Thread32Next(snapshot, &thread))
        count += thread.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}

// A queue makes its thread with its first items and ends it when none is left: one that is never
// given any (the menu's locations until the menu opens), or has done its items, costs no thread,
// which is about a megabyte of working set under Wine.
TEST(BackgroundQueueTest, TheThreadStartsWithTheFirstItemsAndEndsWhenNoneIsLeft)
{
    const int before = ThreadsOfThisProcess();
    ASSERT_GT(before, 0);
    // The thread of the last item worked on, opened by itself so that its end can be waited for.
    std::shared_ptr<std::atomic<HANDLE>> worker = std::make_shared<std::atomic<HANDLE>>(nullptr);
    std::optional<BackgroundQueue<int, int>> queue;
    queue.emplace(
        [worker](int& item) {
            HANDLE self = nullptr;
            DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, SYNCHRONIZE, FALSE, 0);
            if (const HANDLE previous = worker->exchange(self)) CloseHandle(previous);
            return item * 10;
        },
        [](int&) { return -1; }, [] {}, false);
    queue->Replace({});
    EXPECT_LE(ThreadsOfThisProcess(), before) << "a thread before any item";
    const auto resultsOf = [&](std::vector<int> items) {
        queue->Append(std::move(items));
        std::vector<int> results;
        for (int i = 0; i < 1000 && results.size() < 2; ++i) {
            for (const int result : queue->Take()) results.push_back(result);
            Sleep(5);
        }
        return results;
    };
    const auto ended = [&] {
        const HANDLE thread = worker->exchange(nullptr);
        const bool done = thread && WaitForSingleObject(thread, 2000) == WAIT_OBJECT_0;
        if (thread) CloseHandle(thread);
        return done;
    };
    EXPECT_EQ(resultsOf({7, 8}), (std::vector<int>{70, 80}));
    EXPECT_TRUE(ended()) << "no thread once the items are done";
    // Items given later start a thread again.
    EXPECT_EQ(resultsOf({1, 2}), (std::vector<int>{10, 20}));
    EXPECT_TRUE(ended());
}

// Closing stops after the entry in hand, however many still wait: the look at the first entry's
// file holds the lookup's thread until the lookup is gone, and no other file is looked at after.
TEST(FactsLookupTest, AStopLeavesTheEntriesThatStillWait)
{
    constexpr int kEntries = 5;
    const std::wstring folder = L"C:\\Gone\\" + test::TestTag() + L"\\";
    std::vector<std::shared_ptr<const TAutorunInfo>> entries;
    for (int i = 0; i < kEntries; ++i) {
        auto entry = std::make_shared<TAutorunInfo>();
        entry->From = L"HKCU";
        entry->Target = L"HKCU\\Run\\" + std::to_wstring(i);
        entry->RawData = entry->FileName = folder + L"app" + std::to_wstring(i) + L".exe";
        entries.push_back(std::move(entry));
    }
    // Shared with the hook, which the lookup's thread may still hold when the test fails.
    struct Held {
        std::mutex lock;
        std::vector<std::wstring> looked;
        HANDLE thread = nullptr;  // the lookup's, opened while it waits in the hook
        HANDLE inHand = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ~Held()
        {
            for (const HANDLE handle : {thread, inHand, release})
                if (handle) CloseHandle(handle);
        }
    };
    const auto held = std::make_shared<Held>();
    SetFileLookHook([held, folder](const std::wstring& file) {
        if (!file.starts_with(folder)) return;  // a lookup of another test, still ending
        bool first = false;
        {
            const std::lock_guard guard(held->lock);
            held->looked.push_back(file);
            first = held->looked.size() == 1;
            if (first) held->thread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
        }
        if (!first) return;
        SetEvent(held->inHand);
        WaitForSingleObject(held->release, 10000);
    });
    std::atomic<int> found = 0;
    // Each arrival takes what is ready, so every entry looked at is counted.
    std::optional<FactsLookup> lookup;
    lookup.emplace([&] { found += static_cast<int>(lookup->Take().size()); });
    lookup->Look(std::move(entries));
    ASSERT_EQ(WaitForSingleObject(held->inHand, 10000), WAIT_OBJECT_0) << "no file was looked at";
    EXPECT_EQ(found, kEntries) << "every entry's impact comes before any file";

    lookup.reset();
    SetEvent(held->release);
    ASSERT_NE(held->thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(held->thread, 10000), WAIT_OBJECT_0) << "the lookup's thread goes on";
    SetFileLookHook({});
    const std::lock_guard guard(held->lock);
    EXPECT_EQ(held->looked, std::vector<std::wstring>{folder + L"app0.exe"});
    EXPECT_EQ(found, kEntries) << "the facts of the entry in hand came after the stop";
}

}  // namespace
}  // namespace vornetta
