#include "shell/services/service_args.hpp"

#include <algorithm>

namespace quorin::shell {

namespace {

const nlohmann::json kNull = nullptr;

// A whole number that is not negative, however the JSON value stores it.
bool is_unsigned(const nlohmann::json& value) {
    return value.is_number_unsigned() ||
           (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

std::string describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "boolean `" + value.dump() + "`";
        case nlohmann::json::value_t::string:
            return "string " + value.dump();
        case nlohmann::json::value_t::array:
            return "sequence";
        case nlohmann::json::value_t::object:
            return "map";
        case nlohmann::json::value_t::number_float:
            return "floating point `" + value.dump() + "`";
        default:
            return "integer `" + value.dump() + "`";
    }
}

}  // namespace

ServiceArgs::ServiceArgs(const InvokePayload& payload, std::string_view command)
    : command_(command) {
    if (const auto* json = std::get_if<nlohmann::json>(&payload); json && json->is_object()) {
        object_ = json;
    }
}

const nlohmann::json* ServiceArgs::find(std::string_view key) const {
    if (!object_) return nullptr;
    auto found = object_->find(key);
    return found == object_->end() ? nullptr : &*found;
}

const nlohmann::json& ServiceArgs::raw(std::string_view key) const {
    const nlohmann::json* value = find(key);
    return value ? *value : kNull;
}

Error ServiceArgs::invalid(std::string_view key, std::string_view reason) const {
    return fail("invalid args `" + std::string(key) + "` for command `" + command_ +
                "`: " + std::string(reason));
}

Error ServiceArgs::missing(std::string_view key) const {
    return invalid(key, "command " + command_ + " missing required key " + std::string(key));
}

Error ServiceArgs::wrong_type(std::string_view key, const nlohmann::json& value,
                              std::string_view expected) const {
    return invalid(key, "invalid type: " + describe(value) + ", expected " + std::string(expected));
}

Result<std::string> ServiceArgs::string(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (!value) return missing(key);
    if (!value->is_string()) return wrong_type(key, *value, "a string");
    return value->get<std::string>();
}

Result<std::optional<std::string>> ServiceArgs::optional_string(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (!value || value->is_null()) return std::optional<std::string>();
    if (!value->is_string()) return wrong_type(key, *value, "a string");
    return std::optional<std::string>(value->get<std::string>());
}

Result<std::uint64_t> ServiceArgs::unsigned_number(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (!value) return missing(key);
    if (!is_unsigned(*value)) return wrong_type(key, *value, "u64");
    return value->get<std::uint64_t>();
}

Result<std::optional<std::uint64_t>> ServiceArgs::optional_unsigned(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (!value || value->is_null()) return std::optional<std::uint64_t>();
    if (!is_unsigned(*value)) return wrong_type(key, *value, "u64");
    return std::optional<std::uint64_t>(value->get<std::uint64_t>());
}

Result<std::optional<bool>> ServiceArgs::optional_bool(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (!value || value->is_null()) return std::optional<bool>();
    if (!value->is_boolean()) return wrong_type(key, *value, "a boolean");
    return std::optional<bool>(value->get<bool>());
}

Result<std::vector<std::string>> ServiceArgs::string_list(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (!value) return missing(key);
    bool all_strings =
        value->is_array() && std::all_of(value->begin(), value->end(),
                                         [](const auto& item) { return item.is_string(); });
    if (!all_strings) return wrong_type(key, *value, "a sequence of strings");
    return value->get<std::vector<std::string>>();
}

}  // namespace quorin::shell
