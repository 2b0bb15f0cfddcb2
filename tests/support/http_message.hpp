#pragma once
// Protocol-neutral pieces of one exchange with the test server: headers, a received request and a
// response body. Every transport (HTTP/1.1 here; others may stand beside it) fills and reads these.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorin::test {

// Header fields in the order received or to be sent; names compare ASCII case-insensitively.
class Headers {
  public:
    Headers() = default;
    Headers(std::initializer_list<std::pair<std::string, std::string>> fields) : fields_(fields) {}

    void add(std::string name, std::string value) {
        fields_.emplace_back(std::move(name), std::move(value));
    }
    // Removes every field named `name`, then adds one.
    void set(std::string name, std::string value);
    void remove(std::string_view name);
    // The first value of `name`.
    std::optional<std::string> get(std::string_view name) const;
    bool has(std::string_view name) const { return get(name).has_value(); }

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

bool iequals(std::string_view a, std::string_view b);

// One request as the server received it; also the entry of the request log.
struct Request {
    std::string method;
    std::string target;   // as sent, with any query
    std::string path;     // the target without its query
    std::string version;  // "HTTP/1.1", "HTTP/1.0", ...
    Headers headers;
    std::string body;
    std::uint64_t connection_id = 0;  // 1 for the first connection the server accepted, and so on
    std::chrono::steady_clock::time_point arrival;
};

// The bytes of a response body: given bytes, or the seeded pattern of byte_pattern.hpp or one
// byte repeated, of any size (costs no memory). Cheap to copy.
class Body {
  public:
    Body() : data_(std::make_shared<const std::string>()) {}
    static Body bytes(std::string data);
    static Body generated(std::uint64_t size, std::uint64_t seed = 1);
    static Body filled(std::uint64_t size, char byte);

    std::uint64_t size() const { return size_; }
    // Copies bytes [offset, offset + out.size()) into `out`; the range must lie inside the body.
    void read(std::uint64_t offset, std::span<char> out) const;
    std::string slice(std::uint64_t offset, std::uint64_t length) const;
    // Lower-case hex SHA-256 of the whole body.
    std::string sha256() const;

  private:
    std::shared_ptr<const std::string> data_;  // null for generated content
    std::uint64_t size_ = 0;
    std::uint64_t seed_ = 0;
    std::optional<char> fill_;  // generated content of one byte, in place of the pattern
};

}  // namespace quorin::test
