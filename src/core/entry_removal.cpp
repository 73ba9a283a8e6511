/*
 * Decides whether an autorun entry may be removed, and turns the record of a removal into JSON and
 * back. RemovalJson writes whether the entry is gone and, when something was kept, one part named
 * after its kind plus an approval; ReadRemovalJson takes that apart through ReadWhat and gives
 * nothing at all when a required piece is missing or damaged. RemovalIdentityText builds on the
 * same writer, so the member names and their order matter to both uses.
 */
#include "core/entry_removal.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "core/text_lines.h"

namespace vornetta {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The high half of each byte comes first, so 0xAF becomes "af"; Unhex relies on that order.
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0x0F];
    }
    return text;
}

// Upper-case digits give -1 like any other character, so a run of bytes has just one accepted
// spelling.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Lower-case hex digits, two a byte, as Hex writes them; none for anything else.
std::optional<std::vector<std::uint8_t>> Unhex(const nlohmann::json& value)
{
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // An odd length would leave half a byte, and the loop below would read past the last digit.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

// A missing member and one that is not a text look the same to the caller: both give none.
std::optional<std::wstring> Text(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return DecodeUtf8(found->get_ref<const std::string&>());
}

// The value must fit Number, or there is none: 4294967296 read as a std::uint32_t is refused and
// not cut down to 0.
template <class Number>
std::optional<Number> WholeNumber(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    // Parsed numbers without a minus sign are held unsigned. They are compared as such because the
    // largest ones do not fit a signed 64-bit integer.
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<Number>::max())) return std::nullopt;
        return static_cast<Number>(value);
    }
    const auto value = found->get<std::int64_t>();
    if (value < static_cast<std::int64_t>(std::numeric_limits<Number>::min()) ||
        value > static_cast<std::int64_t>(std::numeric_limits<Number>::max()))
        return std::nullopt;
    return static_cast<Number>(value);
}

// Checks the form only, 64 lower-case hex digits, and not that the hash belongs to any file.
bool IsSha256(const std::string& text)
{
    return text.size() == 64 && text.find_first_not_of(kHexDigits) == std::string::npos;
}

// The member names here are those ReadValue, ReadFile and ReadTask look for, so a name changed on
// one side must change on the other. For a file only the size and hash are written, not its
// contents.
nlohmann::ordered_json WhatJson(const RemovedEntry& kept)
{
    if (const auto* value = std::get_if<RemovedValue>(&kept.What))
        return {{"key", EncodeUtf8(value->Key)}, {"name", EncodeUtf8(value->Name)}, {"type", value->Type},
                {"data", Hex(value->Data)}};
    if (const auto* file = std::get_if<RemovedFile>(&kept.What)) return {{"size", file->Size}, {"sha256", file->Sha256}};
    const auto& task = std::get<RemovedTask>(kept.What);
    return {{"folder", EncodeUtf8(task.Folder)}, {"name", EncodeUtf8(task.Name)}, {"logon", task.LogonType},
            {"xml", EncodeUtf8(task.Xml)}};
}

// ReadWhat searches for exactly these names and tells them apart by their first letter, so a
// further kind needs a different initial or another test there.
const char* WhatName(const RemovedEntry& kept)
{
    return std::holds_alternative<RemovedValue>(kept.What) ? "value"
           : std::holds_alternative<RemovedFile>(kept.What) ? "file"
                                                             : "task";
}

std::optional<RemovedValue> ReadValue(const nlohmann::json& object)
{
    auto key = Text(object, "key");
    auto name = Text(object, "name");
    const auto type = WholeNumber<std::uint32_t>(object, "type");
    const auto found = object.find("data");
    auto data = found == object.end() ? std::nullopt : Unhex(*found);
    // All four members are required, and the texts and bytes are moved out only after this check.
    if (!key || !name || !type || !data) return std::nullopt;
    return RemovedValue{std::move(*key), std::move(*name), *type, std::move(*data)};
}

std::optional<RemovedFile> ReadFile(const nlohmann::json& object)
{
    const auto size = WholeNumber<std::uint64_t>(object, "size");
    const auto found = object.find("sha256");
    if (!size || found == object.end() || !found->is_string() || !IsSha256(found->get_ref<const std::string&>()))
        return std::nullopt;
    return RemovedFile{*size, found->get<std::string>()};
}

std::optional<RemovedTask> ReadTask(const nlohmann::json& object)
{
    auto folder = Text(object, "folder");
    auto name = Text(object, "name");
    const auto logon = WholeNumber<std::int32_t>(object, "logon");
    auto xml = Text(object, "xml");
    if (!folder || !name || !logon || !xml) return std::nullopt;
    return RemovedTask{std::move(*folder), std::move(*name), *logon, std::move(*xml)};
}

