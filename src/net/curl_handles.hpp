#pragma once
// libcurl's handles as owned values, and its process-wide set-up, done once before the first
// handle of any client exists.
#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

namespace quorin::net {

// curl_global_init, once per process; every make_* below calls it first.
void ensure_curl_ready();

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ShareCleanup {
    void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};

using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using ShareHandle = std::unique_ptr<CURLSH, ShareCleanup>;

// Null when libcurl cannot make one (out of memory).
EasyHandle make_easy();
MultiHandle make_multi();
ShareHandle make_share();

// The request header lines handed to libcurl; they must outlive the transfer that sends them.
class HeaderList {
  public:
    HeaderList() = default;
    HeaderList(HeaderList&&) noexcept = default;
    HeaderList& operator=(HeaderList&&) noexcept = default;

    // "Name: value"; an empty value is sent as an empty header ("Name;" in libcurl's terms,
    // since "Name:" would remove a header libcurl adds itself).
    void add(std::string_view name, std::string_view value);
    // "Name:" removes the header libcurl would add of its own accord ("Expect", "Accept").
    void suppress(std::string_view name);

    curl_slist* get() const { return list_.get(); }
    // False once an append failed (out of memory); the list then lacks that line.
    bool complete() const { return complete_; }

  private:
    void append(const std::string& line);

    struct ListCleanup {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    std::unique_ptr<curl_slist, ListCleanup> list_;
    bool complete_ = true;
};

}  // namespace quorin::net
