#include "commands/picture_command.hpp"

#include "commands/catalogue_fetch.hpp"
#include "pictures/picture_check.hpp"
#include "pictures/refusal.hpp"

namespace quorin::commands {

Result<std::string> fetch_picture_bytes(const std::string& address) {
    CatalogueFetchOptions options;
    options.time_limit = pictures::kPictureFetchTimeLimit;
    options.body_limit = pictures::kPictureByteLimit;
    // Only http and https reach the network: the fetch refuses every other scheme.
    Result<FetchedBody> fetched = fetch_remote_body(address, options);
    if (!fetched) return fail(fetched.error());
    return std::move(fetched->bytes);
}

Result<std::string> vet_picture_command(const std::string& address,
                                        const std::optional<std::string>& kind) {
    const std::optional<pictures::PictureKind> named =
        kind ? pictures::picture_kind_named(*kind) : pictures::PictureKind::Icon;
    if (!named) return pictures::refused("no kind of picture is named " + *kind);
    return pictures::vet_picture(address, *named, fetch_picture_bytes);
}

}  // namespace quorin::commands
