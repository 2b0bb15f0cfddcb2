#pragma once
// The JSON text of a command's result, as the page receives it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/task.hpp"

namespace quorin::commands {

std::string answer_null();
std::string answer_bool(bool value);
std::string answer_string(std::string_view text);
std::string answer_strings(const std::vector<std::string>& texts);
std::string answer_task(const download::DownloadTask& task);
std::string answer_tasks(const std::vector<download::DownloadTask>& tasks);
std::string answer_optional_task(const std::optional<download::DownloadTask>& task);

}  // namespace quorin::commands