// The one part that says what was removed; none when there is none; false when a part is damaged
// or there are several.
bool ReadWhat(const nlohmann::json& object, std::optional<RemovedEntry>& kept)
{
    int parts = 0;
    for (const char* name : {"value", "file", "task"}) {
        const auto found = object.find(name);
        if (found == object.end()) continue;
        // The count is raised before the test, so a second part is refused even if the first was
        // read without trouble.
        if (++parts > 1 || !found->is_object()) return false;
        std::optional<decltype(RemovedEntry::What)> what;
        if (name[0] == 'v') {
            if (auto value = ReadValue(*found)) what = std::move(*value);
        } else if (name[0] == 'f') {
            if (auto file = ReadFile(*found)) what = std::move(*file);
        } else if (auto task = ReadTask(*found)) {
            what = std::move(*task);
        }
        if (!what) return false;
        kept = RemovedEntry{std::move(*what)};
    }
    const auto approval = object.find("approval");
    // A null approval, which RemovalJson writes for a value or file that had none, reads the same
    // as a missing one and leaves Approval empty.
    if (approval == object.end() || approval->is_null()) return true;
    // Tasks have no approval record; an undo keeps nothing to have one of.
    if (!kept || std::holds_alternative<RemovedTask>(kept->What)) return false;
    kept->Approval = Unhex(*approval);
    // Damaged hex leaves Approval empty, which here means failure and not that there was no
    // approval.
    return kept->Approval.has_value();
}

}  // namespace

// The place is judged first, so a service gets its own reason whatever the state of its file. The
// kinds that break out of the switch go on to the checks below.
NoRemoval RemovalRefusal(const TAutorunInfo& entry, std::optional<bool> fileGone)
{
    switch (entry.Place) {
    case AutorunPlace::Service: return NoRemoval::Service;
    case AutorunPlace::PackagedApp:
    case AutorunPlace::PackagedAppPolicy: return NoRemoval::PackagedApp;
    case AutorunPlace::Winlogon: return NoRemoval::SignInShell;
    case AutorunPlace::Run:
    case AutorunPlace::RunOnce:
    case AutorunPlace::PolicyRun:
    case AutorunPlace::StartupFolder:
    case AutorunPlace::Task: break;
    }
    // Removing the entry would leave our task starting a program that is gone.
    if (!entry.DelayTask.empty()) return NoRemoval::StartsLater;
    // No answer about the file is kept apart from the answer that it is still there; only a
    // definite "gone" makes the removal possible.
    if (!fileGone) return NoRemoval::FileUnknown;
    return *fileGone ? NoRemoval::Possible : NoRemoval::FileThere;
}

nlohmann::ordered_json RemovalJson(const RemovalChange& change)
{
    nlohmann::ordered_json object{{"gone", change.Gone}};
    // With nothing kept, the object holds "gone" alone, and ReadRemovalJson accepts that as a
    // change with an empty Kept.
    if (!change.Kept) return object;
    object[WhatName(*change.Kept)] = WhatJson(*change.Kept);
    // A task gets no "approval" member at all, while a value or file always gets one, null when
    // there was none.
    if (!std::holds_alternative<RemovedTask>(change.Kept->What))
        object["approval"] = change.Kept->Approval ? nlohmann::ordered_json(Hex(*change.Kept->Approval)) : nullptr;
    return object;
}

std::optional<RemovalChange> ReadRemovalJson(const nlohmann::json& object)
{
    if (!object.is_object()) return std::nullopt;
    const auto gone = object.find("gone");
    // "gone" is the one member that must be present whatever was kept.
    if (gone == object.end() || !gone->is_boolean()) return std::nullopt;
    RemovalChange change{gone->get<bool>()};
    if (!ReadWhat(object, change.Kept)) return std::nullopt;
    return change;
}

std::string RemovalIdentityText(std::wstring_view from, std::wstring_view target, const RemovedEntry& kept)
{
    // The true is only there to fill the field: "gone" is erased next, so the text depends on
    // from, target and what was kept, and on nothing else.
    auto object = RemovalJson({true, kept});
    object.erase("gone");
    // ordered_json keeps members as inserted, so equal input gives the same text each time.
    // Reordering the members in WhatJson would change it, and from and target are taken as
    // spelled, without folding case.
    return nlohmann::ordered_json{{"from", EncodeUtf8(from)}, {"target", EncodeUtf8(target)}, {"removed", object}}
        .dump();
}

}  // namespace vornetta
