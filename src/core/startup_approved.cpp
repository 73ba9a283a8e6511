/*
 * Reads and builds the on/off records and picks the key that holds them; reading the time back
 * mirrors how MakeApprovedRecord laid it out.
 */
#include "core/startup_approved.h"

#include "core/text.h"

namespace vornetta {

bool IsApprovedRecord(std::span<const std::uint8_t> record)
{
    // The size is tested first, so an empty record is never indexed.
    return record.size() != kStartupApprovedSize || record[0] == kStartupApprovedOn;
}

StartupApprovedRecord MakeApprovedRecord(bool enabled, std::uint64_t fileTime)
{
    StartupApprovedRecord record{};
    record[0] = enabled ? kStartupApprovedOn : kStartupApprovedOff;
    // Shifting fixes the byte order: 0x0102 is stored as 02, 01 in bytes 4 and 5.
    for (std::size_t i = 0; i < 8; ++i) record[4 + i] = static_cast<std::uint8_t>(fileTime >> (8 * i));
    return record;
}

std::uint64_t ApprovedRecordFileTime(std::span<const std::uint8_t> record)
{
    if (record.size() != kStartupApprovedSize) return 0;
    std::uint64_t fileTime = 0;
    // Widened before the shift, since a promoted int could not be shifted by 32 or more.
    for (std::size_t i = 0; i < 8; ++i) fileTime |= std::uint64_t{record[4 + i]} << (8 * i);
    return fileTime;
}

std::wstring_view ApprovedKeyForRunKey(std::wstring_view runKeyPath)
{
    return FindIgnoringAsciiCase(runKeyPath, L"Wow6432Node") != std::wstring_view::npos ? kApprovedRun32Key
                                                                                        : kApprovedRunKey;
}

}  // namespace vornetta
