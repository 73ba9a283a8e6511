/*
 * Works out since when an autorun entry has been off. SwitchOffTime turns a FILETIME tick count
 * into a calendar moment, and HistorySwitchOffs replays the history records into a map keyed by
 * AutorunIdentity. OffSince looks an entry up in that map and weighs what it finds against the
 * entry's own DisabledTime.
 */
#include "core/switch_off_time.h"

#include <algorithm>

namespace vornetta {
namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;
// Days from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kDaysTo1970 = 134'774;

// The calendar day of a count of days since 1970-01-01 (proleptic Gregorian), after
// H. Hinnant's civil_from_days.
UtcTime CivilDay(std::int64_t days)
{
    // Counts from 0000-03-01, so a leap day falls at the end of a counted year. For FILETIME 0,
    // -134774 becomes 584694: era 4, day 306 of it, month 10 from March, hence 1601-01-01.
    days += 719'468;
    // Plain truncation is enough because SwitchOffTime never passes a count that is negative after
    // the shift.
    const std::int64_t era = days / 146'097;
    const std::int64_t dayOfEra = days - era * 146'097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    UtcTime time;
    time.Day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    time.Month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    time.Year = static_cast<int>(yearOfEra + era * 400 + (time.Month <= 2 ? 1 : 0));
    return time;
}

}  // namespace

std::optional<UtcTime> SwitchOffTime(std::uint64_t fileTime)
{
    const std::uint64_t seconds = fileTime / kTicksPerSecond;
    const auto days = static_cast<std::int64_t>(seconds / kSecondsPerDay);
    const auto inDay = static_cast<std::int64_t>(seconds % kSecondsPerDay);
    UtcTime time = CivilDay(days - kDaysTo1970);
    // Zero needs no test of its own: it comes out as the year 1601.
    if (time.Year < 2000 || time.Year > 9999) return std::nullopt;
    time.Hour = static_cast<int>(inDay / 3600);
    time.Minute = static_cast<int>(inDay / 60 % 60);
    time.Second = static_cast<int>(inDay % 60);
    return time;
}

SwitchOffTimes HistorySwitchOffs(const std::vector<HistoryRecord>& records)
{
    SwitchOffTimes times;
    for (const auto& record : records) {
        const std::wstring identity = AutorunIdentity(record.From, record.Target);
        if (record.After) {
            times.erase(identity);
        } else if (record.Before) {
            // The last record of an identity wins, so the records must come oldest first.
            times.insert_or_assign(identity, record.Time);
        }
    }
    return times;
}

std::optional<UtcTime> OffSince(const TAutorunInfo& entry, const SwitchOffTimes& history)
{
    if (entry.Enabled) return std::nullopt;
    std::optional<UtcTime> since = entry.DisabledTime;
    if (entry.Place == AutorunPlace::Run || entry.Place == AutorunPlace::StartupFolder) return since;
    if (!history.empty()) {
        const auto found = history.find(AutorunIdentity(entry.From, entry.Target));
        // UtcTime compares from Year down to Second, so max picks the later moment.
        if (found != history.end()) since = since ? std::max(*since, found->second) : found->second;
    }
    return since;
}

}  // namespace vornetta
