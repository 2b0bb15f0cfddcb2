#pragma once
// Reads an answer's script (page_call.hpp) the way the page runs it: the fixed call of the
// bridge's answer() around one list of arguments. The arguments are read as JSON, which the
// script's string and number forms are a part of; anything else in the script is not whole.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorin::test {

struct HandOver {
    bool whole = false;
    std::string page;
    std::uint64_t call = 0;
    std::string envelope;
};

inline HandOver hand_over(std::string_view script) {
    constexpr std::string_view kOpening =
        "window.__QUORIN_BRIDGE__&&window.__QUORIN_BRIDGE__.answer(";
    constexpr std::string_view kEnd = ");undefined;";
    if (!script.starts_with(kOpening) || !script.ends_with(kEnd)) return {};
    std::string list = "[";
    list += script.substr(kOpening.size(), script.size() - kOpening.size() - kEnd.size());
    list += "]";
    nlohmann::json args = nlohmann::json::parse(list, nullptr, false);
    if (!args.is_array() || args.size() != 3 || !args[0].is_string() ||
        !args[1].is_number_unsigned() || !args[2].is_string()) {
        return {};
    }
    return {true, args[0].get<std::string>(), args[1].get<std::uint64_t>(),
            args[2].get<std::string>()};
}

}  // namespace quorin::test
