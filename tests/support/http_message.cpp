/*
 * Implements the header list and the response bodies that the transport reads piece by piece. A
 * body has one of three sources, given bytes, one repeated byte or a seeded pattern, and reading
 * and hashing choose between them by which members are set. The last two are computed on demand
 * from the offset.
 */
#include "support/http_message.hpp"

#include <algorithm>
#include <cstring>

#include "support/byte_pattern.hpp"

namespace quorin::test {

bool iequals(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

void Headers::set(std::string name, std::string value) {
    // The name is still needed here, so it is moved only afterwards; the new field goes to the end
    // of the order.
    remove(name);
    add(std::move(name), std::move(value));
}

void Headers::remove(std::string_view name) {
    std::erase_if(fields_, [&](const auto& field) { return iequals(field.first, name); });
}

std::optional<std::string> Headers::get(std::string_view name) const {
    for (const auto& [field, value] : fields_) {
        if (iequals(field, name)) return value;
    }
    return std::nullopt;
}

Body Body::bytes(std::string data) {
    Body body;
    body.size_ = data.size();
    body.data_ = std::make_shared<const std::string>(std::move(data));
    return body;
}

Body Body::generated(std::uint64_t size, std::uint64_t seed) {
    Body body;
    // The default constructor leaves an empty string here, which read() would take for given
    // bytes.
    body.data_.reset();  // generated content holds no bytes
    body.size_ = size;
    body.seed_ = seed;
    return body;
}

Body Body::filled(std::uint64_t size, char byte) {
    Body body = generated(size);
    body.fill_ = byte;
    return body;
}

void Body::read(std::uint64_t offset, std::span<char> out) const {
    if (data_) {
        std::memcpy(out.data(), data_->data() + offset, out.size());
    } else if (fill_) {
        std::memset(out.data(), *fill_, out.size());
    } else {
        fill_pattern(seed_, offset, out);
    }
}

std::string Body::slice(std::uint64_t offset, std::uint64_t length) const {
    std::string bytes(length, '\0');
    read(offset, bytes);
    return bytes;
}

std::string Body::sha256() const {
    // The repeated byte is hashed from a full copy, so this needs size_ bytes of memory.
    if (fill_) return sha256_hex(slice(0, size_));
    return data_ ? sha256_hex(*data_) : pattern_sha256(seed_, size_);
}

}  // namespace quorin::test
