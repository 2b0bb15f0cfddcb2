#pragma once
// The engine's log lines: plain text, one line each, to standard output or standard error.
#include <functional>
#include <string>

namespace quorin::download {

enum class LogStream { Out, Err };

// Receives whole lines without their line feed. May be called from any thread.
using LogSink = std::function<void(LogStream, const std::string& line)>;

// Writes each line whole, so lines of concurrent downloads never interleave.
LogSink standard_log_sink();

}  // namespace quorin::download
