#include "commands/answers.hpp"

#include "download/task_json.hpp"
#include "util/json_text.hpp"

namespace quorin::commands {

std::string answer_null() { return "null"; }

std::string answer_bool(bool value) { return value ? "true" : "false"; }

std::string answer_string(std::string_view text) { return util::json_string(text); }

std::string answer_strings(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ',';
        util::append_json_string(out, texts[i]);
    }
    out += ']';
    return out;
}

std::string answer_task(const download::DownloadTask& task) {
    return download::download_task_json(task);
}

std::string answer_tasks(const std::vector<download::DownloadTask>& tasks) {
    std::string out;
    download::serialize_download_tasks(tasks, out);
    return out;
}

std::string answer_optional_task(const std::optional<download::DownloadTask>& task) {
    return task ? answer_task(*task) : answer_null();
}

}  // namespace quorin::commands
