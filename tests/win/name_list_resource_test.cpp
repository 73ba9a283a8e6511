/*
 * Checks that line lists embedded as raw resources load into a NameList with exactly the expected
 * content. The first two tests load the shipped lists from the module ProgramModule gives and also
 * check their raw bytes. The other two name no module, and cover a missing resource and oddly
 * encoded ones. Expected lines pass through Sorted where needed, because the list is compared in
 * its own iteration order.
 */
#include "win/name_list_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resource_module.h"

namespace vornetta {
namespace {

std::vector<std::wstring> LinesOf(const NameList& list)
{
    return {list.begin(), list.end()};
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> lines)
{
    // The comparison yields a negative, zero or positive result, so "< 0" makes it the strict
    // ordering that sort requires. It has to match the order NameList iterates in, or equal
    // contents would compare as different.
    std::ranges::sort(lines, [](const auto& a, const auto& b) { return CompareTextIgnoringCase(a, b) < 0; });
    return lines;
}

// Every resource line ends in CR LF, the last one too, after a byte order mark.
void ExpectListFormat(const wchar_t* name)
{
    const auto bytes = FindRcData(name, ProgramModule().get());
    // A failed assertion leaves just this helper, before the dereferences below; the calling test
    // carries on.
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(bytes->starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes->ends_with("\r\n"));
    // Checking i > 0 first keeps a leading LF from reading before the start. In "a\r\nb\n" the LF
    // at 2 passes, while the one at 4 fails because a 'b' precedes it.
    for (std::size_t i = 0; i < bytes->size(); ++i)
        EXPECT_TRUE((*bytes)[i] != '\n' || (i > 0 && (*bytes)[i - 1] == '\r')) << "bare LF at " << i;
}

TEST(NameListResourceTest, NameWhiteHoldsTheProductAndTheSystemsServices)
{
    const std::vector<std::wstring> services{
    L"AudioEndpointBuilder", L"Audiosrv", L"BFE", L"BrokerInfrastructure", L"CDPSvc",
    L"CoreMessagingRegistrar", L"CreateExplorerShellUnelevatedTask", L"CryptSvc", L"DcomLaunch",
    L"DeviceAssociationService", L"Dhcp", L"DiagTrack", L"DispBrokerDesktopSvc", L"Dnscache", L"DoSvc",
    L"DPS", L"DusmSvc", L"edgeupdate", L"EventLog", L"EventSystem", L"FontCache", L"gpsvc", L"iphlpsvc",
    L"LanmanServer", L"LanmanWorkstation", L"LSM", L"MapsBroker", L"mpssvc", L"nsi",
    L"NVDisplay.ContainerLocalSystem", L"PcaSvc", L"Power", L"ProfSvc", L"RpcEptMapper", L"RpcSs", L"SamSs",
    L"Schedule", L"SENS", L"ShellHWDetection", L"Spooler", L"sppsvc", L"StateRepository", L"StiSvc",
    L"StorSvc", L"SysMain", L"SystemEventsBroker", L"TextInputManagementService", L"Themes", L"TrkWks",
    L"UserManager", L"UsoSvc", L"Wcmsvc", L"Winmgmt", L"WlanSvc", L"WpnService", L"wscsvc", L"WSearch",
    L"cbdhsvc_", L"CDPUserSvc_", L"OneSyncSvc_", L"webthreatdefusersvc_", L"WpnUserService_", L"vmms",
    L"BluetoothMouseThemeNotificationService", L"IpOverUsbSvc", L"MDCoreSvc", L"NlaSvc", L"RasMan",
    L"SgrmBroker", L"WbioSrvc", L"WinDefend", L"WslInstaller", L"WSLService",    };
    // Pins the size of the expected table itself, so an entry lost or doubled while editing it
    // shows up here and not as a puzzling list mismatch.
    ASSERT_EQ(services.size(), 73u);
    auto expected = services;
    expected.push_back(L"Vornetta");
    // An empty line is part of this list and sorts before all others, which the check on front()
    // relies on. With it the list holds 73 + 2 = 75 lines.
    expected.push_back(L"");

    NameList list;
    LoadListResource(list, L"name_white", ProgramModule().get());
    const auto lines = LinesOf(list);
    EXPECT_EQ(lines, Sorted(expected));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), L"");
    ExpectListFormat(L"NAME_WHITE");
}

