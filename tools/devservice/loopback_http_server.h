#pragma once
// A small HTTP server on 127.0.0.1 for the development service and the tests: one request per
// connection, every request recorded, and answers that can be slow, broken or missing on demand.

#include <winsock2.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vornetta {

struct HttpRequestRecord {
    std::string requestLine;  // "GET /api.init.php HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received

    // The value of the first header of that name (ASCII case ignored), or empty.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // The request target without its query.
    std::string Path() const;
};

struct HttpReply {
    enum class Kind {
        Answer,        // status line, headers and body
        Hang,          // never answer; the connection stays open until the server stops
        CloseEarly,    // close the connection without a byte of answer
        CloseMidBody,  // send the headers and the first half of the body, then close
    };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    unsigned delayMs = 0;         // wait this long before answering
    unsigned byteIntervalMs = 0;  // when set, the body goes out one byte at a time, this far apart
};

using HttpResponder = std::function<HttpReply(const HttpRequestRecord& request)>;

class LoopbackHttpServer {
public:
    // Listens on 127.0.0.1:port, or on a free port when port is 0; see Listening.
    explicit LoopbackHttpServer(HttpResponder responder, std::uint16_t port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool Listening() const;
    std::uint16_t Port() const { return port_; }
    // "http://127.0.0.1:port" + path.
    std::wstring Url(std::wstring_view path) const;

    // Stops listening: connections are refused until Listen opens the same port again.
    void Refuse();
    bool Listen();

    void SetResponder(HttpResponder responder);
    std::vector<HttpRequestRecord> Requests() const;
    // Waits until count requests have been recorded, at most timeoutMs.
    bool WaitForRequests(std::size_t count, unsigned timeoutMs) const;

private:
    bool OpenListener(bool reuse);
    void AcceptLoop(SOCKET listener);
    void Serve(SOCKET connection);
    void Track(SOCKET connection, bool open);
    // false when sending failed or the server stopped.
    bool SendBody(SOCKET connection, std::string_view body, unsigned byteIntervalMs);
    // Waits timeoutMs, or until the server stops; false when it stopped.
    bool Wait(unsigned timeoutMs);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    HttpResponder responder_;
    std::vector<HttpRequestRecord> requests_;
    std::set<SOCKET> connections_;
    std::vector<std::thread> threads_;
    SOCKET listener_ = INVALID_SOCKET;
    std::thread acceptor_;
    std::uint16_t port_ = 0;
    bool stopping_ = false;
    bool winsock_ = false;
};

}  // namespace vornetta
