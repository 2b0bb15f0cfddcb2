// Placeholder until the catalogue fetch lands.
#include "commands/catalogue_fetch.hpp"

namespace quorin::commands {

Result<std::string> fetch_remote_json(const std::string&) { return fail("not implemented"); }

}  // namespace quorin::commands
