#include "support/headless_app.hpp"

#include <future>

#include "app/core_state.hpp"
#include "commands/dispatcher.hpp"

namespace quorin::testing {

namespace {

std::shared_ptr<shell::StateManager> start_up_state() {
    auto states = std::make_shared<shell::StateManager>();
    app::manage_registries(*states, app::create_registries());
    return states;
}

}  // namespace

HeadlessApp::HeadlessApp(std::shared_ptr<shell::Opener> opener)
    : host_(std::make_shared<HeadlessHost>()),
      pool_(app::create_command_pool()),
      handle_(host_, start_up_state(), pool_) {
    (void)shell::make_opener_service(std::move(opener))->start(handle_);
}

HeadlessApp::~HeadlessApp() { pool_->join(); }

void HeadlessApp::invoke_async(std::string command, shell::InvokePayload payload,
                               std::function<void(Answer)> done) const {
    shell::InvokeCall call{
        command, std::move(payload), shell::InvokeResponder(std::move(done)), {}};
    if (!commands::invoke_handler(handle_, call)) {
        call.responder.reject("Command " + command + " not found");
    }
}

Answer HeadlessApp::invoke(std::string command, shell::InvokePayload payload,
                           std::chrono::milliseconds timeout) const {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto answer = promise->get_future();
    invoke_async(std::move(command), std::move(payload),
                 [promise](Answer a) { promise->set_value(std::move(a)); });
    if (answer.wait_for(timeout) != std::future_status::ready) {
        return {false, "no answer within the time-out"};
    }
    return answer.get();
}

}  // namespace quorin::testing
