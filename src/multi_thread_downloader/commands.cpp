// Placeholder bodies until the multi-thread downloader lands.
#include "multi_thread_downloader/commands.hpp"

namespace quorin::multi_thread_downloader {

namespace {
Error not_found(const std::string& task_id) { return fail("未找到多线程下载任务: " + task_id); }
}  // namespace

Result<void> start_multi_thread_download(const shell::AppHandle&, const std::string&,
                                         const std::string&, const std::string&) {
    return fail("not implemented");
}
Result<void> pause_multi_thread_download(const shell::AppHandle&, const std::string& id) {
    return not_found(id);
}
Result<void> resume_multi_thread_download(const shell::AppHandle&, const std::string& id) {
    return not_found(id);
}
Result<void> cancel_multi_thread_download(const shell::AppHandle&, const std::string& id) {
    return not_found(id);
}
Result<std::string> create_custom_multi_thread_downloader(std::uint64_t, std::uint64_t) {
    return fail("not implemented");
}
std::string get_multi_thread_downloader_info() { return "{}"; }

}  // namespace quorin::multi_thread_downloader
