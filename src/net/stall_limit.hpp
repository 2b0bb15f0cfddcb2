#pragma once
// How long a transfer may go without a byte before it is given up: one figure for the clients
// that stream a body for as long as it takes (the download engine, the page's HTTP service),
// whose transfers have no limit on their whole length.
#include <chrono>

namespace quorin::net {

inline constexpr std::chrono::milliseconds kStallLimit{60'000};

}  // namespace quorin::net
