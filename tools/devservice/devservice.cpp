// Development stand-in for the maker's web service, on 127.0.0.1 only. Answers the start-up
// request ("/api.init.php") with the answer file, read afresh for every request, and the hold
// request with an empty object; prints every request it gets.
//
//   devservice [--port N] [--answer FILE]
//
// The default port is the one the program's default service address names; the default answer
// file is devservice_answer.json beside this program.
#include "loopback_http_server.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "service_config.h"

namespace {

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

bool ReadFile(const std::wstring& path, std::string& bytes)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

std::mutex outputLock;

void Print(const vornetta::HttpRequestRecord& request, int status)
{
    std::lock_guard lock(outputLock);
    std::printf("%s -> %d\n", request.requestLine.c_str(), status);
    for (const auto& [name, value] : request.headers) std::printf("  %s: %s\n", name.c_str(), value.c_str());
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    unsigned port = vornetta::kDevServicePort;
    std::wstring answerFile = ProgramFolder() + L"\\devservice_answer.json";
    for (int i = 1; i < argc; ++i) {
        const std::wstring option = argv[i];
        if (option == L"--port" && i + 1 < argc) {
            port = static_cast<unsigned>(_wtoi(argv[++i]));
        } else if (option == L"--answer" && i + 1 < argc) {
            answerFile = argv[++i];
        } else {
            std::fprintf(stderr, "usage: devservice [--port N] [--answer FILE]\n");
            return 2;
        }
    }
    std::string answer;
    if (!ReadFile(answerFile, answer)) {
        std::fprintf(stderr, "devservice: cannot read %ls\n", answerFile.c_str());
        return 1;
    }

    vornetta::LoopbackHttpServer server(
        [answerFile](const vornetta::HttpRequestRecord& request) {
            vornetta::HttpReply reply;
            if (request.Path() != "/api.init.php") {
                reply.status = 404;
                reply.body = "{}";
            } else if (request.Header("User-Command") == "hold") {
                reply.body = "{}";
            } else if (!ReadFile(answerFile, reply.body)) {
                reply.status = 500;
                reply.body = "answer file missing";
            }
            Print(request, reply.status);
            return reply;
        },
        static_cast<std::uint16_t>(port));
    if (!server.Listening()) {
        std::fprintf(stderr, "devservice: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("devservice: listening on http://127.0.0.1:%u/api.init.php, answering with %ls\n", server.Port(),
                answerFile.c_str());
    std::fflush(stdout);
    for (;;) Sleep(INFINITE);
}
