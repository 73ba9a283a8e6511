#pragma once
// Registers the probe program, machine-wide, as the handler of a private URL scheme (as a browser
// registers itself for "https"), and reads what the shell starts it with. Each probe has a scheme
// and an output file of its own, so tests may run at the same time.

#include <string>
#include <string_view>

namespace vornetta::testing_support {

class ShellProbe {
public:
    // name: lower-case letters, digits and dashes; it makes the scheme "vornetta-<name>".
    explicit ShellProbe(std::wstring_view name);
    ~ShellProbe();
    ShellProbe(const ShellProbe&) = delete;
    ShellProbe& operator=(const ShellProbe&) = delete;

    const std::wstring& Scheme() const { return scheme_; }
    // Everything the probe was started with, one start a line ("parent:" and the name of the
    // program that started it, a blank, then its command line), once it holds text or five
    // seconds have passed.
    std::wstring WaitFor(std::wstring_view text) const;

private:
    std::wstring scheme_;
    std::wstring key_;
    std::wstring out_;
};

}  // namespace vornetta::testing_support
