#include "util/content_type.hpp"

#include <algorithm>
#include <string_view>

#include "util/ascii.hpp"

namespace quorin::util {
namespace {

// A reader over the header value following the media-type grammar of HTTP:
// type "/" subtype *( OWS ";" OWS parameter ), parameter = token "=" ( token / quoted-string ).
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }
    void skip_whitespace() {
        while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool take(char c) {
        if (at_end() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    std::string_view token() {
        std::size_t start = pos_;
        while (!at_end() && is_http_token_char(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    std::optional<std::string> quoted_string() {
        if (!take('"')) return std::nullopt;
        std::string value;
        while (!at_end()) {
            char c = text_[pos_++];
            if (c == '"') return value;
            if (c == '\\') {
                if (at_end()) return std::nullopt;
                c = text_[pos_++];
            }
            value += c;
        }
        return std::nullopt;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool is_header_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); });
}

}  // namespace

std::optional<std::string> charset_of_content_type(std::string_view content_type) {
    if (!is_header_text(content_type)) return std::nullopt;
    Reader reader(content_type);
    reader.skip_whitespace();
    if (reader.token().empty() || !reader.take('/') || reader.token().empty()) return std::nullopt;

    std::optional<std::string> charset;
    while (true) {
        reader.skip_whitespace();
        if (reader.at_end()) return charset;
        if (!reader.take(';')) return std::nullopt;
        reader.skip_whitespace();
        if (reader.at_end()) return charset;  // a trailing ";" is tolerated
        std::string_view name = reader.token();
        if (name.empty() || !reader.take('=')) return std::nullopt;
        std::optional<std::string> value = reader.quoted_string();
        if (!value) {
            std::string_view bare = reader.token();
            if (bare.empty()) return std::nullopt;
            value = std::string(bare);
        }
        if (!charset && ascii_iequals(name, "charset")) charset = std::move(value);
    }
}

}  // namespace quorin::util
