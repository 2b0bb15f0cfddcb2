/*
 * Two independent, stateless helpers: one turns bytes into a single compressed stream, the other
 * into a quoted hash source for a script policy. The hash covers the bytes exactly as passed, so a
 * caller hands it the uncompressed script.
 */
#include "encoding.hpp"

#include <brotli/encode.h>
#include <openssl/evp.h>  // EVP_EncodeBlock: standard Base64 with padding
#include <openssl/sha.h>

namespace quorin::tools {

Result<std::vector<std::uint8_t>> brotli_compress(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> stored(BrotliEncoderMaxCompressedSize(bytes.size()));
    if (stored.empty()) stored.resize(16);  // the bound is 0 only for sizes it cannot express
    std::size_t stored_size = stored.size();
    // `stored_size` goes in as the buffer's capacity and comes back as the length written, which
    // the resize below then trims to.
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, 22, BROTLI_MODE_GENERIC, bytes.size(),
                               bytes.data(), &stored_size, stored.data())) {
        return fail("Brotli compression failed");
    }
    stored.resize(stored_size);
    return stored;
}

std::string csp_sha256_source(std::span<const std::uint8_t> bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    // 32 digest bytes give 4 * 11 = 44 characters, plus one for the terminating NUL that
    // EVP_EncodeBlock writes but leaves out of `length`.
    unsigned char base64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    const int length = EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<char*>(base64), length) + "'";
}

}  // namespace quorin::tools
