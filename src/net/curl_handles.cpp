#include "net/curl_handles.hpp"

#include <mutex>

namespace quorin::net {

void ensure_curl_ready() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

EasyHandle make_easy() {
    ensure_curl_ready();
    return EasyHandle(curl_easy_init());
}

MultiHandle make_multi() {
    ensure_curl_ready();
    return MultiHandle(curl_multi_init());
}

ShareHandle make_share() {
    ensure_curl_ready();
    return ShareHandle(curl_share_init());
}

void HeaderList::add(std::string_view name, std::string_view value) {
    std::string line(name);
    if (value.empty()) {
        line += ';';
    } else {
        line += ": ";
        line += value;
    }
    append(line);
}

void HeaderList::suppress(std::string_view name) { append(std::string(name) + ":"); }

void HeaderList::append(const std::string& line) {
    curl_slist* longer = curl_slist_append(list_.get(), line.c_str());
    if (longer == nullptr) {
        complete_ = false;
        return;
    }
    (void)list_.release();  // curl_slist_append returned the same list, one line longer
    list_.reset(longer);
}

}  // namespace quorin::net
