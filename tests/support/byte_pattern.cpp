#include "support/byte_pattern.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace quorin::test {
namespace {

// splitmix64: one well-mixed 64-bit word per 8-byte block of the pattern.
std::uint64_t block_word(std::uint64_t seed, std::uint64_t block) {
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + block + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

char word_byte(std::uint64_t word, unsigned index) {
    return static_cast<char>((word >> (8 * index)) & 0xFF);
}

std::string hex(const unsigned char* digest, unsigned length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0xF];
    }
    return text;
}

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

class Sha256 {
  public:
    Sha256() : context_(EVP_MD_CTX_new()) {
        EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
    }
    void update(std::string_view data) {
        EVP_DigestUpdate(context_.get(), data.data(), data.size());
    }
    std::string finish() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        EVP_DigestFinal_ex(context_.get(), digest, &length);
        return hex(digest, length);
    }

  private:
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context_;
};

}  // namespace

char pattern_byte(std::uint64_t seed, std::uint64_t offset) {
    return word_byte(block_word(seed, offset / 8), static_cast<unsigned>(offset % 8));
}

void fill_pattern(std::uint64_t seed, std::uint64_t offset, std::span<char> out) {
    std::size_t i = 0;
    while (i < out.size() && (offset + i) % 8 != 0) {
        out[i] = pattern_byte(seed, offset + i);
        ++i;
    }
    std::uint64_t block = (offset + i) / 8;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= out.size(); i += 8, ++block) {
            std::uint64_t word = block_word(seed, block);
            std::memcpy(out.data() + i, &word, 8);
        }
    }
    for (; i < out.size(); ++i) out[i] = pattern_byte(seed, offset + i);
}

std::string pattern_bytes(std::uint64_t seed, std::uint64_t offset, std::uint64_t length) {
    std::string bytes(length, '\0');
    fill_pattern(seed, offset, bytes);
    return bytes;
}

std::string pattern_sha256(std::uint64_t seed, std::uint64_t size) {
    Sha256 digest;
    std::vector<char> chunk(1 << 20);
    for (std::uint64_t offset = 0; offset < size;) {
        std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - offset));
        fill_pattern(seed, offset, std::span(chunk.data(), length));
        digest.update(std::string_view(chunk.data(), length));
        offset += length;
    }
    return digest.finish();
}

std::string sha256_hex(std::string_view data) {
    Sha256 digest;
    digest.update(data);
    return digest.finish();
}

}  // namespace quorin::test
