// The page's HTTP service streaming one URL's body the way the page reads it: fetch,
// fetch_send, then fetch_read_body until done, each base64 piece decoded, through the real bridge
// and access check. Prints the bytes received and the rate; exits non-zero when the stream failed.
//   http-service-stream-bench URL
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "shell/services/http_service.hpp"
#include "shell/shell_fixture.hpp"

namespace {

std::size_t decoded_size(const std::string& text) {
    if (text.empty()) return 0;
    std::string out(text.size() / 4 * 3, '\0');
    int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()));
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    return size < 0 ? 0 : static_cast<std::size_t>(size) - padding;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quorin;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }
    test::ShellHost host;
    if (!host.bridge.add_service(shell::make_http_service()).ok()) return 1;
    const auto start = std::chrono::steady_clock::now();
    test::Answer rid = host.call("plugin:http|fetch", {{"clientConfig", {{"url", argv[1]}}}});
    if (!rid.ok) {
        std::fprintf(stderr, "fetch: %s\n", rid.text.c_str());
        return 1;
    }
    test::Answer head = host.call("plugin:http|fetch_send", {{"rid", rid.json()}});
    if (!head.ok) {
        std::fprintf(stderr, "fetch_send: %s\n", head.text.c_str());
        return 1;
    }
    std::uint64_t bytes = 0;
    std::uint64_t pieces = 0;
    for (;; ++pieces) {
        test::Answer piece = host.call("plugin:http|fetch_read_body", {{"rid", rid.json()}});
        if (!piece.ok) {
            std::fprintf(stderr, "fetch_read_body: %s\n", piece.text.c_str());
            return 1;
        }
        // {"data":"<base64>","done":false}: the page's JSON.parse is native and cheap, so the
        // piece is taken apart here by position rather than with a slower C++ parser.
        if (piece.text.find("\"done\":true") != std::string::npos) break;
        const std::size_t data = piece.text.find("\"data\":\"") + 8;
        const std::size_t end = piece.text.find('"', data);
        bytes += decoded_size(piece.text.substr(data, end - data));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu bytes in %llu pieces, %.3f s: %.0f MB/s\n",
                static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(pieces),
                seconds, static_cast<double>(bytes) / seconds / 1e6);
    return 0;
}
