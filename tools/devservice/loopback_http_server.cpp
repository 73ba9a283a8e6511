/*
 * Serves HTTP/1.1 over Winsock with one thread that accepts and one thread per connection.
 * AcceptLoop hands a socket to Serve, which reads up to the blank line, parses the head, asks the
 * responder for a reply, records the request and then plays the reply out. The mutex guards the
 * responder, the recorded requests, the open connections and the stop flag, while one condition
 * variable wakes both those waiting for requests and the pauses inside replies. Stopping depends
 * on order: sockets are ended first, then the acceptor is joined, then the connection threads.
 */
#include "loopback_http_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace vornetta {
namespace {

// Checked before each read, so the head can pass it by less than one 4096-byte buffer.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Takes the head up to and including the CRLF of its last header line. Lines without a colon are
// skipped, and repeated names are kept as separate entries.
HttpRequestRecord ParseRequest(std::string_view head)
{
    HttpRequestRecord record;
    std::size_t start = 0;
    bool first = true;
    while (start < head.size()) {
        auto end = head.find("\r\n", start);
        if (end == std::string_view::npos) end = head.size();
        const auto line = head.substr(start, end - start);
        // Steps over the CRLF. After a last line without one, this lands past the end and the loop
        // stops.
        start = end + 2;
        if (first) {
            record.requestLine = std::string(line);
            first = false;
            continue;
        }
        if (line.empty()) break;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        record.headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trimmed(line.substr(colon + 1))));
    }
    return record;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// send may take fewer bytes than offered, so the view shrinks by what was really sent until it is
// empty. The 1 MiB cap keeps the length within the int that send expects.
bool SendAll(SOCKET connection, std::string_view data)
{
    while (!data.empty()) {
        const int chunk = static_cast<int>(std::min<std::size_t>(data.size(), 1 << 20));
        const int sent = send(connection, data.data(), chunk, 0);
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

std::string HttpRequestRecord::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) return value;
    }
    return {};
}

bool HttpRequestRecord::HasHeader(std::string_view name) const
{
    for (const auto& header : headers) {
        if (SameName(header.first, name)) return true;
    }
    return false;
}

// For "GET /api.init.php?x=1 HTTP/1.1" the spaces are at 3 and 21, so 17 characters are taken from
// 4, and the cut at '?' leaves the 13 of "/api.init.php". Without a second space the target runs
// to the end of the line.
std::string HttpRequestRecord::Path() const
{
    const auto first = requestLine.find(' ');
    if (first == std::string::npos) return {};
    const auto second = requestLine.find(' ', first + 1);
    std::string target = requestLine.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (const auto query = target.find('?'); query != std::string::npos) target.resize(query);
    return target;
}

LoopbackHttpServer::LoopbackHttpServer(HttpResponder responder, std::uint16_t port)
    : responder_(std::move(responder)), port_(port)
{
    WSADATA data{};
    winsock_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    if (winsock_) OpenListener(false);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a thread in Wait either sees it before sleeping or gets the
        // notification below.
        stopping_ = true;
        if (listener_ != INVALID_SOCKET) closesocket(std::exchange(listener_, INVALID_SOCKET));
        // Ends the reads and writes under way; the connections' own threads close them.
        for (const SOCKET connection : connections_) shutdown(connection, SD_BOTH);
    }
    changed_.notify_all();
    // The acceptor must be gone before threads_ is taken, or it could still add a thread that
    // nobody joins.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    // Joined without the lock, because Serve needs it to finish.
    for (auto& thread : threads) thread.join();
    if (winsock_) WSACleanup();
}

bool LoopbackHttpServer::Listening() const
{
    std::lock_guard lock(mutex_);
    return listener_ != INVALID_SOCKET;
}

std::wstring LoopbackHttpServer::Url(std::wstring_view path) const
{
    return L"http://127.0.0.1:" + std::to_wstring(port_) + std::wstring(path);
}

bool LoopbackHttpServer::OpenListener(bool reuse)
{
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) return false;
    if (reuse) {
        // Closed connections may still hold the port for a while.
        const BOOL on = TRUE;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    int length = sizeof address;
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, SOMAXCONN) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener);
        return false;
    }
    // With port 0 the system picks the port; keeping its choice here lets Url name it and Listen
    // open it again.
    port_ = ntohs(address.sin_port);
    std::lock_guard lock(mutex_);
    listener_ = listener;
    acceptor_ = std::thread([this, listener] { AcceptLoop(listener); });
    return true;
}

