#include "download/owned_file.hpp"

#include <filesystem>

namespace quorin::download {

namespace fs = std::filesystem;

Result<bool> remove_owned_file(const std::string& path) {
    std::error_code error;
    auto status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) return false;
    if (error) return fail(error.message());
    if (status.type() != fs::file_type::regular) return fail("不是普通文件，未删除");
    if (!fs::remove(path, error) && !error) return false;
    if (error) return fail(error.message());
    return true;
}

}  // namespace quorin::download
