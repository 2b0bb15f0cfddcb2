#include "download/reply_head.hpp"

#include "net/content_fields.hpp"

namespace quorin::download {

ReplyHead reply_head_of(const net::ResponseHead& head) {
    ReplyHead reply;
    reply.status = head.status;
    reply.content_length = net::content_length(head);
    reply.content_range = net::single_field(head, "content-range");
    reply.content_encoding = net::content_coding(head);
    reply.etag = net::single_field(head, "etag");
    reply.last_modified = net::single_field(head, "last-modified");
    return reply;
}

}  // namespace quorin::download
