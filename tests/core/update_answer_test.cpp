/*
 * Checks how values are taken from the JSON text of an update answer by scanning for tags, without
 * parsing the whole. GetBetween cuts out the raw text between two tags, JsonUnescape resolves its
 * escapes, and AnswerString does both for a key and gives empty text when either step fails.
 * IsHttpsAddress then decides whether a target is an address of the accepted kind.
 */
#include "core/update_answer.h"

#include <gtest/gtest.h>

#include <string>

namespace vornetta {
namespace {

// The tag includes the colon and the opening quote, so a null, a number or a blank after the colon
// does not match and yields empty text.
constexpr wchar_t kUpdateTag[] = L"\"update\":\"";

// The first field only labels a failure; the others are the arguments in call order and the
// result.
struct BetweenCase {
    const wchar_t* what;
    std::wstring source;
    std::wstring startTag;
    std::wstring endTag;
    std::wstring expected;
};

TEST(GetBetweenTest, FindsValuesAsTheServiceWritesThem)
{
    // Empty text stands for a missing key, a missing end tag and an empty value alike. With a
    // quote as end tag, an escaped quote does not end the value. With a brace, the first one ends
    // it even inside a string, so the "info" text a\"} is cut after the escaped quote.
    const BetweenCase cases[] = {
        {L"lower-case key", LR"({"update":"https://a/b"})", kUpdateTag, L"\"", L"https://a/b"},
        {L"capital key", LR"({"UPDATE":"https://a/b"})", kUpdateTag, L"\"", L"https://a/b"},
        {L"value keeps its case", LR"({"Update":"MiXeD"})", kUpdateTag, L"\"", L"MiXeD"},
        {L"blank after the colon", LR"({"update": "https://a/b"})", kUpdateTag, L"\"", L""},
        {L"null value", LR"({"update":null,"x":"y"})", kUpdateTag, L"\"", L""},
        {L"number value", LR"({"update":5})", kUpdateTag, L"\"", L""},
        {L"missing key", LR"({"notify":"n"})", kUpdateTag, L"\"", L""},
        {L"first of two keys", LR"({"update":"one","update":"two"})", kUpdateTag, L"\"", L"one"},
        {L"escaped quote stays in", LR"({"UPDATE":"a\"b"})", kUpdateTag, L"\"", LR"(a\"b)"},
        {L"tag inside an escaped string", LR"({"x":"\"update\":\"no","update":"yes"})", kUpdateTag, L"\"",
         L"yes"},
        {L"no closing quote", LR"({"update":"open)", kUpdateTag, L"\"", L""},
        {L"empty value", LR"({"update":""})", kUpdateTag, L"\"", L""},
        {L"info object", LR"({"info":{"style":"hold","text":"t"},"update":"u"})", L"\"info\":{", L"}",
         LR"("style":"hold","text":"t")"},
        {L"brace end leaves escapes alone", LR"({"info":{"text":"a\"}"}})", L"\"info\":{", L"}", LR"("text":"a\")"},
        {L"non-ASCII letters are not folded", L"{\"\u00fcpdate\":\"x\"}", L"\"\u00dcpdate\":\"", L"\"", L""},
        {L"empty source", L"", kUpdateTag, L"\"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetBetween(c.source, c.startTag, c.endTag), c.expected) << testing::PrintToString(c.what);
    }
}

TEST(GetBetweenTest, UnbalancedQuotesAndBracesGiveNothingAndNoCrash)
{
    std::wstring noise;
    // The third piece followed by the first spells "update":" and so forms a real start tag
    // thousands of times, while "notify" does not occur at all.
    for (int i = 0; i < 20000; ++i) noise += (i % 3 == 0) ? L"\"{" : (i % 3 == 1) ? L"\\\"}" : L"\"update\":";
    EXPECT_EQ(AnswerString(noise, L"notify"), L"");
    EXPECT_NO_THROW((void)GetBetween(noise, L"\"info\":{", L"}"));
    // What comes back for "update" is left open; the call only must not throw.
    EXPECT_NO_THROW((void)AnswerString(noise, L"update"));
}

struct UnescapeCase {
    const wchar_t* what;
    std::wstring text;
    std::wstring expected;
};

