// Decoding speed of catalogue-sized bodies: well-formed UTF-8 (the common case, passed through),
// UTF-8 with a malformed byte (the full ICU path) and GBK.
#include <chrono>
#include <cstdio>
#include <string>

#include "util/text_decoding.hpp"

namespace {

void measure(const char* label, const std::string& bytes, quorin::util::Encoding encoding) {
    auto start = std::chrono::steady_clock::now();
    std::string text = quorin::util::decode_text(bytes, encoding);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-22s %8.0f MB/s  (%zu bytes in, %zu out)\n", label, bytes.size() / seconds / 1e6,
                bytes.size(), text.size());
}

std::string repeat(const std::string& piece, std::size_t size) {
    std::string text;
    while (text.size() < size) text += piece;
    return text;
}

}  // namespace

int main() {
    constexpr std::size_t kSize = 32u << 20;
    std::string utf8 = repeat("{\"name\":\"像素画板\",\"description\":\"pixel art\"},", kSize);
    measure("utf-8 well-formed", utf8, quorin::util::Encoding::Utf8);
    measure("utf-8 one bad byte", utf8 + "\xFF", quorin::util::Encoding::Utf8);
    measure("gbk", repeat("{\"name\":\"\xD6\xD0\xCE\xC4\"},", kSize), quorin::util::Encoding::Gbk);
    return 0;
}
