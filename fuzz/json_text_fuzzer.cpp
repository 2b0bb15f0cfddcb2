// Texts from outside (URLs, file names, error texts, page arguments) reach the page inside
// JSON the core writes itself: whatever their bytes, the text is valid UTF-8 JSON, and text
// that was valid UTF-8 reads back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/answers.hpp"
#include "download/task_json.hpp"
#include "fuzz_checks.hpp"
#include "util/json_text.hpp"

namespace {

using quorin::fuzz::is_utf8;
using quorin::fuzz::require;

// Parses `text`, which must be valid UTF-8 JSON.
nlohmann::ordered_json parse(const std::string& text) {
    require(is_utf8(text));
    auto value = nlohmann::ordered_json::parse(text, nullptr, false);
    require(!value.is_discarded());
    return value;
}

void require_text(const nlohmann::ordered_json& value, std::string_view written) {
    require(value.is_string());
    if (is_utf8(written)) require(value.get<std::string>() == written);
}

// The input cut at each 0xFF byte (a byte no UTF-8 text holds), at least one piece.
std::vector<std::string> pieces_of(std::string_view input) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        auto cut = input.find('\xFF', start);
        pieces.emplace_back(input.substr(start, cut == input.npos ? cut : cut - start));
        if (cut == input.npos) return pieces;
        start = cut + 1;
    }
}

void check_task(const std::vector<std::string>& pieces, std::string_view input) {
    auto piece = [&pieces](std::size_t i) { return i < pieces.size() ? pieces[i] : ""; };
    quorin::download::DownloadTask task;
    task.id = piece(0);
    task.url = piece(1);
    task.file_name = piece(2);
    task.file_path = piece(3);
    task.speed = piece(4);
    if (pieces.size() > 5) task.original_id = piece(5);
    task.total_size = input.size() * 0x9E3779B97F4A7C15ull;
    task.status = static_cast<quorin::download::DownloadStatus>(input.size() % 7);
    if (input.size() >= sizeof(double)) {
        std::memcpy(&task.progress, input.data() + input.size() - sizeof(double), sizeof(double));
    }

    const auto value = parse(quorin::commands::answer_task(task));
    require(value.is_object() && value.size() == 13);
    static constexpr const char* kOrder[] = {
        "id",       "url",   "file_name",  "file_path",  "total_size", "downloaded_size", "status",
        "progress", "speed", "created_at", "copy_count", "is_copy",    "original_id"};
    std::size_t index = 0;
    for (const auto& member : value.items()) require(member.key() == kOrder[index++]);
    require_text(value["id"], task.id);
    require_text(value["url"], task.url);
    require_text(value["file_name"], task.file_name);
    require_text(value["file_path"], task.file_path);
    require_text(value["speed"], task.speed);
    if (task.original_id) {
        require_text(value["original_id"], *task.original_id);
    } else {
        require(value["original_id"].is_null());
    }
    require(value["total_size"].get<std::uint64_t>() == task.total_size);
    if (std::isfinite(task.progress)) {
        require(value["progress"].is_number() && value["progress"].get<double>() == task.progress);
    } else {
        require(value["progress"].is_null());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    require_text(parse(quorin::util::json_string(input)), input);
    std::string appended = "[1,";
    quorin::util::append_json_string(appended, input);
    appended += "]";
    require(parse(appended).size() == 2);

    const std::vector<std::string> pieces = pieces_of(input);
    const auto list = parse(quorin::commands::answer_strings(pieces));
    require(list.is_array() && list.size() == pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) require_text(list[i], pieces[i]);

    check_task(pieces, input);
    return 0;
}
