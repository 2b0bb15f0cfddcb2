#include "shell/services/http_service.hpp"

#include <map>
#include <mutex>

#include "net/request_url.hpp"
#include "shell/bridge/url_pattern.hpp"
#include "shell/owned_threads.hpp"
#include "shell/services/http_transfer.hpp"
#include "shell/services/service_args.hpp"
#include "util/ascii.hpp"

namespace quorin::shell {

namespace {

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// The address as a browser parses and writes it; only http and https are served.
Result<std::string> checked_url(const std::string& url) {
    Result<util::WebUrl> parsed = util::parse_web_url(url);
    if (!parsed) return fail("invalid URL " + url + ": " + parsed.error());
    if (parsed->scheme != "http" && parsed->scheme != "https") {
        return fail("scheme " + parsed->scheme + " not supported");
    }
    return net::request_url(*parsed);
}

Result<std::optional<HttpRequestSpec::Proxy>> read_proxy(const nlohmann::json& proxy,
                                                         const std::string& url,
                                                         const ServiceArgs& args) {
    if (proxy.is_null()) return std::optional<HttpRequestSpec::Proxy>();
    auto invalid = [&] {
        return args.invalid("clientConfig",
                            "proxy is {all | http | https: url or {url, basicAuth, noProxy}}");
    };
    if (!proxy.is_object()) return invalid();
    const char* own = url.starts_with("https:") ? "https" : "http";
    const nlohmann::json* chosen = nullptr;
    for (const char* key : {own, "all"}) {
        if (!chosen && proxy.contains(key) && !proxy[key].is_null()) chosen = &proxy[key];
    }
    if (!chosen) return std::optional<HttpRequestSpec::Proxy>();
    HttpRequestSpec::Proxy result;
    if (chosen->is_string()) {
        result.url = chosen->get<std::string>();
        return std::optional(result);
    }
    if (!chosen->is_object() || !chosen->value("url", nlohmann::json()).is_string()) {
        return invalid();
    }
    result.url = (*chosen)["url"].get<std::string>();
    if (const auto& auth = chosen->value("basicAuth", nlohmann::json()); !auth.is_null()) {
        if (!auth.is_object() || !auth.value("username", nlohmann::json()).is_string() ||
            !auth.value("password", nlohmann::json()).is_string()) {
            return invalid();
        }
        result.basic_auth = {
            {auth["username"].get<std::string>(), auth["password"].get<std::string>()}};
    }
    if (const auto& no_proxy = chosen->value("noProxy", nlohmann::json()); !no_proxy.is_null()) {
        if (!no_proxy.is_string()) return invalid();
        result.no_proxy = no_proxy.get<std::string>();
    }
    return std::optional(result);
}

Result<HttpRequestSpec> read_client_config(const ServiceArgs& args) {
    const nlohmann::json& config = args.raw("clientConfig");
    if (!config.is_object()) {
        return args.invalid("clientConfig", "expected {method, url, headers, data, ...}");
    }
    auto invalid = [&](const std::string& reason) { return args.invalid("clientConfig", reason); };
    HttpRequestSpec spec;
    const nlohmann::json& url = config.value("url", nlohmann::json());
    if (!url.is_string()) return invalid("url must be a string");
    spec.url = url.get<std::string>();

    const nlohmann::json& method = config.value("method", nlohmann::json());
    if (method.is_string()) {
        spec.method = method.get<std::string>();
        for (char& c : spec.method)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (!method.is_null()) {
        return invalid("method must be a string");
    }
    if (!util::is_http_token(spec.method)) return invalid("invalid method " + spec.method);

    // [[name, value], ...] keeps order and repeats; {name: value} is accepted too.
    const nlohmann::json& headers = config.value("headers", nlohmann::json());
    auto invalid_headers = [&] { return invalid("headers must be [[name, value]]"); };
    if (!headers.is_null() && !headers.is_array() && !headers.is_object()) return invalid_headers();
    auto add_header = [&](std::string name, std::string value) {
        if (!util::is_http_token(name) || has_line_break(value)) return false;
        spec.headers.emplace_back(std::move(name), std::move(value));
        return true;
    };
    if (headers.is_object()) {
        for (const auto& [name, value] : headers.items()) {
            if (!value.is_string()) return invalid_headers();
            if (!add_header(name, value.get<std::string>()))
                return invalid("invalid header " + name);
        }
    }
    for (const nlohmann::json& header : headers.is_array() ? headers : nlohmann::json::array()) {
        if (!header.is_array() || header.size() != 2 || !header[0].is_string() ||
            !header[1].is_string()) {
            return invalid_headers();
        }
        std::string name = header[0].get<std::string>();
        if (!add_header(name, header[1].get<std::string>())) {
            return invalid("invalid header " + name);
        }
    }

    const nlohmann::json& data = config.value("data", nlohmann::json());
    if (!data.is_null()) {
        if (!data.is_array()) return invalid("data must be an array of bytes");
        std::string body;
        for (const nlohmann::json& byte : data) {
            if (!byte.is_number_integer() || byte.get<std::int64_t>() < 0 ||
                byte.get<std::int64_t>() > 255) {
                return invalid("data must be an array of bytes");
            }
            body.push_back(static_cast<char>(byte.get<std::int64_t>()));
        }
        spec.body = std::move(body);
    }
    for (auto [key, target] : {std::pair{"connectTimeout", &spec.connect_timeout_ms},
                               std::pair{"maxRedirections", &spec.max_redirections}}) {
        const nlohmann::json& value = config.value(key, nlohmann::json());
        if (value.is_null()) continue;
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0) {
            return invalid(std::string(key) + " must be a number");
        }
        *target = value.get<std::uint64_t>();
    }
    Result<std::optional<HttpRequestSpec::Proxy>> proxy =
        read_proxy(config.value("proxy", nlohmann::json()), spec.url, args);
    if (!proxy) return fail(proxy.error());
    spec.proxy = *proxy;
    return spec;
}

class HttpService final : public PlatformService {
  public:
    explicit HttpService(HttpServiceOptions options)
        : limits_{std::move(options.clock), options.stall_limit} {}

