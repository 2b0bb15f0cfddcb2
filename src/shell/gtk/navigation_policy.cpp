#include "shell/gtk/navigation_policy.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "shell/assets/asset_server.hpp"
#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

// The embedded page's origin exactly: our scheme, its one host, no port. A blob URL has the
// origin of the page that made it (the page hands its own downloads over as blobs).
bool is_own_origin(const char* uri) {
    if (uri && g_str_has_prefix(uri, "blob:")) uri += 5;
    GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr) : nullptr;
    if (!parsed) return false;
    const std::string scheme(kEmbeddedScheme);
    const bool own = g_ascii_strcasecmp(g_uri_get_scheme(parsed), scheme.c_str()) == 0 &&
                     g_strcmp0(g_uri_get_host(parsed), "localhost") == 0 &&
                     g_uri_get_port(parsed) == -1;
    g_uri_unref(parsed);
    return own;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A check that fails keeps the view where it is.
    if (util::run_guarded_or("navigation", false, [uri] { return is_own_origin(uri); }))
        return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

}  // namespace

void keep_on_own_origin(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace quorin::shell::gtk
