#include "shell/services/dialogs.hpp"
#include "shell/services/service_args.hpp"
#include "util/json_dump.hpp"
#include "util/utf8.hpp"

namespace quorin::shell {

namespace {

const char* const kDialogScript = R"JS((function () {
  function text(message) { return message === undefined ? '' : String(message); }
  window.confirm = function (message) {
    return window.__QUORIN_BRIDGE__.invoke('plugin:dialog|confirm', { message: text(message) });
  };
  window.alert = function (message) {
    window.__QUORIN_BRIDGE__.invoke('plugin:dialog|message', { message: text(message) });
  };
})();)JS";

Result<MessageKind> read_kind(const ServiceArgs& args) {
    Result<std::optional<std::string>> kind = args.optional_string("kind");
    if (!kind) return fail(kind.error());
    if (!*kind || **kind == "info") return MessageKind::Info;
    if (**kind == "warning") return MessageKind::Warning;
    if (**kind == "error") return MessageKind::Error;
    return args.invalid("kind", "expected \"info\", \"warning\" or \"error\"");
}

// The buttons of a question: the argument labels, else the service's own, which are Chinese as
// the rest of the window is.
struct Buttons {
    const char* yes_key;
    const char* no_key;
    const char* yes_default;
    const char* no_default;
};

Result<MessageDialog> read_message(const ServiceArgs& args, const AppInfo& info,
                                   const Buttons* buttons) {
    MessageDialog dialog;
    Result<std::string> message = args.string("message");
    if (!message) return fail(message.error());
    dialog.message = *message;
    Result<std::optional<std::string>> title = args.optional_string("title");
    if (!title) return fail(title.error());
    dialog.title = title->value_or(info.name);
    Result<MessageKind> kind = read_kind(args);
    if (!kind) return fail(kind.error());
    dialog.kind = *kind;
    if (!buttons) {
        dialog.buttons = {"确定"};
        return dialog;
    }
    for (auto [key, fallback] : {std::pair{buttons->yes_key, buttons->yes_default},
                                 std::pair{buttons->no_key, buttons->no_default}}) {
        Result<std::optional<std::string>> label = args.optional_string(key);
        if (!label) return fail(label.error());
        dialog.buttons.push_back(label->value_or(fallback));
    }
    return dialog;
}

