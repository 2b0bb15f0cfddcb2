#pragma once
// The one capability of the program, "main-capability", in resolved form: the platform
// services' default permission sets for the window "main" and our own embedded content.
#include "shell/bridge/access_authority.hpp"

namespace quorin::config {

inline constexpr const char* kCapabilityName = "main-capability";

shell::CapabilityTables main_capability_tables();

}  // namespace quorin::config
