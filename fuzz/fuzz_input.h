#pragma once
// What the fuzz targets share: the fuzzer's bytes cut into a parser's arguments, the folder table
// the targets expand placeholders with, and a check that stops the run when a property fails.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/folder_placeholders.h"

namespace vornetta::fuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// `count` fields: each but the last ends at the next `separator`; the last takes the rest,
// separators and all. Missing fields are empty.
inline std::vector<std::string_view> Fields(std::string_view bytes, char separator, std::size_t count)
{
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < count) {
        const auto at = bytes.find(separator);
        if (at == std::string_view::npos) break;
        fields.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + 1);
    }
    fields.push_back(bytes);
    fields.resize(count);
    return fields;
}

// An x64 machine whose 32-bit view hands out the "(x86)" folders, with the public documents
// folder unknown, so both the suffix removal and the empty expansion are reached.
inline FolderPlaceholderTable ExampleFolderPlaceholders()
{
    return MakeFolderPlaceholders(kProcessorArchitectureAmd64, [](int csidl) -> std::wstring {
        switch (csidl) {
        case kCsidlAppData: return L"C:\\Users\\u\\AppData\\Roaming";
        case kCsidlCommonAppData: return L"C:\\ProgramData";
        case kCsidlWindows: return L"C:\\Windows";
        case kCsidlProgramFiles:
        case kCsidlProgramFilesX86: return L"C:\\Program Files (x86)";
        case kCsidlProgramFilesCommon:
        case kCsidlProgramFilesCommonX86: return L"C:\\Program Files (x86)\\Common Files";
        default: return L"";
        }
    });
}

[[noreturn]] inline void Fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace vornetta::fuzz

// Unlike assert, also checked in optimised builds.
#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::vornetta::fuzz::Fail(#condition, __FILE__, __LINE__))
