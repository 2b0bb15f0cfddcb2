#include "util/log_line.hpp"

#include <cstdio>
#include <string>

namespace quorin::util {

namespace {
void write_line(std::FILE* stream, std::string_view line) {
    std::string whole(line);
    whole.push_back('\n');
    std::fwrite(whole.data(), 1, whole.size(), stream);  // one call: stdio locks the stream
    std::fflush(stream);
}
}  // namespace

void log_line(std::string_view line) { write_line(stdout, line); }
void log_error_line(std::string_view line) { write_line(stderr, line); }

LogSink standard_log_sink() {
    return [](LogStream stream, const std::string& line) {
        write_line(stream == LogStream::Out ? stdout : stderr, line);
    };
}

}  // namespace quorin::util
