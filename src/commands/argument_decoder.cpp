#include "commands/argument_decoder.hpp"

#include <limits>

#include "util/value_description.hpp"

namespace quorin::commands {

namespace {

using Value = DecodedArguments::Value;

std::string_view kind_name(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::Text:
        case ArgumentKind::OptionalText:
            return "a string";
        case ArgumentKind::U32:
            return "u32";
        case ArgumentKind::U64:
            return "u64";
        case ArgumentKind::Usize:
            return "usize";
    }
    return "a string";
}

Error invalid_type(const nlohmann::json& value, ArgumentKind kind) {
    return fail("invalid type: " + util::describe_json_value(value) + ", expected " +
                std::string(kind_name(kind)));
}

Error invalid_value(const nlohmann::json& value, ArgumentKind kind) {
    return fail("invalid value: " + util::describe_json_value(value) + ", expected " +
                std::string(kind_name(kind)));
}

Result<Value> decode_integer(const nlohmann::json& value, ArgumentKind kind) {
    const std::uint64_t maximum = kind == ArgumentKind::U32
                                      ? std::numeric_limits<std::uint32_t>::max()
                                      : std::numeric_limits<std::uint64_t>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > maximum) return invalid_value(value, kind);
        return Value(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < 0 || static_cast<std::uint64_t>(number) > maximum) {
            return invalid_value(value, kind);
        }
        return Value(static_cast<std::uint64_t>(number));
    }
    return invalid_type(value, kind);
}

Result<Value> decode_member(const nlohmann::json& value, ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::OptionalText:
            if (value.is_null()) return Value(std::monostate{});
            [[fallthrough]];
        case ArgumentKind::Text:
            if (!value.is_string()) return invalid_type(value, kind);
            return Value(value.get<std::string>());
        case ArgumentKind::U32:
        case ArgumentKind::U64:
        case ArgumentKind::Usize:
            return decode_integer(value, kind);
    }
    return invalid_type(value, kind);
}

}  // namespace

std::optional<std::string> DecodedArguments::optional_text(std::size_t index) const {
    if (const auto* text = std::get_if<std::string>(&values_[index])) return *text;
    return std::nullopt;
}

Result<Value> decode_argument(std::string_view command, const shell::InvokePayload& payload,
                              const ArgumentSpec& spec) {
    const auto* json = std::get_if<nlohmann::json>(&payload);
    if (json == nullptr) {
        return fail("command " + std::string(command) + " expected a value for key " +
                    std::string(spec.key) + " but the IPC call used a bytes payload");
    }
    // Arguments that are JSON but not an object have no members.
    if (json->is_object()) {
        const auto member = json->find(spec.key);
        if (member != json->end()) return decode_member(*member, spec.kind);
    }
    if (spec.kind == ArgumentKind::OptionalText) return Value(std::monostate{});
    return fail("command " + std::string(command) + " missing required key " +
                std::string(spec.key));
}

Result<DecodedArguments> decode_arguments(std::string_view command,
                                          const shell::InvokePayload& payload,
                                          std::span<const ArgumentSpec> specs) {
    std::vector<Value> values;
    values.reserve(specs.size());
    for (const ArgumentSpec& spec : specs) {
        auto result = decode_argument(command, payload, spec);
        if (!result) {
            return fail("invalid args `" + std::string(spec.key) + "` for command `" +
                        std::string(command) + "`: " + result.error());
        }
        values.push_back(std::move(result).value());
    }
    return DecodedArguments(std::move(values));
}

}  // namespace quorin::commands