TEST(JsonUnescapeTest, ResolvesEscapes)
{
    const UnescapeCase cases[] = {
        {L"plain", L"https://a/b", L"https://a/b"},
        {L"escaped quote", LR"(a\"b)", L"a\"b"},
        {L"quote, apostrophe, slash, backslash", LR"(\"\'\/\\)", LR"("'/\)"},
        {L"control letters", LR"(\b\f\n\r\t)", L"\b\f\n\r\t"},
        {L"letters are case-sensitive", LR"(\N\T)", L""},
        {L"e acute", LR"(caf\u00e9)", L"caf\u00e9"},
        {L"upper-case hex digits", LR"(\u00C9t\u00c9)", L"\u00c9t\u00c9"},
        {L"unknown escape dropped", LR"(a\qb)", L"ab"},
        {L"surrogate pair", LR"(\ud83d\ude00!)", L"\U0001F600!"},
        {L"trailing backslash", L"abc\\", L"abc"},
        {L"short \\u read as far as it goes", LR"(x\u41)", L"xA"},
        {L"one digit", LR"(\u9)", L"\t"},
        {L"walk goes on after four digits", LR"(\u00411)", L"A1"},
        {L"empty", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonUnescape(c.text), c.expected) << testing::PrintToString(c.what);
    }
}

TEST(JsonUnescapeTest, NonHexEscapeFailsWithConversionError)
{
    // Fewer than four digits are accepted only where the text ends, and at least one is needed.
    // The sign and the blank in the last two cases are there because common number conversions
    // such as wcstol would accept them.
    for (const std::wstring text : {LR"(\u00g9)", LR"(ok\u)", LR"(\uZZZZ)", LR"(\u+123)", LR"(\u 123)"}) {
        EXPECT_THROW((void)JsonUnescape(text), ConversionError) << testing::PrintToString(text);
    }
}

TEST(AnswerStringTest, ScansThenUnescapes)
{
    // A key in capitals whose value is a, backslash, quote, b: the scanner keeps four characters,
    // unescaping leaves three.
    const std::wstring answer = LR"({"UPDATE":"a\"b","notify":"caf\u00e9"})";
    EXPECT_EQ(GetBetween(answer, kUpdateTag, L"\""), LR"(a\"b)");
    EXPECT_EQ(AnswerString(answer, L"update"), L"a\"b");
    EXPECT_EQ(AnswerString(answer, L"notify"), L"caf\u00e9");
    EXPECT_EQ(AnswerString(answer, L"info"), L"");
    // A broken escape empties its own value only.
    const std::wstring broken = LR"({"update":"https://dl.example/\uXYZW","notify":"https:\/\/news.example\/"})";
    // JsonUnescape throws ConversionError on such text; AnswerString turns that into an empty
    // value, so its callers need no handler for it.
    EXPECT_EQ(AnswerString(broken, L"update"), L"");
    EXPECT_EQ(AnswerString(broken, L"notify"), L"https://news.example/");
}

TEST(IsHttpsAddressTest, AcceptsOnlyPlainHttpsAddresses)
{
    const struct {
        std::wstring target;
        bool expected;
    } cases[] = {
        {L"https://example.com/download/setup.exe", true},
        {L"HTTPS://example.com", true},
        {L"https://example.com:8443/a?b=c&d=%20#frag", true},
        {L"https://[::1]/x", true},
        {L"http://example.com/", false},
        {L"file:///C:/Windows/System32/calc.exe", false},
        {L"C:\\Windows\\System32\\calc.exe", false},
        {L"calc.exe", false},
        {L"\\\\server\\share\\setup.exe", false},
        {L"https:example.com", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"https://example.com/a b", false},
        {L"https://example.com/\" --new-window file:///C:/", false},
        {L"https://example.com/\tx", false},
        {L"https://example.com/\nx", false},
        {L"https://example.com/a|b", false},
        {L"https://example.com/^", false},
        {L"https://ex\u00e4mple.com/", false},
        {L" https://example.com/", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsHttpsAddress(c.target), c.expected) << testing::PrintToString(c.target);
    }
}

}  // namespace
}  // namespace vornetta
