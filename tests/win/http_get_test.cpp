/*
 * Exercises HttpGet over real sockets: a test starts a loopback server with a canned responder,
 * makes a request, then checks the returned wide-string body and, where the request itself
 * matters, what the server recorded. Replies are plain HttpReply values that Reply turns into a
 * responder, and a running server can be given another one between requests. A failed call must
 * leave the caller's body as it was, so several tests carry one body string through a series of
 * calls. The proxy test also changes the user's Internet settings in the registry and puts them
 * back at the end of a scope.
 */
#include "loopback_http_server.h"

#include "win/http_get.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vornetta {
namespace {

// The reply is copied into the lambda because the server calls it after this function has
// returned. Requests served by one responder therefore get the same answer.
HttpResponder Reply(HttpReply reply)
{
    return [reply](const HttpRequestRecord&) { return reply; };
}

// Leaves the kind at its default, so a test that wants a cut, late or trickling answer sets that
// field on the result.
HttpReply Answer(std::string body, int status = 200)
{
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

HttpReply Broken(HttpReply::Kind kind)
{
    HttpReply reply;
    reply.kind = kind;
    return reply;
}

// Keeps the order and any duplicates, so comparing the result with an expected list checks order
// and replacement as well as values. User-Agent shares the prefix but is not one of the headers
// the tests pass in.
std::vector<std::pair<std::string, std::string>> UserHeaders(const HttpRequestRecord& request)
{
    std::vector<std::pair<std::string, std::string>> user;
    for (const auto& header : request.headers) {
        if (header.first.starts_with("User-") && header.first != "User-Agent") user.push_back(header);
    }
    return user;
}

TEST(HttpGetTest, SendsTheHeadersInOrderAndReturnsTheBody)
{
    LoopbackHttpServer server(Reply(Answer(R"({"update":""})")));
    ASSERT_TRUE(server.Listening());
    // Starting with text in the body shows that an answer replaces it and is not appended.
    std::wstring body = L"before";
    ASSERT_TRUE(HttpGet(server.Url(L"/api.init.php"), StartupHeaders(L"1.0.6.0", L"ko", false, L"ABC"), body));
    EXPECT_EQ(body, LR"({"update":""})");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /api.init.php HTTP/1.1");
    const std::vector<std::pair<std::string, std::string>> expected{
        {"User-Version", "1.0.6.0"}, {"User-Language", "ko"}, {"User-Debug", "false"}, {"User-Union", "ABC"}};
    EXPECT_EQ(UserHeaders(requests[0]), expected);
    // Fails only when the GET announces a body of some length; no Content-Length at all and a
    // length of 0 both pass.
    EXPECT_FALSE(requests[0].HasHeader("Content-Length") && requests[0].Header("Content-Length") != "0");
}

TEST(HttpGetTest, LaterHeaderOfTheSameNameReplacesTheEarlier)
{
    LoopbackHttpServer server(Reply(Answer("{}")));
    std::wstring body;
    const HeaderList headers{{L"User-Version", L"1"}, {L"User-Command", L"hold"}, {L"User-Version", L"2"}};
    ASSERT_TRUE(HttpGet(server.Url(L"/x?y=1"), headers, body));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /x?y=1 HTTP/1.1");
    // The later value takes the earlier one's place in the order: version 2 goes out first
    // although it was given last.
    const std::vector<std::pair<std::string, std::string>> expected{{"User-Version", "2"}, {"User-Command", "hold"}};
    EXPECT_EQ(UserHeaders(requests[0]), expected);
}

TEST(HttpGetTest, EmptyValueIsSentEmpty)
{
    LoopbackHttpServer server(Reply(Answer("{}")));
    std::wstring body;
    ASSERT_TRUE(HttpGet(server.Url(L"/api.init.php"), StartupHeaders(L"0.0.0.0", L"en", false, L""), body));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The empty User-Union must still arrive; dropping it would leave three pairs and fail the
    // comparison.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"User-Version", "0.0.0.0"}, {"User-Language", "en"}, {"User-Debug", "false"}, {"User-Union", ""}};
    EXPECT_EQ(UserHeaders(requests[0]), expected);
}

TEST(HttpGetTest, ErrorStatusWithABodyIsAnAnswer)
{
    // The status does not decide the result: 500 and 404 with a body both return true and hand
    // that body over.
    for (const int status : {500, 404}) {
        LoopbackHttpServer server(Reply(Answer("server trouble", status)));
        std::wstring body = L"before";
        EXPECT_TRUE(HttpGet(server.Url(L"/api.init.php"), {}, body)) << status;
        EXPECT_EQ(body, L"server trouble") << status;
    }
}

TEST(HttpGetTest, BodyIsUtf8WhateverTheHeadersSay)
{
    // The body holds characters of two, three and four UTF-8 bytes. Read as the charset announced
    // below, C3 A9 would become two characters where one is expected.
    HttpReply reply = Answer("caf\xC3\xA9 \xED\x95\x9C \xF0\x9F\x98\x80");
    reply.contentType = "text/plain; charset=iso-8859-1";
    LoopbackHttpServer server(Reply(reply));
    std::wstring body;
    ASSERT_TRUE(HttpGet(server.Url(L"/"), {}, body));
    EXPECT_EQ(body, L"caf\u00e9 \ud55c \U0001F600");

    // Bytes that are not UTF-8 still make an answer, with replacement characters.
    server.SetResponder(Reply(Answer(std::string("a\xFF\xFE\xC3(b", 6))));
    ASSERT_TRUE(HttpGet(server.Url(L"/"), {}, body));
    // Only the ends and the presence of a replacement character are checked, so the test does not
    // fix how many replacements the three bad bytes FF, FE and C3 give. C3 opens a two-byte
    // character, but the bracket after it cannot continue one.
    EXPECT_EQ(body.front(), L'a');
    EXPECT_EQ(body.back(), L'b');
    EXPECT_NE(body.find(L'\xfffd'), std::wstring::npos);

    // An empty answer is still a success, and it must clear the text left by the request before.
    server.SetResponder(Reply(Answer("")));
    ASSERT_TRUE(HttpGet(server.Url(L"/"), {}, body));
    EXPECT_EQ(body, L"");
}

TEST(HttpGetTest, LargeBodyArrivesWhole)
{
    // The last four bytes become one two-byte character and two exclamation marks, so a cut or
    // badly joined end shows up in the tail.
    std::string large(50 * 1000 * 1000, 'x');
    large.replace(large.size() - 4, 4, "\xC3\xA9!!");
    LoopbackHttpServer server(Reply(Answer(std::move(large))));
    std::wstring body;
    ASSERT_TRUE(HttpGet(server.Url(L"/"), {}, body));
    // 50,000,000 bytes give 49,999,999 characters, because the two bytes C3 A9 become one.
    EXPECT_EQ(body.size(), 50u * 1000 * 1000 - 1);
    EXPECT_EQ(body.substr(body.size() - 4), L"x\u00e9!!");
}

TEST(HttpGetTest, TransportFailuresLeaveTheBodyUnchanged)
{
    LoopbackHttpServer server(Reply(Broken(HttpReply::Kind::CloseEarly)));
    std::wstring body = L"unchanged";
    EXPECT_FALSE(HttpGet(server.Url(L"/api.init.php"), {}, body));
    EXPECT_EQ(body, L"unchanged");
    // A single recorded request shows that the call was not repeated after the connection closed.
    EXPECT_EQ(server.Requests().size(), 1u);

    // The connection closes after half of the announced body: a cut answer is no answer.
    HttpReply cut = Answer("{\"name_white\":[\"one\",\"two\"]}");
    cut.kind = HttpReply::Kind::CloseMidBody;
    server.SetResponder(Reply(cut));
    EXPECT_FALSE(HttpGet(server.Url(L"/api.init.php"), {}, body));
    EXPECT_EQ(body, L"unchanged");

    server.SetResponder(Reply(Broken(HttpReply::Kind::Hang)));
    // Only the wait for the response is shortened, so the hanging server fails the call without
    // the test sitting through the default wait.
    HttpTimeouts shortWait;
    shortWait.response = 300;
    EXPECT_FALSE(HttpGet(server.Url(L"/api.init.php"), {}, body, shortWait));
    EXPECT_EQ(body, L"unchanged");

    server.Refuse();
    EXPECT_FALSE(HttpGet(server.Url(L"/api.init.php"), {}, body));
    EXPECT_EQ(body, L"unchanged");

    // The same port answers again once it listens.
    server.SetResponder(Reply(Answer("back")));
    // Listening resumes only after the new responder is in place; until then the hanging one was
    // still set.
    ASSERT_TRUE(server.Listen());
    EXPECT_TRUE(HttpGet(server.Url(L"/api.init.php"), {}, body));
    EXPECT_EQ(body, L"back");

    // An empty address, one that cannot be parsed and schemes other than HTTP all fail, and the
    // body keeps the last good answer.
    for (const wchar_t* url : {L"", L"not a url", L"ftp://127.0.0.1/", L"file:///C:/windows/win.ini"}) {
        EXPECT_FALSE(HttpGet(url, {}, body)) << testing::PrintToString(url);
    }
    EXPECT_EQ(body, L"back");
}

TEST(HttpGetTest, SlowAnswerWithinTheTimeOutArrives)
{
    HttpReply reply = Answer("late");
    // The default time-outs apply here, so a pause of 300 ms before the answer must not count as a
    // failure.
    reply.delayMs = 300;
    LoopbackHttpServer server(Reply(reply));
    std::wstring body;
    EXPECT_TRUE(HttpGet(server.Url(L"/"), {}, body));
    EXPECT_EQ(body, L"late");

    // A body that trickles in byte by byte arrives whole, each byte well within the time-out.
    reply = Answer("{\"a\":1}");
    // Seven bytes at 100 ms apart make the whole answer take well over half a second.
    reply.byteIntervalMs = 100;
    server.SetResponder(Reply(reply));
    EXPECT_TRUE(HttpGet(server.Url(L"/"), {}, body));
    EXPECT_EQ(body, L"{\"a\":1}");
}

// For one scope, the user's Internet settings name a proxy server, with neither detection nor a
// configuration script: the record Windows keeps for the settings dialog, which WinHTTP reads.
class UserProxySetting {
public:
    // Saves the present setting before writing its own. The value belongs to the user and not to
    // this process, so other programs that read it see the test proxy until the destructor runs.
    explicit UserProxySetting(const std::string& proxy)
    {
        DWORD size = 0;
        // The first call passes no buffer and only asks for the size. If it fails there is nothing
        // to restore, and the destructor deletes the value instead.
        had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_BINARY, nullptr, nullptr, &size) == ERROR_SUCCESS;
        if (had_) {
            saved_.resize(size);
            RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_BINARY, nullptr, saved_.data(), &size);
        }
        // Version, change counter, flags (direct and proxy), then proxy, bypass list and script
        // address, each as a length and its characters.
        std::vector<std::uint8_t> record;
        // Appends 32 bits with the lowest byte first: 0x46 becomes 46 00 00 00.
        const auto number = [&](std::uint32_t value) {
            for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        number(0x46);
        number(1);
        number(0x3);
        number(static_cast<std::uint32_t>(proxy.size()));
        record.insert(record.end(), proxy.begin(), proxy.end());
        // Two zero lengths, with no characters after them, leave the bypass list and the script
        // address empty.
        number(0);
        number(0);
        record.resize(record.size() + 32, 0);
        Write(record);
    }
    ~UserProxySetting()
    {
        if (had_) {
            Write(saved_);
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
        }
    }
    // A copy would put the old setting back when it is destroyed, while the original is still
    // meant to be in force.
    UserProxySetting(const UserProxySetting&) = delete;
    UserProxySetting& operator=(const UserProxySetting&) = delete;

private:
    static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
    static constexpr wchar_t kValue[] = L"DefaultConnectionSettings";

    static void Write(const std::vector<std::uint8_t>& record)
    {
        // A failed write marks the test as failed but lets it go on, which also suits the call
        // from the destructor.
        EXPECT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_BINARY, record.data(),
                                  static_cast<DWORD>(record.size())),
                  ERROR_SUCCESS);
    }

    bool had_ = false;
    std::vector<std::uint8_t> saved_;
};

TEST(HttpGetTest, GoesThroughTheProxyTheUserSetUp)
{
    LoopbackHttpServer proxy(Reply(Answer("through the proxy")));
    ASSERT_TRUE(proxy.Listening());
    std::wstring body;
    {
        // The proxy is already listening, since its port goes into the setting. The inner block
        // restores the user's setting before the checks, and also when the assertion inside it
        // returns early.
        const UserProxySetting setting("127.0.0.1:" + std::to_string(proxy.Port()));
        // A name that no resolver knows: only the proxy can answer for it.
        ASSERT_TRUE(HttpGet(L"http://vornetta-service.invalid/api.init.php", {{L"User-Version", L"1.0.0.1"}}, body));
    }
    EXPECT_EQ(body, L"through the proxy");
    const auto requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The whole address goes to the proxy (Wine writes the port 80 into it, Windows does not).
    const std::string& line = requests[0].requestLine;
    EXPECT_TRUE(line.starts_with("GET http://vornetta-service.invalid") && line.ends_with("/api.init.php HTTP/1.1"))
        << line;
    EXPECT_EQ(requests[0].Header("User-Version"), "1.0.0.1");
}

}  // namespace
}  // namespace vornetta
