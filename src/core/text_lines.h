#pragma once
// Text files as the program's resources hold them: UTF-8, perhaps led by a byte order mark, with
// lines ended by CR LF, a lone LF or a lone CR.

#include <string>
#include <string_view>
#include <vector>

namespace vornetta {

// The bytes without a leading EF BB BF.
std::string_view SkipByteOrderMark(std::string_view bytes);

// Decodes UTF-8 into the platform's wide text (UTF-16 on Windows). Each maximal invalid
// sequence becomes one U+FFFD; a NUL byte stays a NUL character.
std::wstring DecodeUtf8(std::string_view bytes);

// Encodes wide text as UTF-8. A UTF-16 surrogate without its partner becomes U+FFFD.
std::string EncodeUtf8(std::wstring_view text);

// Splits at CR LF, lone CR and lone LF. A break at the very end adds no empty last line; two
// breaks in a row give an empty line.
std::vector<std::wstring> SplitLines(std::wstring_view text);

// SplitLines(DecodeUtf8(SkipByteOrderMark(bytes))).
std::vector<std::wstring> ReadTextLines(std::string_view bytes);

}  // namespace vornetta
