#include "download/url_host.hpp"

#include <curl/curl.h>

#include <memory>

namespace quorin::download {

Result<std::optional<std::string>> url_host(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle) return fail("out of memory");
    if (CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0); code) {
        return fail(curl_url_strerror(code));
    }
    char* host = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr) {
        return std::optional<std::string>{};
    }
    std::optional<std::string> result(host);
    curl_free(host);
    return result;
}

}  // namespace quorin::download
