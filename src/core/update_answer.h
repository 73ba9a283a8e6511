#pragma once
// Reading the update service's answer. The service writes its answers for this tag scanner, not
// for a JSON parser: a key, its colon and the value's opening quote (or brace) with nothing
// between them, key names in any ASCII case.

#include <stdexcept>
#include <string>
#include <string_view>

namespace vornetta {

// A "\u" escape that is not a hexadecimal number.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stretch of source between the first StartTag and the first EndTag after it, both found
// ignoring ASCII case; empty when either is missing. With a double quote as EndTag an escaped
// quote neither ends the value nor starts a tag.
std::wstring GetBetween(std::wstring_view source, std::wstring_view startTag, std::wstring_view endTag);

// Resolves JSON backslash escapes; an unknown escape is dropped with its backslash, and a
// trailing backslash is dropped. Throws ConversionError for a "\u" that is not hexadecimal.
std::wstring JsonUnescape(std::wstring_view text);

// The unescaped string value of key (for instance "update") anywhere in data; empty when its
// escapes are broken, so one bad value never costs the rest of the answer.
std::wstring AnswerString(std::wstring_view data, std::wstring_view key);

// Whether the shell may be given target: an absolute https: address made only of characters a URL
// allows. Anything else could start a program, open a local file or add arguments to the
// browser's command line.
bool IsHttpsAddress(std::wstring_view target);

}  // namespace vornetta
