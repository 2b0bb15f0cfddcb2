#pragma once
// Reading a service command's JSON arguments, with the decoder's error texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/bridge/invoke.hpp"
#include "util/json_dump.hpp"
#include "util/result.hpp"

namespace quorin::shell {

class ServiceArgs {
  public:
    // `command` names the call in errors ("plugin:os|locale" reads as "locale").
    ServiceArgs(const InvokePayload& payload, std::string_view command);

    Result<std::string> string(std::string_view key) const;
    Result<std::optional<std::string>> optional_string(std::string_view key) const;
    Result<std::uint64_t> unsigned_number(std::string_view key) const;
    Result<std::optional<std::uint64_t>> optional_unsigned(std::string_view key) const;
    Result<std::optional<bool>> optional_bool(std::string_view key) const;
    Result<std::vector<std::string>> string_list(std::string_view key) const;
    // The member itself (null when absent), for callers that read nested values.
    const nlohmann::json& raw(std::string_view key) const;

    // "invalid args `key` for command `command`: reason"
    Error invalid(std::string_view key, std::string_view reason) const;

  private:
    const nlohmann::json* find(std::string_view key) const;
    Error missing(std::string_view key) const;
    Error wrong_type(std::string_view key, const nlohmann::json& value,
                     std::string_view expected) const;

    const nlohmann::json* object_ = nullptr;
    std::string command_;
};

}  // namespace quorin::shell

namespace quorin::shell {

// Resolves with the value's JSON text, or rejects with the error text.
inline void reply(InvokeResponder& responder, const Result<nlohmann::json>& result) {
    if (result) {
        responder.resolve(util::json_dump(*result));
    } else {
        responder.reject(result.error());
    }
}

}  // namespace quorin::shell
