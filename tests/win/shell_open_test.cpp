#include "win/shell_open.h"

#include <windows.h>
#include <exdisp.h>

#include <gtest/gtest.h>

#include <string>

#include "shell_probe.h"

namespace vornetta {
namespace {

using testing_support::ShellProbe;

// The program that calls ShellOpen has windows and so a desktop; under Wine the desktop shell
// (explorer.exe) starts with the first process that asks for the desktop, and this console
// program asks for it here.
class ShellOpenTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(GetDesktopWindow(), nullptr); }
};

// The file name of this test program: what a probe it starts itself names as its parent.
std::wstring OwnFileName()
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full(path);
    return full.substr(full.find_last_of(L'\\') + 1);
}

TEST_F(ShellOpenTest, HandsTheAddressToItsRegisteredHandler)
{
    const ShellProbe probe(L"shell-open");
    ShellOpen(probe.Scheme() + L"://entry/SERV/BITS");
    const auto line = probe.WaitFor(L"BITS");
    EXPECT_NE(line.find(L"\"" + probe.Scheme() + L"://entry/SERV/BITS\""), std::wstring::npos)
        << testing::PrintToString(line);
}

TEST_F(ShellOpenTest, TextWithNulIsNotCutShort)
{
    const ShellProbe probe(L"shell-open-nul");
    ShellOpen(probe.Scheme() + std::wstring(L"://a\0b", 6));
    ShellOpen(probe.Scheme() + L"://after");
    const auto line = probe.WaitFor(L"://after");
    EXPECT_EQ(line.find(probe.Scheme() + L"://a\""), std::wstring::npos) << testing::PrintToString(line);
    EXPECT_NE(line.find(probe.Scheme() + L"://after"), std::wstring::npos) << testing::PrintToString(line);
}

// Wine's desktop (explorer.exe) answers as the Windows desktop shell does, so the handler is
// started by that process, with its rights, and not by this one.
TEST_F(ShellOpenTest, TheDesktopShellsProcessStartsTheHandler)
{
    const ShellProbe probe(L"shell-open-desktop");
    ShellOpen(probe.Scheme() + L"://desktop");
    const auto line = probe.WaitFor(L"://desktop");
    EXPECT_NE(line.find(L"parent:explorer.exe "), std::wstring::npos) << testing::PrintToString(line);
}

// Shell windows without a desktop shell (FindWindowSW answers S_FALSE, as where another program
// is the shell), or whose desktop answers nothing further (no service provider).
class FakeShellWindows final : public IShellWindows {
public:
    enum class Desktop { None, Mute };
    explicit FakeShellWindows(Desktop desktop) : desktop_(desktop) {}

    int Searches() const { return searches_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IShellWindows)) {
            *object = static_cast<IShellWindows*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_Count(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Item(VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE _NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Register(IDispatch*, LONG, int, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterPending(LONG, VARIANT*, VARIANT*, int, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revoke(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnNavigate(LONG, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnActivated(LONG, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindWindowSW(VARIANT*, VARIANT*, int swClass, LONG* window, int, IDispatch** found) override
    {
        ++searches_;
        *window = 0;
        *found = nullptr;
        if (swClass != SWC_DESKTOP || desktop_ == Desktop::None) return S_FALSE;
        AddRef();
        *found = this;  // a dispatch object that offers no IServiceProvider
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnCreated(LONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ProcessAttachDetach(VARIANT_BOOL) override { return E_NOTIMPL; }

private:
    Desktop desktop_;
    int searches_ = 0;
};

TEST_F(ShellOpenTest, WithoutAnAnsweringDesktopShellThisProcessStartsTheHandler)
{
    FakeShellWindows noDesktop(FakeShellWindows::Desktop::None);
    FakeShellWindows muteDesktop(FakeShellWindows::Desktop::Mute);
    const struct {
        const char* name;
        FakeShellWindows* shellWindows;
    } cases[] = {{"no shell windows", nullptr}, {"no desktop", &noDesktop}, {"a desktop that answers nothing", &muteDesktop}};
    int n = 0;
    for (const auto& test : cases) {
        const ShellProbe probe(L"shell-open-direct-" + std::to_wstring(++n));
        ShellOpen(probe.Scheme() + L"://direct", test.shellWindows);
        const auto line = probe.WaitFor(L"://direct");
        EXPECT_NE(line.find(L"parent:" + OwnFileName() + L" "), std::wstring::npos)
            << test.name << ": " << testing::PrintToString(line);
        EXPECT_NE(line.find(L"\"" + probe.Scheme() + L"://direct\""), std::wstring::npos) << test.name;
        if (test.shellWindows) {
            EXPECT_EQ(test.shellWindows->Searches(), 1) << test.name;
        }
    }
}

}  // namespace
}  // namespace vornetta
