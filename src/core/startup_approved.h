#pragma once
// Explorer's StartupApproved record: the 12-byte on/off value it keeps for each Run value and
// each startup file, and the keys it keeps them under.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vornetta {

inline constexpr std::size_t kStartupApprovedSize = 12;
using StartupApprovedRecord = std::array<std::uint8_t, kStartupApprovedSize>;

inline constexpr std::uint8_t kStartupApprovedOn = 2;
inline constexpr std::uint8_t kStartupApprovedOff = 3;

inline constexpr std::wstring_view kApprovedRunKey =
    L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
inline constexpr std::wstring_view kApprovedRun32Key =
    L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32";
inline constexpr std::wstring_view kApprovedStartupFolderKey =
    L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\StartupFolder";

// On unless the record is exactly 12 bytes and its first byte is not 2: missing, empty and
// odd-sized records all mean on.
bool IsApprovedRecord(std::span<const std::uint8_t> record);

// State byte (2 on, 3 off), three zeros, then the FILETIME of the switch, least significant byte
// first.
StartupApprovedRecord MakeApprovedRecord(bool enabled, std::uint64_t fileTime);

// The FILETIME a record keeps of its switch (bytes 4 to 11); 0 for a record that is not 12 bytes.
std::uint64_t ApprovedRecordFileTime(std::span<const std::uint8_t> record);

// Where the approval values of a Run key live: Run32 for a key path containing "Wow6432Node"
// (case ignored), else Run.
std::wstring_view ApprovedKeyForRunKey(std::wstring_view runKeyPath);

}  // namespace vornetta
