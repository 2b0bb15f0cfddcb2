#pragma once
// The one reader of response heads: libcurl hands every header line of every response of a
// transfer (interim 1xx answers and followed redirects included) to one callback, and this
// turns them into the head of the response now arriving.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorin::net {

struct ResponseHead {
    int status = 0;
    std::string http_version;  // "1.1", "2", as the status line gives it
    std::string reason;        // the status line's own phrase, as sent
    // In the order received, names as sent (always tokens); values without surrounding blanks,
    // a CR, LF or NUL inside one read as a space.
    std::vector<std::pair<std::string, std::string>> headers;

    // The value of the first header of that name (ASCII case-insensitive), or null.
    const std::string* find(std::string_view name) const;
};

// A 1xx answer: the final response of the exchange follows it.
bool is_interim(const ResponseHead& head);
// A redirect that libcurl goes on to follow when it follows redirects: any 3xx with a Location.
bool is_followed_by_libcurl(const ResponseHead& head);

// What one header line meant.
enum class HeadLine {
    Started,   // a status line: a new response begins, the head so far is dropped
    Field,     // a header field (or the continuation of one) was added
    Complete,  // the blank line: the head of the current response is whole
    Ignored,   // neither: no colon, a name that is not a token, a folded line with no field
               // right before it, or a trailer field after the head was complete
};

class HeadParser {
  public:
    // `line` as libcurl delivers it, with its line end.
    HeadLine take(std::string_view line);

    const ResponseHead& head() const { return head_; }
    ResponseHead& head() { return head_; }
    // True from the blank line of a head until the next status line.
    bool complete() const { return complete_; }

  private:
    ResponseHead head_;
    bool complete_ = false;
    bool folding_ = false;  // the line before added a field, so a folded line continues it
};

}  // namespace quorin::net
