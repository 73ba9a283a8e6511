#pragma once
// Removing an entry whose program is gone, and putting it back: which entries may be removed, and
// what a removal keeps to put one back byte for byte, as the history's line holds it.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/autorun_info.h"

namespace vornetta {

// Why an entry may not be removed; Possible when it may.
enum class NoRemoval {
    Possible,
    FileUnknown,  // whether its program's file is there is not known yet
    FileThere,    // its program's file is there: switching it off is the way to stop it
    Service,      // a service is its maker's or Windows' own to delete
    PackagedApp,  // a packaged app's startup task goes with its package
    SignInShell,  // the sign-in shell is Windows' own start, changed, not added
    StartsLater,  // a task of ours starts it later: the delay is taken back first
};

// Run values (the Run keys, RunOnce, the policy Run keys), startup files and tasks whose program's
// file is gone (fileGone; none while not known) may be removed; nothing else.
NoRemoval RemovalRefusal(const TAutorunInfo& entry, std::optional<bool> fileGone);

// A file in a startup folder larger than this is not removed: its bytes are kept beside the history
// until the record goes. Far above the shortcuts the shell writes, which take a few kilobytes, the
// only startup files whose program can be gone; the shortcut reader takes up to 1 MiB.
inline constexpr std::size_t kMaxRemovedFileBytes = 256 * 1024;
// A removal whose record would take a longer line is not made: the history keeps 768 KiB when it
// is cut, and one record must not push the others out. A Run value's command or a task's
// definition take a few kilobytes.
inline constexpr std::size_t kMaxRemovalLineBytes = 64 * 1024;

// A Run value as the registry held it.
struct RemovedValue {
    std::wstring Key;  // under the root the record's From names, with its leading backslash
    std::wstring Name;
    std::uint32_t Type = 0;
    std::vector<std::uint8_t> Data;
    bool operator==(const RemovedValue&) const = default;
};

// A startup file: its bytes are kept in a copy beside the history, named by their SHA-256.
struct RemovedFile {
    std::uint64_t Size = 0;
    std::string Sha256;  // 64 lower-case hex digits
    bool operator==(const RemovedFile&) const = default;
};

// A task as the scheduler gave its definition.
struct RemovedTask {
    std::wstring Folder;  // "\\" for the root
    std::wstring Name;
    std::int32_t LogonType = 0;  // TASK_LOGON_TYPE: how the scheduler registers it again
    std::wstring Xml;
    bool operator==(const RemovedTask&) const = default;
};

struct RemovedEntry {
    std::variant<RemovedValue, RemovedFile, RemovedTask> What;
    // Explorer's approval record of a Run value or startup file, byte for byte; none when there was
    // none (and for the places that keep none).
    std::optional<std::vector<std::uint8_t>> Approval = std::nullopt;
    bool operator==(const RemovedEntry&) const = default;
};

// What a removal, or the undo of one, did: whether the entry the removal took was gone from its
// place afterwards, and for a removal that held, what puts it back.
struct RemovalChange {
    bool Gone = false;
    std::optional<RemovedEntry> Kept = std::nullopt;
    bool operator==(const RemovalChange&) const = default;
};

// {"gone":true,"value":{"key":...,"name":...,"type":1,"data":"<hex>"},"approval":"<hex>"|null};
// a file {"size":12,"sha256":...} and a task {"folder":...,"name":...,"logon":3,"xml":...} in the
// value's place, a task without "approval".
nlohmann::ordered_json RemovalJson(const RemovalChange& change);
// None when it is not such an object, or one of its parts is there but not whole.
std::optional<RemovalChange> ReadRemovalJson(const nlohmann::json& object);

// The text that stands for exactly this removal of the entry (From and Target) and nothing else:
// what the scheduler or registry is given back, byte for byte, and where.
std::string RemovalIdentityText(std::wstring_view from, std::wstring_view target, const RemovedEntry& kept);

}  // namespace vornetta