Result<std::vector<FileDialog::Filter>> read_filters(const nlohmann::json& value,
                                                     const ServiceArgs& args) {
    std::vector<FileDialog::Filter> filters;
    if (value.is_null()) return filters;
    auto invalid = [&] { return args.invalid("options", "filters must be [{name, extensions}]"); };
    if (!value.is_array()) return invalid();
    for (const nlohmann::json& item : value) {
        if (!item.is_object() || !item.value("name", nlohmann::json()).is_string() ||
            !item.value("extensions", nlohmann::json()).is_array()) {
            return invalid();
        }
        FileDialog::Filter filter{item["name"].get<std::string>(), {}};
        for (const nlohmann::json& extension : item["extensions"]) {
            if (!extension.is_string()) return invalid();
            filter.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

Result<FileDialog> read_file_dialog(const ServiceArgs& args, bool save) {
    const nlohmann::json& options = args.raw("options");
    if (!options.is_null() && !options.is_object()) {
        return args.invalid("options", "expected a map of dialog options");
    }
    auto member = [&](const char* key) -> const nlohmann::json& {
        static const nlohmann::json kNull;
        return options.is_object() && options.contains(key) ? options[key] : kNull;
    };
    auto text = [&](const char* key, std::string& out) {
        const nlohmann::json& value = member(key);
        if (value.is_string()) out = value.get<std::string>();
        return value.is_null() || value.is_string();
    };
    auto flag = [&](const char* key, bool& out) {
        const nlohmann::json& value = member(key);
        if (value.is_boolean()) out = value.get<bool>();
        return value.is_null() || value.is_boolean();
    };
    FileDialog dialog;
    bool directory = false;
    if (!text("title", dialog.title) || !text("defaultPath", dialog.default_path) ||
        !flag("directory", directory) || !flag("multiple", dialog.multiple)) {
        return args.invalid("options",
                            "title and defaultPath are strings, directory and "
                            "multiple booleans");
    }
    Result<std::vector<FileDialog::Filter>> filters = read_filters(member("filters"), args);
    if (!filters) return fail(filters.error());
    dialog.filters = std::move(*filters);
    dialog.mode = save        ? FileDialog::Mode::SaveFile
                  : directory ? FileDialog::Mode::OpenFolder
                              : FileDialog::Mode::OpenFile;
    if (save) dialog.multiple = false;
    return dialog;
}

nlohmann::json picked_json(const std::optional<std::vector<std::string>>& paths, bool multiple) {
    if (!paths || paths->empty()) return nullptr;
    if (multiple) return *paths;
    return paths->front();
}

// The system may name a file with bytes that are no text; the page can only be given text,
// and a path with characters replaced would name another file.
Result<std::string> picked_answer(const std::optional<std::vector<std::string>>& paths,
                                  bool multiple) {
    for (const std::string& path : paths.value_or(std::vector<std::string>{})) {
        if (!util::is_valid_utf8(path)) {
            return fail("所选路径含有无法识别的字符，请另选: " + util::to_valid_utf8(path));
        }
    }
    return util::json_dump(picked_json(paths, multiple));
}

class DialogService final : public PlatformService {
  public:
    explicit DialogService(AppInfo info) : info_(std::move(info)) {}

    std::string_view name() const override { return "dialog"; }

    Result<void> start(const AppHandle& app) override {
        dialogs_ = std::make_shared<Dialogs>(app.shared_backend());
        app.states().manage(dialogs_);
        return {};
    }

    std::string page_script() const override { return kDialogScript; }

    bool handle(ServiceCall& call) override {
        static constexpr Buttons kConfirm{"okLabel", "cancelLabel", "确定", "取消"};
        static constexpr Buttons kAsk{"yesLabel", "noLabel", "是", "否"};
        ServiceArgs args(call.call.payload, call.command);
        InvokeResponder responder = call.call.responder;
        std::shared_ptr<AppBackend> backend = call.app.shared_backend();
        if (call.command == "message" || call.command == "confirm" || call.command == "ask") {
            bool question = call.command != "message";
            Result<MessageDialog> dialog = read_message(args, info_,
                                                        !question               ? nullptr
                                                        : call.command == "ask" ? &kAsk
                                                                                : &kConfirm);
            if (!dialog) {
                responder.reject(dialog.error());
                return true;
            }
            Result<void> started =
                dialogs_->run_waiting([backend, dialog = *dialog, responder, question]() mutable {
                    int chosen = backend->show_message_dialog(dialog);
                    responder.resolve(question ? (chosen == 0 ? "true" : "false") : "null");
                });
            if (!started) responder.reject(started.error());
            return true;
        }
        if (call.command == "open" || call.command == "save") {
            Result<FileDialog> dialog = read_file_dialog(args, call.command == "save");
            if (!dialog) {
                responder.reject(dialog.error());
                return true;
            }
            Result<void> started =
                dialogs_->run_waiting([backend, dialog = *dialog, responder]() mutable {
                    auto picked = backend->show_file_dialog(dialog);
                    Result<std::string> answer =
                        picked ? picked_answer(*picked, dialog.multiple) : fail(picked.error());
                    if (answer) {
                        responder.resolve(std::move(*answer));
                    } else {
                        responder.reject(answer.error());
                    }
                });
            if (!started) responder.reject(started.error());
            return true;
        }
        return false;
    }

  private:
    AppInfo info_;
    std::shared_ptr<Dialogs> dialogs_;
};

}  // namespace

std::shared_ptr<PlatformService> make_dialog_service(AppInfo info) {
    return std::make_shared<DialogService>(std::move(info));
}

}  // namespace quorin::shell
