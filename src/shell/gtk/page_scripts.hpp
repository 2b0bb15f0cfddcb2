#pragma once
// The bridge script the host places in every page before the services' scripts and the
// page's own.
#include <string>
#include <string_view>

namespace quorin::shell::gtk {

// The name of the script message handler that carries page calls to the core.
inline constexpr const char* kBridgeHandlerName = "quorin";

// window.__QUORIN_BRIDGE__: invoke (a promise of the JSON answer, rejected with the error
// text), answer (the core's hand-over of an answer, page_call.hpp), registerCallback /
// unregisterCallback / dispatchCallback for the core's callbacks, and deliver (the core's call
// of one, for this page only).
std::string_view bridge_script();

}  // namespace quorin::shell::gtk
