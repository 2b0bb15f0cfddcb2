#pragma once
// The URL step: every address reaches libcurl as a browser would send it. The text is parsed
// as a WHATWG URL and written back, so a literal space or a non-ASCII character is
// percent-encoded, an international host is in its ASCII form and the fragment stays behind;
// libcurl's own parser would refuse such text or send it as it stands.
#include <string>
#include <string_view>

#include "util/result.hpp"
#include "util/web_url.hpp"

namespace quorin::net {

// The address to send for `url`, or the parser's error text.
Result<std::string> request_url(std::string_view url);
// The address to send for a URL already parsed.
std::string request_url(const util::WebUrl& url);

// "host:port" of an http or https URL, the port written out also when it is the default.
std::string origin_of(const util::WebUrl& url);

}  // namespace quorin::net
