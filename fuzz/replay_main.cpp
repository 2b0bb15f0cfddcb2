// Runs a fuzz target once over every file of the folders (or files) it is given, in name
// order, so the ordinary build replays the regression inputs and seed corpus without
// libFuzzer. Each input's name is printed before it runs: after a failed check the last name
// printed is the input that failed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The inputs of a folder, without hidden files (a ".gitkeep" keeps an empty folder in git).
std::vector<fs::path> inputs_of(const fs::path& folder) {
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with(".")) {
            inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

void run(const fs::path& input) {
    std::ifstream in(input, std::ios::binary);
    // An allocation of exactly the input's size, so a sanitizer sees any read past its end.
    const std::vector<char> read((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    const std::vector<std::uint8_t> bytes(read.begin(), read.end());
    std::printf("%s\n", input.c_str());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path given(argv[i]);
        std::error_code error;
        if (fs::is_directory(given, error)) {
            for (const auto& input : inputs_of(given)) {
                run(input);
                ++count;
            }
        } else if (fs::is_regular_file(given, error)) {
            run(given);
            ++count;
        } else {
            std::fprintf(stderr, "no such input or folder: %s\n", argv[i]);
            return 2;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
