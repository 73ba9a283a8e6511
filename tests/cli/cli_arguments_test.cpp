// The console companion's command line, read in process: what each command takes, and the one
// line each usage error gives (the program prints it after "vornetta-cli: " and ends with 2).
#include "cli/cli_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/text_lines.h"

namespace vornetta::cli {
namespace {

using Words = std::vector<std::wstring>;

// Every field, so a case compares them all at once.
auto Fields(const Arguments& a)
{
    // Both sides of a comparison come through here, so the order of the fields does not matter,
    // but a field of Arguments left out of this list is compared by no case here. The action goes
    // in as an int, so a mismatch is printed as a number.
    return std::make_tuple(static_cast<int>(a.Action), a.All, a.Json, a.Verify, a.Impact, a.SignIns, a.AnswerFile, a.SaveFile,
                           a.From, a.Target, a.Seconds, a.BaselineFile, a.DryRun, a.Limit, a.Missing);
}

// The words of a case as a label for its failures. The brackets keep word borders visible: list
// and "a b.json" give [list][a b.json], an empty word gives [], and a case without words gives an
// empty label.
std::string Shown(const Words& words)
{
    std::wstring line;
    for (const auto& word : words) line += L"[" + word + L"]";
    // Joined wide and converted once at the end, because the trace takes narrow text while the
    // words are wide.
    return EncodeUtf8(line);
}

// The arguments a case expects: the defaults, the action, then what the given function sets. As
// set is a plain function pointer, only a lambda that captures nothing can be passed, so each case
// writes its values out inside the lambda.
Arguments With(Command action, void (*set)(Arguments&) = nullptr)
{
    // Fields that a case does not name stay at their defaults and are still compared, so an option
    // that also changed some other field would fail the case.
    Arguments expected;
    expected.Action = action;
    // Cases that expect nothing beyond the command, such as undo, pass no function.
    if (set) set(expected);
    return expected;
}

// Command lines that must be accepted, each compared field by field with what it should give.
// Options may stand before, between or after the operands, and a field need not be named after its
// option: impact --history is expected in SignIns.
TEST(CliArgumentsTest, EachCommandTakesItsOptionsAndOperands)
{
    // The rows below fill the members by position, and the loop unpacks them by position too, so
    // the order here has to match both.
    struct Case {
        // The program's own name is not among the words; the first one is the command.
        Words words;
        Arguments expected;
    };
    const Case cases[] = {
        {{L"--help"}, With(Command::Help)},
        {{L"-h"}, With(Command::Help)},
        {{L"/?"}, With(Command::Help)},
        {{L"--version"}, With(Command::Version)},
        {{L"list"}, With(Command::List)},
        {{L"list", L"--impact", L"--answer", L"a b.json", L"--verify", L"--json", L"--all"},
         With(Command::List, [](Arguments& a) {
             // The flags are typed in another order than they are set here, since their order
             // carries no meaning.
             a.All = a.Json = a.Verify = a.Impact = true;
             // The words reach the parser already split, so a blank inside a file name does not
             // end it.
             a.AnswerFile = L"a b.json";
         })},
        // An option's file may look like an option.
        {{L"list", L"--answer", L"--all"}, With(Command::List, [](Arguments& a) { a.AnswerFile = L"--all"; })},
        {{L"save", L"list.txt"}, With(Command::Save, [](Arguments& a) { a.SaveFile = L"list.txt"; })},
        {{L"save", L"--answer", L"a.json", L"list.txt"}, With(Command::Save, [](Arguments& a) {
             // --answer takes the word right after it, a.json, and the word left over is the
             // operand: the file to save.
             a.SaveFile = L"list.txt";
             a.AnswerFile = L"a.json";
         })},
        {{L"enable", L"SERV", L"Spooler"}, With(Command::Enable, [](Arguments& a) {
             a.From = L"SERV";
             a.Target = L"Spooler";
         })},
        // A target is taken as typed; a lone dash is no option.
        {{L"disable", L"hkcu", L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\A B"},
         With(Command::Disable, [](Arguments& a) {
             // The kind code is handed on in the case it was typed in: hkcu is not turned into
             // HKCU here.
             a.From = L"hkcu";
             a.Target = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\A B";
         })},
        {{L"disable", L"FILE", L"-"}, With(Command::Disable, [](Arguments& a) {
             a.From = L"FILE";
             a.Target = L"-";
         })},
        {{L"delay", L"SCHE", L"\\Tray", L"120"}, With(Command::Delay, [](Arguments& a) {
             a.From = L"SCHE";
             a.Target = L"\\Tray";
             a.Seconds = 120;
         })},
        {{L"delay", L"HKCU", L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\A B", L"0"},
         With(Command::Delay, [](Arguments& a) {
             // Seconds is not set, so the typed 0 must come out equal to the default of Arguments.
             a.From = L"HKCU";
             a.Target = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\A B";
         })},
        // A day at most; a number is taken as typed, leading zeros too.
        {{L"delay", L"SERV", L"-", L"86400"}, With(Command::Delay, [](Arguments& a) {
             a.From = L"SERV";
             a.Target = L"-";
             // 24 * 60 * 60 = 86400 is itself still allowed; the usage errors below hold 86401,
             // the first number refused.
             a.Seconds = 86400;
         })},
        {{L"delay", L"SERV", L"Spooler", L"0030"}, With(Command::Delay, [](Arguments& a) {
             a.From = L"SERV";
             a.Target = L"Spooler";
             // Read as decimal despite the leading zeros: as octal, 0030 would be 24.
             a.Seconds = 30;
         })},
        {{L"diff", L"base.json"}, With(Command::Diff, [](Arguments& a) { a.BaselineFile = L"base.json"; })},
        {{L"diff", L"--json", L"base.json"}, With(Command::Diff, [](Arguments& a) {
             a.BaselineFile = L"base.json";
             a.Json = true;
         })},
        {{L"history"}, With(Command::History)},
        {{L"history", L"--limit", L"3", L"--json"}, With(Command::History, [](Arguments& a) {
             // The 3 belongs to --limit and is not an operand, of which history takes none.
             a.Limit = 3;
             a.Json = true;
         })},
        {{L"history", L"--limit", L"999999999"}, With(Command::History, [](Arguments& a) { a.Limit = 999999999; })},
        {{L"history", L"--limit", L"007"}, With(Command::History, [](Arguments& a) { a.Limit = 7; })},
        {{L"undo"}, With(Command::Undo)},
        {{L"apply", L"base.json"}, With(Command::Apply, [](Arguments& a) { a.BaselineFile = L"base.json"; })},
        {{L"apply", L"--dry-run", L"base.json", L"--json"}, With(Command::Apply, [](Arguments& a) {
             a.BaselineFile = L"base.json";
             // One option stands before the file and one after it; both count.
             a.DryRun = a.Json = true;
         })},
        {{L"impact"}, With(Command::Impact)},
        {{L"impact", L"--json"}, With(Command::Impact, [](Arguments& a) { a.Json = true; })},
        {{L"list", L"--missing"}, With(Command::List, [](Arguments& a) { a.Missing = true; })},
        {{L"list", L"--json", L"--missing", L"--verify"}, With(Command::List, [](Arguments& a) {
             a.Missing = a.Json = a.Verify = true;
         })},
        {{L"remove", L"HKCU", L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\A B"},
         With(Command::Remove, [](Arguments& a) {
             a.From = L"HKCU";
             a.Target = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\A B";
         })},
        {{L"remove", L"SCHE", L"-"}, With(Command::Remove, [](Arguments& a) {
             a.From = L"SCHE";
             a.Target = L"-";
         })},
        {{L"impact", L"--json", L"--history"}, With(Command::Impact, [](Arguments& a) { a.Json = a.SignIns = true; })},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(Shown(words));
        // Declared inside the loop, so a message left by one case cannot appear in the failure of
        // the next.
        std::wstring error;
        const auto parsed = ParseArguments(words, error);
        // An assertion rather than an expectation, because the next line dereferences the result,
        // which must not be done when it is empty. The first refused case therefore ends the test,
        // and the cases after it do not run.
        ASSERT_TRUE(parsed.has_value()) << EncodeUtf8(error);
        EXPECT_EQ(Fields(*parsed), Fields(expected));
    }
}

// Command lines that must be refused, with the fault reported where there could be several. An
// unknown option wins over a missing operand: delay SERV Spooler --dry-run names the option, not
// the missing seconds. A single dash before digits is no option, so -30 is judged as a number of
// seconds. For --limit, nine digits pass above but the ten of 1234567890 do not, although that
// number fits in 32 bits.
TEST(CliArgumentsTest, AUsageErrorSaysWhatIsWrongInOneLine)
{
    struct Case {
        Words words;
        // The whole message without the program's prefix or a line break. Words it quotes appear
        // as typed: 'List' keeps its capital, which also shows that command names are matched by
        // case.
        std::wstring says;
    };
    const Case cases[] = {
        {{}, L"no command given"},
        {{L"frobnicate"}, L"unknown command 'frobnicate'"},
        {{L"List"}, L"unknown command 'List'"},
        {{L"list", L"--bogus"}, L"unknown option '--bogus' for list"},
        {{L"list", L"--dry-run"}, L"unknown option '--dry-run' for list"},
        {{L"list", L"--limit", L"1"}, L"unknown option '--limit' for list"},
        {{L"list", L"--answer"}, L"--answer needs a file"},
        {{L"list", L"extra"}, L"unexpected argument 'extra'"},
        {{L"save"}, L"save needs a file"},
        {{L"save", L"--answer"}, L"--answer needs a file"},
        {{L"save", L"--json", L"list.txt"}, L"unknown option '--json' for save"},
        {{L"save", L"--impact", L"list.txt"}, L"unknown option '--impact' for save"},
        {{L"save", L"a.txt", L"b.txt"}, L"unexpected argument 'b.txt'"},
        {{L"enable"}, L"enable needs a kind code and a target"},
        {{L"enable", L"SERV"}, L"enable needs a kind code and a target"},
        {{L"disable", L"SERV"}, L"disable needs a kind code and a target"},
        {{L"disable", L"SERV", L"a", L"b"}, L"unexpected argument 'b'"},
        {{L"disable", L"--json", L"SERV", L"a"}, L"unknown option '--json' for disable"},
        {{L"delay"}, L"delay needs a kind code, a target and a number of seconds"},
        {{L"delay", L"SERV", L"Spooler"}, L"delay needs a kind code, a target and a number of seconds"},
        {{L"delay", L"SERV", L"Spooler", L"30", L"60"}, L"unexpected argument '60'"},
        {{L"delay", L"SERV", L"Spooler", L"86401"},
         L"the delay must be a whole number of seconds from 0 to 86400, not '86401'"},
        {{L"delay", L"SERV", L"Spooler", L"-30"}, L"the delay must be a whole number of seconds from 0 to 86400, not '-30'"},
        {{L"delay", L"SERV", L"Spooler", L"1.5"}, L"the delay must be a whole number of seconds from 0 to 86400, not '1.5'"},
        {{L"delay", L"SERV", L"Spooler", L"2m"}, L"the delay must be a whole number of seconds from 0 to 86400, not '2m'"},
        {{L"delay", L"SERV", L"Spooler", L""}, L"the delay must be a whole number of seconds from 0 to 86400, not ''"},
        {{L"delay", L"SERV", L"Spooler", L"99999999999"},
         L"the delay must be a whole number of seconds from 0 to 86400, not '99999999999'"},
        {{L"delay", L"--json", L"SERV", L"Spooler", L"30"}, L"unknown option '--json' for delay"},
        {{L"delay", L"SERV", L"Spooler", L"--dry-run"}, L"unknown option '--dry-run' for delay"},
        {{L"diff"}, L"diff needs a baseline file"},
        {{L"diff", L"a.json", L"b.json"}, L"unexpected argument 'b.json'"},
        {{L"diff", L"--verify", L"a.json"}, L"unknown option '--verify' for diff"},
        {{L"diff", L"--all", L"a.json"}, L"unknown option '--all' for diff"},
        {{L"diff", L"--dry-run", L"a.json"}, L"unknown option '--dry-run' for diff"},
        {{L"diff", L"--answer", L"x.json", L"a.json"}, L"unknown option '--answer' for diff"},
        {{L"apply"}, L"apply needs a baseline file"},
        {{L"apply", L"--dry-run"}, L"apply needs a baseline file"},
        {{L"apply", L"--all", L"a.json"}, L"unknown option '--all' for apply"},
        {{L"history", L"extra"}, L"unexpected argument 'extra'"},
        {{L"history", L"--all"}, L"unknown option '--all' for history"},
        {{L"history", L"--limit"}, L"--limit needs a number above 0"},
        {{L"history", L"--limit", L"0"}, L"--limit needs a number above 0"},
        {{L"history", L"--limit", L"x"}, L"--limit needs a number above 0"},
        {{L"history", L"--limit", L"-1"}, L"--limit needs a number above 0"},
        {{L"history", L"--limit", L"1.5"}, L"--limit needs a number above 0"},
        {{L"history", L"--limit", L"1234567890"}, L"--limit needs a number above 0"},
        {{L"history", L"--limit", L""}, L"--limit needs a number above 0"},
        {{L"undo", L"now"}, L"unexpected argument 'now'"},
        {{L"undo", L"--json"}, L"unknown option '--json' for undo"},
        {{L"impact", L"--all"}, L"unknown option '--all' for impact"},
        {{L"list", L"--history"}, L"unknown option '--history' for list"},
        {{L"impact", L"extra"}, L"unexpected argument 'extra'"},
        {{L"remove"}, L"remove needs a kind code and a target"},
        {{L"remove", L"FILE"}, L"remove needs a kind code and a target"},
        {{L"remove", L"FILE", L"a", L"b"}, L"unexpected argument 'b'"},
        {{L"remove", L"--missing", L"FILE", L"a"}, L"unknown option '--missing' for remove"},
        {{L"remove", L"--all", L"FILE", L"a"}, L"unknown option '--all' for remove"},
        {{L"save", L"--missing", L"list.txt"}, L"unknown option '--missing' for save"},
        {{L"history", L"--missing"}, L"unknown option '--missing' for history"},
        {{L"--help", L"list"}, L"unexpected argument 'list'"},
        {{L"--version", L"--json"}, L"unknown option '--json' for --version"},
    };
    for (const auto& [words, says] : cases) {
        SCOPED_TRACE(Shown(words));
        // Empty before each call, so the text compared below can only come from this one.
        std::wstring error;
        // The result is not used further, so an expectation is enough: a case wrongly accepted is
        // reported and the remaining ones still run.
        EXPECT_FALSE(ParseArguments(words, error).has_value());
        // Compared in full, so a change to the parser's wording, even of a comma or a quote mark,
        // has to be made in the table too.
        EXPECT_EQ(error, says);
    }
}

}  // namespace
}  // namespace vornetta::cli
