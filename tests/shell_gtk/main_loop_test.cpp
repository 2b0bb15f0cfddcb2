// Work posted to the main loop from other threads runs inside GLib's dispatch: what it throws
// must stop there, reported, or it would end the program and every download with it.
#include <glib.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "shell/gtk/main_loop.hpp"

namespace quorin::shell::gtk {
namespace {

// Runs the default context until `done`, as the program's loop would.
template <class Done>
void iterate_until(Done done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// This thread holds the default context, as the main thread does while the program runs, so
// that work from other threads is queued for it rather than run where it was posted.
class OwnedDefaultContext {
  public:
    OwnedDefaultContext() { EXPECT_TRUE(g_main_context_acquire(nullptr)); }
    ~OwnedDefaultContext() { g_main_context_release(nullptr); }
};

TEST(MainLoop, WorkThatThrowsIsReportedAndTheLoopGoesOn) {
    OwnedDefaultContext owned;
    MainLoop loop;
    bool later_ran = false;
    ::testing::internal::CaptureStderr();
    std::thread poster([&] {
        EXPECT_FALSE(loop.on_main_thread());
        EXPECT_TRUE(loop.dispatch([] { throw std::runtime_error("the work failed"); }).ok());
        EXPECT_TRUE(loop.dispatch([&] { later_ran = true; }).ok());
    });
    poster.join();
    iterate_until([&] { return later_ran; });
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("main loop: unexpected error: the work failed"), std::string::npos)
        << reported;
}

}  // namespace
}  // namespace quorin::shell::gtk
