#pragma once
// Phrase translation: the phrase table compiled into the program and Translate over it.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vornetta {

// The table's lines exactly as they stand: "code=text" lines in blocks (one line per language)
// separated by empty lines. Never sorted, duplicates and empty lines kept.
using PhraseTable = std::vector<std::wstring>;

// The lines of a UTF-8 table (byte order mark optional; CR LF, LF and CR all end a line).
PhraseTable ParsePhraseTable(std::string_view bytes);

// The process-wide table: set once at start-up, before any window exists, read-only afterwards.
const PhraseTable& Phrases();
void SetPhrases(PhraseTable table);

// The phrase in `language` ("" means CurrentLanguage()), else in English, else the phrase
// itself. The phrase is found by the text of any language, ASCII case ignored; a backslash-n
// pair comes back as a carriage return.
std::wstring Translate(std::wstring_view phrase, std::wstring_view language, const PhraseTable& table);
std::wstring Translate(std::wstring_view phrase, std::wstring_view language = {});

// A translated phrase with its "%1" replaced by the value.
std::wstring WithValue(std::wstring phrase, std::wstring_view value);
// The same with "%1" to "%9" replaced by the values in their order, each once; a value is not
// looked into for more.
std::wstring WithValues(std::wstring_view phrase, std::initializer_list<std::wstring_view> values);

// The program's language code for a locale's ISO 639 name: its first two characters, or "en"
// when the name is empty.
std::wstring LanguageFromIsoName(std::wstring_view isoName);

}  // namespace vornetta
