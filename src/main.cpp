// The process entry: bin_main hands control to the start-up routine.
#include <cstring>

#include "app/program/run.hpp"

namespace {

[[noreturn]] void bin_main(int argc, char** argv) {
    quorin::app::StartOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
    }
    quorin::app::run(options);
}

}  // namespace

int main(int argc, char** argv) { bin_main(argc, argv); }
