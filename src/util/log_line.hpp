#pragma once
// The core's plain log lines: one whole line per call, so lines of threads never interleave.
#include <functional>
#include <string>
#include <string_view>

namespace quorin::util {

void log_line(std::string_view line);        // standard output
void log_error_line(std::string_view line);  // standard error

enum class LogStream { Out, Err };

// Where the download engines write their lines: whole lines without their line feed, each to
// one of the two streams. May be called from any thread.
using LogSink = std::function<void(LogStream, const std::string& line)>;

// The program's sink: log_line and log_error_line.
LogSink standard_log_sink();

}  // namespace quorin::util
