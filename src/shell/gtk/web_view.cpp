#include "shell/gtk/web_view.hpp"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/assets/asset_server.hpp"
#include "shell/assets/picture_store.hpp"
#include "shell/bridge/page_call.hpp"
#include "shell/bridge/page_reply.hpp"
#include "shell/gtk/context_menu.hpp"
#include "shell/gtk/navigation_policy.hpp"
#include "shell/gtk/page_scripts.hpp"
#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

// The page's origin is fixed: another host would be another origin with other storage.
constexpr const char* kEmbeddedHost = "localhost";

void finish_not_found(WebKitURISchemeRequest* request) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void answer_embedded(WebKitURISchemeRequest* request, const AssetProvider& assets) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
    const bool our_host = parsed && g_strcmp0(g_uri_get_host(parsed), kEmbeddedHost) == 0;
    std::string path = parsed ? g_uri_get_path(parsed) : "";
    if (parsed) g_uri_unref(parsed);

    std::optional<ServedAsset> served;
    // A catalogue picture's path never falls back to the page, as other paths do.
    if (our_host && path.starts_with(kPicturePathPrefix)) {
        served = picture_store().serve(path);
    } else if (our_host) {
        served = serve_asset(assets, path);
    }
    if (!served) {
        finish_not_found(request);
        return;
    }
    auto* body = new std::vector<std::uint8_t>(std::move(served->body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(),
        [](gpointer owner) { delete static_cast<std::vector<std::uint8_t>*>(owner); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    const gint64 length = gint64(g_bytes_get_size(bytes));
    g_bytes_unref(bytes);

    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, served->mime_type.c_str());
    // Without explicit headers the page's fetch() sees no Content-Type.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", served->mime_type.c_str());
    soup_message_headers_set_content_length(headers, length);
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void serve_embedded(WebKitURISchemeRequest* request, gpointer data) {
    const bool answered = util::run_guarded_or("embedded page", false, [&] {
        answer_embedded(request, *static_cast<const AssetProvider*>(data));
        return true;
    });
    // What failed did so before the request was finished; one never finished holds the load.
    if (!answered) finish_not_found(request);
}

// The view that a WebDriver session drives: the program's own window, set when it is made.
constexpr const char* kAutomationViewKey = "quorin-automation-view";

void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "quorin");
    webkit_application_info_set_version(info, 0, 1, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                         return static_cast<WebKitWebView*>(
                             g_object_get_data(G_OBJECT(data), kAutomationViewKey));
                     }),
                     context);
}

// The page a view shows, for the answers on their way to it. Read and written on the main loop
// only; answers hold it from any thread.
struct PageChannel {
    WebKitWebView* view = nullptr;  // null once the view is destroyed
    std::uint64_t page = 0;         // counts the pages the view has committed
};

// Answers run as script in the page (page_call.hpp). One for a page that has gone, or a view
// that has, is dropped without touching either.
PageReply page_reply(std::shared_ptr<PageChannel> channel,
                     std::function<void(std::function<void()>)> post) {
    const std::uint64_t page = channel->page;
    return PageReply{
        .post = std::move(post),
        .send =
            [channel = std::move(channel), page](const std::string& script) {
                if (channel->view == nullptr || channel->page != page) return;
                webkit_web_view_evaluate_javascript(channel->view, script.data(),
                                                    gssize(script.size()), nullptr, nullptr,
                                                    nullptr, nullptr, nullptr);
            },
    };
}

// The view's own channel, for the events on their way to its page.
constexpr const char* kPageChannelKey = "quorin-page-channel";

struct ViewState {
    WebViewSettings settings;
    std::shared_ptr<PageChannel> channel = std::make_shared<PageChannel>();
};

// Takes one call of the page; `taken` is set once the call has an answer on its way (a
// refusal, or a responder that answers it whatever happens to the command).
void take_page_call(JSCValue* message, WebKitScriptMessageReply* reply, ViewState& view_state,
                    bool& taken) {
    char* text = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
    Result<PageCall> page_call = parse_page_call(text ? text : "");
    g_free(text);
    if (!page_call || !page_call->reply_to) {
        // Refused while the message is still WebKit's to answer; nothing of ours outlives it.
        const std::string refusal = page_call ? kNoPageAddress : page_call.error();
        webkit_script_message_reply_return_error_message(reply, refusal.c_str());
        taken = true;
        return;
    }
    InvokeOrigin origin;
    origin.page = {view_state.channel->page, page_call->reply_to->page};
    // Not answered through `reply`: WebKit answers it with undefined when the signal returns.
    InvokeResponder responder = page_reply_responder(
        std::move(*page_call->reply_to), page_reply(view_state.channel, view_state.settings.post));
    taken = true;

    origin.window_label = view_state.settings.label;
    origin.webview_label = view_state.settings.label;
    // Only our own scheme is local content; any other page in the view is remote.
    WebKitWebView* view = view_state.channel->view;
    const char* page_url = view ? webkit_web_view_get_uri(view) : nullptr;
    origin.url = page_url ? page_url : "";
    origin.local = is_embedded_page_url(origin.url);
    InvokeCall call{std::move(page_call->command), std::move(page_call->args), std::move(responder),
                    std::move(origin)};
    view_state.settings.on_invoke(std::move(call));
}

