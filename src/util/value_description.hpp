#pragma once
// How the argument decoder names a JSON value it did not expect: "integer `-1`",
// "floating point `2.5`", "string \"3\"", "boolean `true`", "null", "sequence", "map".
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorin::util {

std::string describe_json_value(const nlohmann::json& value);

// The text in double quotes: \" and \\, \t \r \n \0, other control characters as \u{hex},
// everything else (Chinese text included) as it is.
std::string quoted_literal(std::string_view text);

}  // namespace quorin::util
