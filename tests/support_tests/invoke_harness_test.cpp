// The invoke harness as other tests use it: JSON lines in, answer lines out, byte for byte.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// exit_code stays -1 when popen fails or the command ends by a signal, so neither passes for a
// real exit status.
struct HarnessRun {
    std::vector<std::string> lines;
    int exit_code = -1;
};

// popen opens a pipe in one direction only, here for the output, so the input goes through a file
// that the shell redirects. The process id in its name keeps test processes running in parallel
// apart.
HarnessRun run_harness(const std::string& input) {
    const fs::path input_file =
        fs::temp_directory_path() / ("quorin-invoke-input-" + std::to_string(::getpid()));
    std::ofstream(input_file) << input;
    const std::string command = std::string(QUORIN_INVOKE_PATH) + " < " + input_file.string();
    HarnessRun run;
    FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr) return run;
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, output)) text.append(buffer, n);
    // pclose waits for the command to end, so the input file is removed only when nobody reads it
    // any more.
    const int status = ::pclose(output);
    fs::remove(input_file);
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) run.lines.push_back(line);
    return run;
}

// The blank line gets no answer, command names are case-sensitive, and bad arguments or a line
// that is not JSON give an err line without ending the run. After quit_app the last greet stays
// unanswered.
TEST(InvokeHarness, AnswersEachLineInOrderAndEndsOnQuit) {
    const fs::path existing = fs::temp_directory_path();
    const HarnessRun run = run_harness(
        "{\"cmd\": \"greet\", \"args\": {\"name\": \"abc\"}}\n"
        "\n"
        "{\"cmd\": \"Greet\", \"args\": {\"name\": \"abc\"}}\n"
        "{\"cmd\": \"get_download_tasks\"}\n"
        "{\"wait\": 1}\n"
        "{\"cmd\": \"get_download_progress\", \"args\": {\"taskId\": \"download_1\"}}\n"
        "{\"cmd\": \"file_exists\", \"args\": {\"path\": \"" +
        existing.string() +
        "\"}}\n"
        "{\"cmd\": \"get_file_action\", \"args\": {\"filePath\": \"/no/such/setup.exe\"}}\n"
        "{\"cmd\": \"create_copy_download\", \"args\": {\"originalTaskId\": \"a\", \"copyCount\": "
        "\"3\"}}\n"
        "{\"cmd\": \"open_file\", \"raw\": \"{}\"}\n"
        "not json\n"
        "{\"cmd\": \"quit_app\"}\n"
        "{\"cmd\": \"greet\", \"args\": {\"name\": \"never read\"}}\n");
    // In the raw strings the backslashes around 3 are part of the output, as JSON escapes.
    const std::vector<std::string> expected = {
        R"({"ok": "Hello, abc! Welcome to the app center."})",
        R"({"err": "Command Greet not found"})",
        R"({"ok": []})",
        R"({"ok": null})",
        R"({"ok": true})",
        R"({"ok": "下载"})",
        R"({"err": "invalid args `copyCount` for command `create_copy_download`: invalid type: string \"3\", expected u32"})",
        R"({"err": "invalid args `path` for command `open_file`: command open_file expected a value for key path but the IPC call used a bytes payload"})",
        R"({"err": "not a harness line: not json"})",
        R"({"exit": 0})",
        R"({"ok": null})",
    };
    // Comparing whole lists also catches a missing, extra or misplaced line.
    EXPECT_EQ(run.lines, expected);
    EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
