/*
 * Starts work on a std::thread and turns the std::system_error thrown when none can be started
 * into a failed Result with its text; one stateless starter serves every caller.
 */
#include "util/thread_starter.hpp"

#include <system_error>

namespace quorin::util {

namespace {

class SystemThreads final : public ThreadStarter {
  public:
    Result<std::thread> start(std::function<void()> work) override {
        try {
            return std::thread(std::move(work));
        } catch (const std::system_error& error) {
            return fail(error.what());
        }
    }
};

}  // namespace

std::shared_ptr<ThreadStarter> system_threads() {
    static const std::shared_ptr<ThreadStarter> threads = std::make_shared<SystemThreads>();
    return threads;
}

}  // namespace quorin::util
