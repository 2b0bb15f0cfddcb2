// Arguments come from the page: decoding must never crash, must keep every accepted integer in
// its kind's range, and every rejection must have the one fixed form. The texts the decoder
// and the answers write from the input must stay valid JSON and UTF-8.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/argument_decoder.hpp"
#include "fuzz_checks.hpp"
#include "util/float_text.hpp"
#include "util/json_text.hpp"
#include "util/value_description.hpp"

namespace {

using quorin::commands::ArgumentKind;
using quorin::commands::ArgumentSpec;
using quorin::fuzz::require;

constexpr ArgumentSpec kSpecs[] = {
    {"url", ArgumentKind::Text},
    {"fileName", ArgumentKind::OptionalText},
    {"copyCount", ArgumentKind::U32},
    {"minChunkSize", ArgumentKind::U64},
    {"maxConnections", ArgumentKind::Usize},
};

void check_texts(const nlohmann::json& value) {
    (void)quorin::util::describe_json_value(value);
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        const std::string written = quorin::util::json_string(text);
        require(nlohmann::json::parse(written, nullptr, false) == value);
        (void)quorin::util::quoted_literal(text);
    }
    if (value.is_number_float() && std::isfinite(value.get<double>())) {
        const double number = value.get<double>();
        require(std::strtod(quorin::util::shortest_float(number).c_str(), nullptr) == number);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto json = nlohmann::json::parse(input, nullptr, false);
    const quorin::shell::InvokePayload payload =
        json.is_discarded()
            ? quorin::shell::InvokePayload(quorin::shell::RawBytes{{data, data + size}})
            : quorin::shell::InvokePayload(json);

    // Any bytes, even invalid UTF-8, come out of the string writer as valid JSON.
    require(nlohmann::json::accept(quorin::util::json_string(input)));

    for (std::size_t first = 0; first < std::size(kSpecs); ++first) {
        const std::span<const ArgumentSpec> specs(kSpecs + first, std::size(kSpecs) - first);
        auto result = quorin::commands::decode_arguments("fuzz", payload, specs);
        if (!result) {
            require(result.error().rfind("invalid args `", 0) == 0);
            continue;
        }
        for (std::size_t i = 0; i < specs.size(); ++i) {
            if (specs[i].kind == ArgumentKind::U32) {
                require(result->integer(i) <= std::numeric_limits<std::uint32_t>::max());
            }
        }
    }
    if (json.is_discarded()) return 0;
    if (json.is_object()) {
        for (const auto& member : json.items()) check_texts(member.value());
    } else {
        check_texts(json);
    }
    return 0;
}
