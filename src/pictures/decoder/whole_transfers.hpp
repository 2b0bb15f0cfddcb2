#pragma once
// Reads and writes of a descriptor that go on until every byte is through, a signal between
// them (the decoder's alarm) notwithstanding.
#include <cstddef>
#include <string_view>

namespace quorin::pictures {

// False when the descriptor ends or fails before `count` bytes were read into `into`.
bool read_exact(int fd, char* into, std::size_t count);
// False when the descriptor fails before every byte was written.
bool write_all(int fd, std::string_view bytes);

}  // namespace quorin::pictures
