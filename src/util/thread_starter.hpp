#pragma once
// Starting threads, behind one seam: a thread the system cannot give (its thread limit, no
// memory for a stack) is an error value, never an exception that ends the process. Tests put
// a starter of their own in its place to refuse starts on purpose.
#include <functional>
#include <memory>
#include <thread>

#include "util/result.hpp"

namespace quorin::util {

class ThreadStarter {
  public:
    virtual ~ThreadStarter() = default;
    // Runs `work` on a new thread; the caller owns the thread (joins or detaches it). Fails
    // with the system's text when no thread could be started; `work` then never runs.
    virtual Result<std::thread> start(std::function<void()> work) = 0;
};

// The system's threads; one instance shared by the whole process.
std::shared_ptr<ThreadStarter> system_threads();

}  // namespace quorin::util
