#pragma once
// The command line of the console companion, read into what to do.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vornetta::cli {

enum class Command { Help, Version, List, Save, Enable, Disable, Delay, Diff, History, Undo, Apply, Impact, Remove };

struct Arguments {
    Command Action = Command::Help;
    bool All = false;           // list: every entry, with its state
    bool Json = false;          // list, history: a JSON array; diff, apply, impact: a JSON object
    bool Verify = false;        // list: check the signature of each entry's file
    bool Impact = false;        // list: each entry's cost at the last sign-in
    bool SignIns = false;       // impact: every recorded sign-in side by side (--history)
    std::wstring AnswerFile;    // list, save: a saved service answer whose arrays extend the lists
    std::wstring SaveFile;      // save
    std::wstring From;          // enable, disable, delay, remove
    std::wstring Target;        // enable, disable, delay, remove
    std::uint32_t Seconds = 0;  // delay: how long after sign-in the entry starts; 0 at sign-in
    std::wstring BaselineFile;  // diff, apply: what `list --all --json` wrote earlier
    bool DryRun = false;        // apply: say what would be switched, switch nothing
    std::size_t Limit = 0;      // history: at most this many records, newest first; 0 for all
    bool Missing = false;       // list: only the entries whose file is missing, on or off
};

// The arguments after the program name; on a usage error, the one-line reason in `error`.
std::optional<Arguments> ParseArguments(const std::vector<std::wstring>& args, std::wstring& error);

}  // namespace vornetta::cli
