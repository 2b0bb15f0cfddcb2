#pragma once
// Taking a command's arguments out of its call by key, checking each against its kind.
// Only the first failure is reported, as
//   invalid args `KEY` for command `NAME`: REASON
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/bridge/invoke.hpp"
#include "util/result.hpp"

namespace quorin::commands {

enum class ArgumentKind {
    Text,          // a string
    OptionalText,  // a string; null or a missing member is absent
    U32,           // an integer 0..4294967295
    U64,           // an integer 0..18446744073709551615
    Usize,         // an unsigned machine word (64 bits here)
};

struct ArgumentSpec {
    std::string_view key;
    ArgumentKind kind;
};

// The decoded values, one per spec and in the same order.
class DecodedArguments {
  public:
    using Value = std::variant<std::monostate, std::string, std::uint64_t>;

    explicit DecodedArguments(std::vector<Value> values) : values_(std::move(values)) {}

    const std::string& text(std::size_t index) const {
        return std::get<std::string>(values_[index]);
    }
    std::optional<std::string> optional_text(std::size_t index) const;
    std::uint64_t integer(std::size_t index) const {
        return std::get<std::uint64_t>(values_[index]);
    }

  private:
    std::vector<Value> values_;
};

// The reason text for one argument, or its value (monostate for an absent optional text).
Result<DecodedArguments::Value> decode_argument(std::string_view command,
                                                const shell::InvokePayload& payload,
                                                const ArgumentSpec& spec);

// Decodes every argument in order; the error is the whole rejection text.
Result<DecodedArguments> decode_arguments(std::string_view command,
                                          const shell::InvokePayload& payload,
                                          std::span<const ArgumentSpec> specs);

}  // namespace quorin::commands
