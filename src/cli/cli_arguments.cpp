#include "cli/cli_arguments.h"

#include "core/start_delay.h"

namespace vornetta::cli {
namespace {

bool IsDigits(const std::wstring& text)
{
    return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring::npos;
}

}  // namespace

std::optional<Arguments> ParseArguments(const std::vector<std::wstring>& args, std::wstring& error)
{
    if (args.empty()) {
        error = L"no command given";
        return std::nullopt;
    }
    Arguments result;
    const std::wstring& command = args[0];
    if (command == L"--help" || command == L"-h" || command == L"/?") result.Action = Command::Help;
    else if (command == L"--version") result.Action = Command::Version;
    else if (command == L"list") result.Action = Command::List;
    else if (command == L"save") result.Action = Command::Save;
    else if (command == L"enable") result.Action = Command::Enable;
    else if (command == L"disable") result.Action = Command::Disable;
    else if (command == L"delay") result.Action = Command::Delay;
    else if (command == L"diff") result.Action = Command::Diff;
    else if (command == L"history") result.Action = Command::History;
    else if (command == L"undo") result.Action = Command::Undo;
    else if (command == L"apply") result.Action = Command::Apply;
    else if (command == L"impact") result.Action = Command::Impact;
    else if (command == L"remove") result.Action = Command::Remove;
    else {
        error = L"unknown command '" + command + L"'";
        return std::nullopt;
    }

    std::vector<std::wstring> operands;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        const bool listing = result.Action == Command::List;
        const bool withBaseline = result.Action == Command::Diff || result.Action == Command::Apply;
        if (listing && arg == L"--all") {
            result.All = true;
        } else if (listing && arg == L"--verify") {
            result.Verify = true;
        } else if (listing && arg == L"--impact") {
            result.Impact = true;
        } else if (listing && arg == L"--missing") {
            result.Missing = true;
        } else if (result.Action == Command::Impact && arg == L"--history") {
            result.SignIns = true;
        } else if ((listing || withBaseline || result.Action == Command::History || result.Action == Command::Impact) &&
                   arg == L"--json") {
            result.Json = true;
        } else if (result.Action == Command::Apply && arg == L"--dry-run") {
            result.DryRun = true;
        } else if (result.Action == Command::History && arg == L"--limit") {
            // A positive whole number, nothing else.
            const std::wstring number = i + 1 < args.size() ? args[i + 1] : L"";
            if (!IsDigits(number) || number.size() > 9 || std::stoul(number) == 0) {
                error = L"--limit needs a number above 0";
                return std::nullopt;
            }
            result.Limit = std::stoul(number);
            ++i;
        } else if ((listing || result.Action == Command::Save) && arg == L"--answer") {
            if (i + 1 == args.size()) {
                error = L"--answer needs a file";
                return std::nullopt;
            }
            result.AnswerFile = args[++i];
        } else if (arg.starts_with(L"-") && arg.size() > 1 &&
                   // A negative number of seconds is a wrong delay, not an unknown option.
                   !(result.Action == Command::Delay && IsDigits(arg.substr(1)))) {
            error = L"unknown option '" + arg + L"' for " + command;
            return std::nullopt;
        } else {
            operands.push_back(arg);
        }
    }

    std::size_t wanted = 0;
    const bool withBaseline = result.Action == Command::Diff || result.Action == Command::Apply;
    if (result.Action == Command::Save || withBaseline) wanted = 1;
    if (result.Action == Command::Enable || result.Action == Command::Disable || result.Action == Command::Remove)
        wanted = 2;
    if (result.Action == Command::Delay) wanted = 3;
    if (operands.size() < wanted) {
        error = wanted == 3                        ? L"delay needs a kind code, a target and a number of seconds"
                : wanted == 2                    ? command + L" needs a kind code and a target"
                : withBaseline                   ? command + L" needs a baseline file"
                                                 : L"save needs a file";
        return std::nullopt;
    }
    if (operands.size() > wanted) {
        error = L"unexpected argument '" + operands[wanted] + L"'";
        return std::nullopt;
    }
    if (result.Action == Command::Save) result.SaveFile = operands[0];
    if (withBaseline) result.BaselineFile = operands[0];
    if (wanted >= 2) {
        result.From = operands[0];
        result.Target = operands[1];
    }
    if (wanted == 3) {
        const std::wstring& seconds = operands[2];
        if (!IsDigits(seconds) || seconds.size() > 9 || std::stoul(seconds) > kMaxDelaySeconds) {
            error = L"the delay must be a whole number of seconds from 0 to " + std::to_wstring(kMaxDelaySeconds) +
                    L", not '" + seconds + L"'";
            return std::nullopt;
        }
        result.Seconds = static_cast<std::uint32_t>(std::stoul(seconds));
    }
    return result;
}

}  // namespace vornetta::cli
