#include "core/seen_catalogue.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "core/text_lines.h"

namespace vornetta {
namespace {

constexpr std::size_t kTimeLength = 20;  // 2024-05-01T10:20:30Z

int DaysIn(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string FormatTime(const UtcTime& time)
{
    char text[32]{};
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", time.Year, time.Month, time.Day, time.Hour,
                  time.Minute, time.Second);
    return text;
}

std::optional<UtcTime> ParseTime(std::string_view text)
{
    if (text.size() != kTimeLength) return std::nullopt;
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
    for (std::size_t i = 0; i < kTimeLength; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const UtcTime time{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    // The years Windows can turn into a local date.
    if (time.Year < 1601 || time.Month < 1 || time.Month > 12 || time.Day < 1 ||
        time.Day > DaysIn(time.Year, time.Month) || time.Hour > 23 || time.Minute > 59 || time.Second > 59)
        return std::nullopt;
    return time;
}

}  // namespace

std::vector<SeenEntry> SeenEntries(const TAutorunList& catalogue)
{
    std::vector<SeenEntry> entries;
    entries.reserve(catalogue.size());
    for (const auto& entry : catalogue) entries.push_back({entry->From, entry->Target, entry->RawData});
    return entries;
}

std::string FormatSeenCatalogue(const std::vector<SeenEntry>& entries, const UtcTime& time)
{
    auto objects = nlohmann::ordered_json::array();
    for (const auto& entry : entries) {
        objects.push_back({{"From", EncodeUtf8(entry.From)},
                           {"Target", EncodeUtf8(entry.Target)},
                           {"RawData", EncodeUtf8(entry.RawData)}});
    }
    const nlohmann::ordered_json file{{"Time", FormatTime(time)}, {"Entries", std::move(objects)}};
    return file.dump(1) + "\n";
}

std::optional<SeenCatalogue> ParseSeenCatalogue(std::string_view bytes)
{
    const auto file = nlohmann::json::parse(SkipByteOrderMark(bytes), nullptr, false);
    if (!file.is_object()) return std::nullopt;
    const auto time = file.find("Time");
    const auto entries = file.find("Entries");
    if (time == file.end() || !time->is_string() || entries == file.end() || !entries->is_array())
        return std::nullopt;
    SeenCatalogue seen;
    const auto parsed = ParseTime(time->get_ref<const std::string&>());
    if (!parsed) return std::nullopt;
    seen.Time = *parsed;
    seen.Entries.reserve(entries->size());
    for (const auto& object : *entries) {
        if (!object.is_object()) return std::nullopt;
        SeenEntry entry;
        for (const auto& [name, field] : {std::pair{"From", &entry.From}, std::pair{"Target", &entry.Target},
                                          std::pair{"RawData", &entry.RawData}}) {
            const auto member = object.find(name);
            if (member == object.end() || !member->is_string()) return std::nullopt;
            *field = DecodeUtf8(member->get_ref<const std::string&>());
        }
        seen.Entries.push_back(std::move(entry));
    }
    return seen;
}

NewEntries::NewEntries(const SeenCatalogue& previous) : since_(previous.Time)
{
    seen_.reserve(previous.Entries.size());
    for (const auto& entry : previous.Entries) seen_.insert(AutorunIdentity(entry.From, entry.Target));
}

bool NewEntries::IsNew(std::wstring_view from, std::wstring_view target) const
{
    return since_ && !seen_.contains(AutorunIdentity(from, target));
}

}  // namespace vornetta
