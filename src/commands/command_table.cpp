#include "commands/command_table.hpp"

#include <array>

#include "commands/answers.hpp"
#include "commands/catalogue_fetch.hpp"
#include "commands/engine_host_of.hpp"
#include "commands/file_commands.hpp"
#include "commands/picture_command.hpp"
#include "commands/window_commands.hpp"
#include "download/commands.hpp"
#include "multi_thread_downloader/commands.hpp"

namespace quorin::commands {

namespace {

using Kind = ArgumentKind;
using shell::AppHandle;
using Args = DecodedArguments;

constexpr ArgumentSpec kUrl[] = {{"url", Kind::Text}};
constexpr ArgumentSpec kPicture[] = {{"url", Kind::Text}, {"kind", Kind::OptionalText}};
constexpr ArgumentSpec kTaskId[] = {{"taskId", Kind::Text}};
constexpr ArgumentSpec kPath[] = {{"path", Kind::Text}};
constexpr ArgumentSpec kFilePath[] = {{"filePath", Kind::Text}};
constexpr ArgumentSpec kCreateTask[] = {
    {"url", Kind::Text}, {"fileName", Kind::OptionalText}, {"downloadPath", Kind::OptionalText}};
constexpr ArgumentSpec kCopy[] = {{"originalTaskId", Kind::Text}, {"copyCount", Kind::U32}};
constexpr ArgumentSpec kMultiThreadStart[] = {
    {"taskId", Kind::Text}, {"url", Kind::Text}, {"filePath", Kind::Text}};
constexpr ArgumentSpec kCustomDownloader[] = {{"maxConnections", Kind::Usize},
                                              {"minChunkSize", Kind::U64}};

constexpr std::span<const ArgumentSpec> kNoArguments{};

Result<std::string> answer(Result<void> result) {
    if (!result) return fail(result.error());
    return answer_null();
}

Result<std::string> answer(Result<std::string> result) {
    if (!result) return fail(result.error());
    return answer_string(*result);
}

Result<std::string> answer(Result<std::vector<std::string>> result) {
    if (!result) return fail(result.error());
    return answer_strings(*result);
}

const std::array kCommands =
    {
        CommandEntry{"fetch_remote_json", kUrl, nullptr,
                     [](const AppHandle&, const Args& a, CommandDone done) {
                         start_fetch_remote_json(
                             a.text(0), {}, [done = std::move(done)](Result<std::string> text) {
                                 // The text is gone once its answer is written: a large
                                 // catalogue is not held twice while the answer travels on.
                                 Result<std::string> json = answer(std::move(text));
                                 done(std::move(json));
                             });
                     }},
        // A picture's fetch waits for the network, and its drawing for a decoder's turn.
        CommandEntry{"vet_picture", kPicture,
                     [](const AppHandle&, const Args& a) {
                         return answer(vet_picture_command(a.text(0), a.optional_text(1)));
                     },
                     nullptr, Runs::OnOwnThread},
        CommandEntry{"create_download_task", kCreateTask,
                     [](const AppHandle& app, const Args& a) {
                         return answer(download::create_download_task(engine_host_of(app),
                                                                      a.text(0), a.optional_text(1),
                                                                      a.optional_text(2)));
                     }},
        CommandEntry{"start_download", kTaskId,
                     [](const AppHandle& app, const Args& a) {
                         return answer(download::start_download(engine_host_of(app), a.text(0)));
                     }},
        CommandEntry{"pause_download", kTaskId,
                     [](const AppHandle& app, const Args& a) {
                         return answer(download::pause_download(engine_host_of(app), a.text(0)));
                     }},
        CommandEntry{"cancel_download", kTaskId,
                     [](const AppHandle& app, const Args& a) {
                         return answer(download::cancel_download(engine_host_of(app), a.text(0)));
                     }},
        CommandEntry{"get_download_tasks", kNoArguments,
                     [](const AppHandle& app, const Args&) -> Result<std::string> {
                         return answer_tasks(download::get_download_tasks(engine_host_of(app)));
                     }},
        CommandEntry{"remove_download_task", kTaskId,
                     [](const AppHandle& app, const Args& a) {
                         return answer(
                             download::remove_download_task(engine_host_of(app), a.text(0)));
                     }},
        CommandEntry{"get_download_progress", kTaskId,
                     [](const AppHandle& app, const Args& a) -> Result<std::string> {
                         return answer_optional_task(
                             download::get_download_progress(engine_host_of(app), a.text(0)));
                     }},
        CommandEntry{"resume_download", kTaskId,
                     [](const AppHandle& app, const Args& a) {
                         return answer(download::resume_download(engine_host_of(app), a.text(0)));
                     }},
        CommandEntry{"run_installer", kFilePath,
                     [](const AppHandle& app, const Args& a) {
                         return answer(run_installer(app, a.text(0)));
                     },
                     nullptr, Runs::OnOwnThread},
        CommandEntry{
            "open_file", kPath,
            [](const AppHandle& app, const Args& a) { return answer(open_file(app, a.text(0))); },
            nullptr, Runs::OnOwnThread},
        CommandEntry{"is_app_installed", kFilePath,
                     [](const AppHandle&, const Args& a) -> Result<std::string> {
                         return answer_bool(is_app_installed(a.text(0)));
                     }},
        CommandEntry{"file_exists", kPath,
                     [](const AppHandle&, const Args& a) -> Result<std::string> {
                         return answer_bool(file_exists(a.text(0)));
                     }},
        CommandEntry{"get_file_action", kFilePath,
                     [](const AppHandle&, const Args& a) -> Result<std::string> {
                         return answer_string(get_file_action(a.text(0)));
                     }},
        CommandEntry{"set_download_directory", kPath,
                     [](const AppHandle&, const Args& a) {
                         return answer(download::set_download_directory(a.text(0)));
                     }},
        CommandEntry{"get_download_directory", kNoArguments,
                     [](const AppHandle&, const Args&) {
                         return answer(download::get_download_directory());
                     }},
        CommandEntry{"create_copy_download", kCopy,
                     [](const AppHandle& app, const Args& a) {
                         return answer(download::create_copy_download(
                             engine_host_of(app), a.text(0),
                             static_cast<std::uint32_t>(a.integer(1))));
                     }},
        CommandEntry{"show_window", kNoArguments,
                     [](const AppHandle& app, const Args&) { return answer(show_window(app)); }},
        CommandEntry{"hide_window", kNoArguments,
                     [](const AppHandle& app, const Args&) { return answer(hide_window(app)); }},
        CommandEntry{"quit_app", kNoArguments,
                     [](const AppHandle& app, const Args&) { return answer(quit_app(app)); }},
        CommandEntry{"start_multi_thread_download", kMultiThreadStart,
                     [](const AppHandle& app, const Args& a) {
                         return answer(multi_thread_downloader::start_multi_thread_download(
                             engine_host_of(app), a.text(0), a.text(1), a.text(2)));
                     }},
        CommandEntry{"pause_multi_thread_download", kTaskId,
                     [](const AppHandle& app, const Args& a) {
                         return answer(multi_thread_downloader::pause_multi_thread_download(
                             engine_host_of(app), a.text(0)));
                     }},
        CommandEntry{"cancel_multi_thread_download", kTaskId,
                     [](const AppHandle& app, const Args& a) {
                         return answer(multi_thread_downloader::cancel_multi_thread_download(
                             engine_host_of(app), a.text(0)));
                     }},
        CommandEntry{"resume_multi_thread_download", kTaskId,
                     [](const AppHandle& app, const Args& a) {
                         return answer(multi_thread_downloader::resume_multi_thread_download(
                             engine_host_of(app), a.text(0)));
                     }},
        CommandEntry{"create_custom_multi_thread_downloader", kCustomDownloader,
                     [](const AppHandle&, const Args& a) {
                         return answer(
                             multi_thread_downloader::create_custom_multi_thread_downloader(
                                 a.integer(0), a.integer(1)));
                     }},
        CommandEntry{"get_multi_thread_downloader_info", kNoArguments,
                     [](const AppHandle&, const Args&) -> Result<std::string> {
                         return answer_string(
                             multi_thread_downloader::get_multi_thread_downloader_info());
                     }},
};

}  // namespace

std::span<const CommandEntry> command_table() { return kCommands; }

const CommandEntry* find_command(std::string_view name) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace quorin::commands
