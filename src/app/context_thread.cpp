#include "app/context_thread.hpp"

#include <pthread.h>  // the standard thread has no way to set its stack size

#include <cstring>
#include <exception>
#include <optional>

namespace quorin::app {

namespace {

struct Job {
    std::optional<Result<config::ApplicationContext>> result;
};

void* build_context(void* data) {
    pthread_setname_np(pthread_self(), "context-create");
    auto& job = *static_cast<Job*>(data);
    // What escapes a thread's function would end the process without the start-up's line.
    try {
        job.result.emplace(config::generate_context());
    } catch (const std::exception& error) {
        job.result.emplace(fail(error.what()));
    } catch (...) {
        job.result.emplace(fail("unknown exception"));
    }
    return nullptr;
}

}  // namespace

std::variant<config::ApplicationContext, ContextFailure> generate_context_on_thread() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int error = pthread_attr_setstacksize(&attributes, kContextThreadStack);
    Job job;
    pthread_t thread;
    if (error == 0) error = pthread_create(&thread, &attributes, build_context, &job);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        return ContextFailure{ContextFailure::Kind::ThreadNotCreated, std::strerror(error)};
    }
    pthread_join(thread, nullptr);
    if (!job.result->ok()) {
        return ContextFailure{ContextFailure::Kind::ContextFailed, job.result->error()};
    }
    return std::move(*job.result).value();
}

}  // namespace quorin::app