void LoopbackHttpServer::Refuse()
{
    SOCKET listener = INVALID_SOCKET;
    std::thread acceptor;
    {
        std::lock_guard lock(mutex_);
        listener = std::exchange(listener_, INVALID_SOCKET);
        acceptor.swap(acceptor_);
    }
    if (listener != INVALID_SOCKET) closesocket(listener);
    // Joined outside the lock, since AcceptLoop may be waiting for it with a connection just
    // accepted. Connections already being served carry on.
    if (acceptor.joinable()) acceptor.join();
}

bool LoopbackHttpServer::Listen()
{
    if (!winsock_ || Listening()) return Listening();
    return OpenListener(true);
}

void LoopbackHttpServer::SetResponder(HttpResponder responder)
{
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

std::vector<HttpRequestRecord> LoopbackHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

// Counts all requests since construction, not just those arriving during the call.
bool LoopbackHttpServer::WaitForRequests(std::size_t count, unsigned timeoutMs) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

bool LoopbackHttpServer::Wait(unsigned timeoutMs)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return stopping_; });
}

void LoopbackHttpServer::Track(SOCKET connection, bool open)
{
    std::lock_guard lock(mutex_);
    if (open) {
        connections_.insert(connection);
    } else {
        connections_.erase(connection);
    }
}

bool LoopbackHttpServer::SendBody(SOCKET connection, std::string_view body, unsigned byteIntervalMs)
{
    if (byteIntervalMs == 0) return SendAll(connection, body);
    for (const char byte : body) {
        // The pause comes before each byte, the first included: 10 bytes at 50 ms take at least
        // 500 ms.
        if (!Wait(byteIntervalMs) || !SendAll(connection, std::string_view(&byte, 1))) return false;
    }
    return true;
}

void LoopbackHttpServer::AcceptLoop(SOCKET listener)
{
    for (;;) {
        const SOCKET connection = accept(listener, nullptr, nullptr);
        if (connection == INVALID_SOCKET) return;  // closed by Refuse or the destructor
        // Held from the stop check to the insert, so the destructor either finds this connection
        // in the set or the loop sees the stop.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            closesocket(connection);
            return;
        }
        connections_.insert(connection);
        threads_.emplace_back([this, connection] { Serve(connection); });
    }
}

void LoopbackHttpServer::Serve(SOCKET connection)
{
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHeaderBytes) {
        const int received = recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0) break;
        head.append(buffer, static_cast<std::size_t>(received));
    }
    HttpReply reply;
    // Stays in force when the client closes, the read fails or the head grows too long before a
    // blank line; such a request is not recorded.
    reply.kind = HttpReply::Kind::CloseEarly;
    if (const auto end = head.find("\r\n\r\n"); end != std::string::npos) {
        const HttpRequestRecord request = ParseRequest(std::string_view(head).substr(0, end + 2));
        HttpResponder responder;
        {
            std::lock_guard lock(mutex_);
            // Copied so the call runs without the lock: a slow responder holds up no other
            // connection, but several threads may run it at once.
            responder = responder_;
        }
        reply = responder ? responder(request) : HttpReply{};
        {
            std::lock_guard lock(mutex_);
            // Recorded after the responder returns and before any delay, so a waiter can wake
            // before the client has its answer.
            requests_.push_back(request);
        }
        changed_.notify_all();
    }

    bool running = reply.delayMs == 0 || Wait(reply.delayMs);
    if (running && reply.kind == HttpReply::Kind::Hang) running = Wait(~0u);
    const bool answers = reply.kind == HttpReply::Kind::Answer || reply.kind == HttpReply::Kind::CloseMidBody;
    if (running && answers) {
        const std::string headers = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                                    "\r\nContent-Type: " + reply.contentType +
                                    "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                    "\r\nConnection: close\r\n\r\n";
        std::string_view body = reply.body;
        // Content-Length still gives the full size: of a 5-byte body 2 bytes go out, and the
        // client sees it cut short.
        if (reply.kind == HttpReply::Kind::CloseMidBody) body = body.substr(0, body.size() / 2);
        if (SendAll(connection, headers) && SendBody(connection, body, reply.byteIntervalMs) &&
            reply.kind == HttpReply::Kind::Answer) {
            // Let the client close first, so the port is not left waiting on this side.
            shutdown(connection, SD_SEND);
            // Limits each read to two seconds, so a client that never closes cannot keep this
            // thread.
            DWORD wait = 2000;
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
            while (recv(connection, buffer, sizeof buffer, 0) > 0) {
            }
        }
    }
    // Removed before closing: the system may reuse the handle value, and the destructor would then
    // shut down an unrelated socket.
    Track(connection, false);
    closesocket(connection);
}

}  // namespace vornetta
