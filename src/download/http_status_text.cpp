/*
 * Joins a status number and its looked-up phrase into one text.
 */
#include "download/http_status_text.hpp"

#include <cstdio>

#include "util/http_status.hpp"

namespace quorin::download {

std::string http_status_text(int status) {
    char number[8];
    // Pads with zeros, so 7 gives "007".
    std::snprintf(number, sizeof number, "%03d", status);
    std::string_view phrase = util::reason_phrase(status);
    return std::string(number) + " " +
           std::string(phrase.empty() ? "<unknown status code>" : phrase);
}

}  // namespace quorin::download
