/*
 * Turns log lines into writes on the process's standard streams.
 */
#include "download/engine_log.hpp"

#include <cstdio>
#include <mutex>

namespace quorin::download {

LogSink standard_log_sink() {
    return [](LogStream stream, const std::string& line) {
        // Static, so each copy of the sink shares this one lock.
        static std::mutex lines;
        std::lock_guard lock(lines);
        std::FILE* out = stream == LogStream::Out ? stdout : stderr;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    };
}

}  // namespace quorin::download
