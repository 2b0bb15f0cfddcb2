#pragma once
// The program's icon in the desktop's tray, as the program describes it to the host.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace quorin::shell {

struct TrayIconEvent {
    enum class Kind { Click, DoubleClick, Enter, Move, Leave };
    enum class Button { Left, Right, Middle };
    enum class ButtonState { Pressed, Released };
    Kind kind;
    Button button = Button::Left;               // Click and DoubleClick
    ButtonState state = ButtonState::Released;  // Click
};

struct TrayMenuItem {
    std::string id;
    std::string text;
};

struct TraySpec {
    std::string id;
    std::string tooltip;
    std::uint32_t icon_width = 0, icon_height = 0;
    std::span<const std::uint8_t> icon_rgba;  // straight alpha, rows top to bottom
    std::vector<TrayMenuItem> menu;           // in order
    bool menu_on_left_click = true;
    // Both are called on the main loop and must not block.
    std::function<void(const TrayIconEvent&)> on_icon_event;
    std::function<void(const std::string& item_id)> on_menu_event;
};

// The host's tray, a managed value of the application. Called on the main loop.
class TrayHost {
  public:
    virtual ~TrayHost() = default;

    // Creates and shows the icon with its menu; fails when the host cannot make either. A
    // desktop without a tray area is no failure: the icon waits for one.
    virtual Result<void> create_tray(TraySpec spec) = 0;
};

}  // namespace quorin::shell