    ~HttpService() override {
        {
            std::lock_guard lock(mutex_);
            for (auto& [rid, transfer] : transfers_) transfer->cancel();
        }
        threads_.join_all();
    }

    std::string_view name() const override { return "http"; }

    bool handle(ServiceCall& call) override {
        ServiceArgs args(call.call.payload, call.command);
        InvokeResponder& responder = call.call.responder;
        give_up_unread_bodies();
        if (call.command == "fetch") {
            reply(responder, fetch(args, call.command_scopes(), call.call.origin.webview_label));
            return true;
        }
        if (call.command != "fetch_send" && call.command != "fetch_read_body" &&
            call.command != "fetch_cancel") {
            return false;
        }
        Result<std::uint64_t> rid = args.unsigned_number("rid");
        if (!rid) {
            responder.reject(rid.error());
            return true;
        }
        std::shared_ptr<HttpTransfer> transfer = find(*rid);
        if (call.command == "fetch_cancel") {
            // Cancelling a request that has ended already is no error.
            if (transfer) transfer->cancel();
            forget(*rid);
            responder.resolve("null");
            return true;
        }
        if (!transfer || transfer->finished()) {
            forget(*rid);
            responder.reject("resource id " + std::to_string(*rid) + " is invalid");
            return true;
        }
        bool taken = call.command == "fetch_send" ? transfer->answer_send(responder)
                                                  : transfer->answer_read(responder);
        if (!taken)
            responder.reject("another " + call.call.command + " of this request is waiting");
        forget_finished();
        return true;
    }

    // Nothing of the old page reads these requests any more.
    void page_left(std::string_view webview) override {
        std::vector<std::shared_ptr<HttpTransfer>> gone;
        {
            std::lock_guard lock(mutex_);
            std::erase_if(transfers_, [&](const auto& entry) {
                if (entry.second->webview() != webview) return false;
                gone.push_back(entry.second);
                return true;
            });
        }
        for (const auto& transfer : gone) transfer->cancel();
    }

  private:
    Result<nlohmann::json> fetch(const ServiceArgs& args, const std::vector<ScopeSet>& scopes,
                                 const std::string& webview) {
        Result<HttpRequestSpec> spec = read_client_config(args);
        if (!spec) return fail(spec.error());
        Result<std::string> url = checked_url(spec->url);
        if (!url) return fail(url.error());
        spec->url = std::move(*url);  // the scope is checked on the address actually sent
        std::vector<nlohmann::json> allow, deny;
        for (const ScopeSet& scope : scopes) {
            allow.insert(allow.end(), scope.allow.begin(), scope.allow.end());
            deny.insert(deny.end(), scope.deny.begin(), scope.deny.end());
        }
        if (!url_in_scope(allow, deny, spec->url)) {
            return fail("url not allowed on the configured scope: " + spec->url);
        }
        std::lock_guard lock(mutex_);
        std::uint64_t rid = next_rid_++;
        auto transfer = std::make_shared<HttpTransfer>(rid, std::move(*spec), limits_, webview);
        transfers_.emplace(rid, transfer);
        threads_.start([transfer] { transfer->run(); });
        return nlohmann::json(rid);
    }

    std::shared_ptr<HttpTransfer> find(std::uint64_t rid) {
        std::lock_guard lock(mutex_);
        auto found = transfers_.find(rid);
        return found == transfers_.end() ? nullptr : found->second;
    }

    void forget(std::uint64_t rid) {
        std::lock_guard lock(mutex_);
        transfers_.erase(rid);
    }

    // Bodies that arrived whole wait for the page only as long as the stall limit; any call of
    // the service frees those the page has left that long (a reload frees the rest).
    void give_up_unread_bodies() {
        std::lock_guard lock(mutex_);
        for (const auto& [rid, transfer] : transfers_) transfer->give_up_if_left_unread();
    }

    // A request whose end the page has seen holds nothing the page can still read.
    void forget_finished() {
        std::lock_guard lock(mutex_);
        std::erase_if(transfers_, [](const auto& entry) { return entry.second->finished(); });
    }

    const TransferLimits limits_;
    std::mutex mutex_;
    std::uint64_t next_rid_ = 1;
    std::map<std::uint64_t, std::shared_ptr<HttpTransfer>> transfers_;
    OwnedThreads threads_;  // last: joined before the transfers it runs are gone
};

}  // namespace

std::shared_ptr<PlatformService> make_http_service(HttpServiceOptions options) {
    return std::make_shared<HttpService>(std::move(options));
}

}  // namespace quorin::shell
