#pragma once
// The switch of the no_room_for_new_files shim (tests/shims), which a test program preloads:
// while it is on, no new file can be made, as on a full disk.
#include <dlfcn.h>

namespace quorin::test {

// Turns the full file system on or off: false when the program runs without the shim.
inline bool no_room_for_new_files(bool on) {
    using Switch = void (*)(int);
    auto turn = reinterpret_cast<Switch>(::dlsym(RTLD_DEFAULT, "quorin_no_room_for_new_files"));
    if (turn == nullptr) return false;
    turn(on ? 1 : 0);
    return true;
}

inline constexpr const char* kNoRoomShimMissing =
    "no switch of a full file system: run this program with LD_PRELOAD naming the "
    "no_room_for_new_files shim, as ctest does";

}  // namespace quorin::test