TEST(NameListResourceTest, NameBlackHoldsTheKnownUnwantedPrograms)
{
    const std::vector<std::wstring> programs{
    L"AnySign4PC", L"IPinside LWS Agent", L"WIZVERA Process Manager", L"우리은행 보안 로그 수집기",
    L"iniLINE CrossEX Service", L"INISAFE SandBox", L"eISP", L"TouchEn key with E2E for 32bit",
    L"TouchEn nxKey with E2E for 32bit", L"TouchEn nxFirewall32", L"XecureWeb Control",
    L"keysharpnxbiz (x86)", L"MarkAny Inc. e-PageSafer", L"KeySharp CertRelay", L"스마트 모바일 사인",
    L"Delfino G3 (x86)", L"nProtect Online Security", L"MagicLine4NP", L"MAOnMultiWebSafer_STD",
    L"Veraport(보안모듈 관리 프로그램) G3", L"MarkAny WebDRM NoAX SVC", L"IPinside Agent", L"EasyKeytec (키보드 보안 프로그램)",
    L"유니사인(UniSign) 한국전자인증 스마트폰 인증서 이동", L"Delfino (x86) 버전", L"AhnLab Safe Transaction",
    L"AhnLab Online Security", L"npEfdsWCtrl", L"IssacWebSE", L"nProtect Netizen",
    L"MaDownloadRD(remove only)", L"SignKorea NA Certification Toolkit(공인인증 프로그램)", L"ContentSAFER",
    L"AxSignGATE", L"SoftCamp Secure KeyStroke", L"CrossCertWeb", L"MaWebSAFER_STDEP(remove only)",    };
    ASSERT_EQ(programs.size(), 37u);

    NameList list;
    LoadListResource(list, L"name_black", ProgramModule().get());
    EXPECT_EQ(list.Count(), 37u);
    EXPECT_EQ(LinesOf(list), Sorted(programs));
    ExpectListFormat(L"NAME_BLACK");
}

TEST(NameListResourceTest, MissingResourceLeavesTheListAlone)
{
    NameList list;
    list.Add(L"kept");
    // A lookup that finds nothing must return before the list is cleared. An empty resource
    // behaves differently, as the test_empty case below shows.
    LoadListResource(list, L"no_such_list");
    EXPECT_EQ(LinesOf(list), std::vector<std::wstring>{L"kept"});
}

struct OddResource {
    const wchar_t* name;
    // Written in the list's order, since they are compared without sorting in the test.
    std::vector<std::wstring> lines;
};

TEST(NameListResourceTest, OddResourcesOfTheProgramsOwnModule)
{
    // An empty resource still empties the list, a missing byte order mark is accepted, and
    // undecodable bytes become U+FFFD without costing the rest of the line. The NUL strings are
    // built with explicit lengths, 3 and 1, because a plain literal would end at its first NUL.
    const OddResource cases[] = {
        {L"test_empty", {}},
        {L"test_no_bom", {L"Bar", L"Foo"}},
        {L"test_bad_utf8", {L"bad\uFFFD(\uFFFD", L"ok"}},
        {L"test_nul", Sorted({std::wstring(L"a\0b", 3), std::wstring(L"\0", 1)})},
    };
    for (const auto& c : cases) {
        NameList list;
        // This entry is in none of the expected results, so it proves that a load replaces the
        // content and doesn't add to it.
        list.Add(L"held before");
        LoadListResource(list, c.name);
        EXPECT_EQ(LinesOf(list), c.lines) << testing::PrintToString(std::wstring(c.name));
    }
}

}  // namespace
}  // namespace vornetta
