// The manifests the shipped programs carry, read from the built files: Wine enforces none of it,
// Windows all of it. Without the Windows 10 entry Windows reports 6.2 to the program, which then
// switches entries off the way older systems need.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "win/test_program_folder.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

std::string ManifestOf(const std::wstring& program)
{
    const UniqueModule module(
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return {};
    const HRSRC resource = FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    const HGLOBAL loaded = resource ? LoadResource(module.get(), resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(module.get(), resource)) : std::string();
}

struct Shipped {
    const wchar_t* program;
    const char* executionLevel;
    bool perMonitorV2;
};

class ManifestTest : public ::testing::TestWithParam<Shipped> {};

TEST_P(ManifestTest, DeclaresWindows10TheRightsAndTheDpiAwareness)
{
    const std::string manifest = ManifestOf(TestProgramFolder() + L"\\" + GetParam().program);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"), std::string::npos);
    EXPECT_NE(manifest.find("level=\"" + std::string(GetParam().executionLevel) + "\""), std::string::npos);
    EXPECT_EQ(manifest.find(">PerMonitorV2</dpiAwareness>") != std::string::npos, GetParam().perMonitorV2);
}

INSTANTIATE_TEST_SUITE_P(Programs, ManifestTest,
                         ::testing::Values(Shipped{VORNETTA_PROGRAM_FROM_TESTS, "requireAdministrator", true},
                                           Shipped{VORNETTA_CLI_FROM_TESTS, "asInvoker", false}),
                         [](const auto& info) { return info.param.perMonitorV2 ? "Window" : "Console"; });

}  // namespace
}  // namespace vornetta