gboolean on_page_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                      gpointer data) {
    bool taken = false;
    util::run_guarded("page call", [&] {
        take_page_call(message, reply, *static_cast<ViewState*>(data), taken);
    });
    if (!taken)
        webkit_script_message_reply_return_error_message(reply, "the core could not take the call");
    return TRUE;
}

// What a new page of the view sets going.
struct PageEvents {
    std::shared_ptr<PageChannel> channel;
    std::function<void()> on_page_replaced;
};

// The old page is gone once the new one is committed: its scripts no longer run, and the new
// page's calls come only after this (a navigation that fails before it keeps the old page).
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto& events = *static_cast<PageEvents*>(data);
    ++events.channel->page;
    util::run_guarded("page replaced", [&] {
        if (events.on_page_replaced) events.on_page_replaced();
    });
}

}  // namespace

WebKitWebContext* create_web_context(const WebContextSettings& settings) {
    const std::string data_dir = settings.data_dir.string();
    const std::string cache_dir = (settings.data_dir / "cache").string();
    WebKitWebsiteDataManager* data_manager =
        webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                        "base-cache-directory", cache_dir.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
    g_object_unref(data_manager);

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    const std::string scheme(kEmbeddedScheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    // The provider lives for the whole process (the context is never destroyed).
    auto* assets = new std::shared_ptr<const AssetProvider>(settings.assets);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_embedded,
                                           const_cast<AssetProvider*>(assets->get()), nullptr);

    if (settings.automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
    }
    return context;
}

WebKitWebView* create_web_view(WebKitWebContext* context, WebViewSettings settings) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const std::string scripts = std::string(bridge_script()) + "\n" + settings.page_scripts;
    WebKitUserScript* script =
        webkit_user_script_new(scripts.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    auto* view_state = new ViewState{std::move(settings)};
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content, kBridgeHandlerName, nullptr);
    const std::string signal =
        std::string("script-message-with-reply-received::") + kBridgeHandlerName;
    g_signal_connect_data(
        content, signal.c_str(), G_CALLBACK(on_page_call), view_state,
        [](gpointer state, GClosure*) { delete static_cast<ViewState*>(state); }, GConnectFlags(0));

    auto* view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
        "is-controlled-by-automation", view_state->settings.automation ? TRUE : FALSE, nullptr));
    g_object_unref(content);
    keep_on_own_origin(view);
    keep_to_clipboard_menu(view);
    view_state->channel->view = view;
    g_object_set_data_full(
        G_OBJECT(view), kPageChannelKey, new std::shared_ptr<PageChannel>(view_state->channel),
        [](gpointer data) { delete static_cast<std::shared_ptr<PageChannel>*>(data); });
    g_signal_connect_data(
        view, "load-changed", G_CALLBACK(on_load_changed),
        new PageEvents{view_state->channel, view_state->settings.on_page_replaced},
        [](gpointer events, GClosure*) { delete static_cast<PageEvents*>(events); },
        GConnectFlags(0));
    g_signal_connect_data(
        view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
            (*static_cast<std::shared_ptr<PageChannel>*>(data))->view = nullptr;
        }),
        new std::shared_ptr<PageChannel>(view_state->channel),
        [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<PageChannel>*>(data); },
        GConnectFlags(0));
    if (view_state->settings.automation) {
        g_object_set_data(G_OBJECT(context), kAutomationViewKey, view);
    }
    return view;
}

void dispatch_page_callback(WebKitWebView* view, const PageRef& page, std::uint64_t handler_id,
                            const std::string& payload_json) {
    const auto* channel = static_cast<std::shared_ptr<PageChannel>*>(
        g_object_get_data(G_OBJECT(view), kPageChannelKey));
    if (channel == nullptr || (*channel)->page != page.number) return;
    const std::string script = page_callback_script(page.token, handler_id, payload_json);
    webkit_web_view_evaluate_javascript(view, script.c_str(), gssize(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

}  // namespace quorin::shell::gtk
