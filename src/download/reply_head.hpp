#pragma once
// What the engine reads of a reply's head on the core's network layer.
#include "download/http_transport.hpp"
#include "net/response_head.hpp"

namespace quorin::download {

ReplyHead reply_head_of(const net::ResponseHead& head);

}  // namespace quorin::download
