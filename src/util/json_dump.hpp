#pragma once
// JSON text of values that hold outside data (header values, file names, system texts): bytes
// that are not UTF-8 become U+FFFD instead of making the writer throw.
#include <string>

#include <nlohmann/json.hpp>

namespace quorin::util {

template <class Json>
std::string json_dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quorin::util
