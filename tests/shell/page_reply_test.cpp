#include "shell/bridge/page_reply.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <new>  // bad_alloc: the failure an answer meets
#include <thread>

#include "page_script_args.hpp"

namespace quorin::shell {
namespace {

// A main loop run by the test's own thread: work posted there runs at once, work posted from
// another thread waits for run().
class TestMainLoop {
  public:
    void post(std::function<void()> work) {
        if (std::this_thread::get_id() == main_) {
            work();
            return;
        }
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    void run() {
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
    }
    bool on_main() const { return std::this_thread::get_id() == main_; }

  private:
    const std::thread::id main_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

// What reached the page, and whether on the main loop.
struct ReplyLog {
    std::mutex mutex;
    std::vector<std::string> steps;

    void add(std::string step, bool on_main) {
        std::lock_guard lock(mutex);
        steps.push_back(step + (on_main ? "" : " OFF THE MAIN LOOP"));
    }
};

PageReply recorded(TestMainLoop& loop, ReplyLog& log) {
    return {
        .post = [&loop](std::function<void()> work) { loop.post(std::move(work)); },
        .send =
            [&](const std::string& script) {
                const test::HandOver handed = test::hand_over(script);
                log.add(handed.whole ? handed.page + "#" + std::to_string(handed.call) + " " +
                                           handed.envelope
                                     : "not whole: " + script,
                        loop.on_main());
            },
    };
}

TEST(PageReply, IsHandedToItsCallOnTheMainLoopOnlyWhateverThreadAnswersOrDropsIt) {
    using Steps = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(InvokeResponder&)> act;  // on a worker thread, which drops the call
        Steps steps;
    };
    const Case cases[] = {
        {"resolved",
         [](InvokeResponder& r) { r.resolve("[1]"); },
         {R"(p#7 {"ok":true,"value":[1]})"}},
        {"rejected",
         [](InvokeResponder& r) { r.reject("失败"); },
         {R"(p#7 {"ok":false,"error":"失败"})"}},
        {"answered twice",
         [](InvokeResponder& r) {
             r.resolve("1");
             r.reject("late");
         },
         {R"(p#7 {"ok":true,"value":1})"}},
        // The page would otherwise wait for it for ever.
        {"never answered",
         [](InvokeResponder&) {},
         {R"(p#7 {"ok":false,"error":"the core gave no answer"})"}},
        // Not read here: the page finds that it is not JSON.
        {"resolved with a text that is not JSON",
         [](InvokeResponder& r) { r.resolve("[1"); },
         {R"(p#7 {"ok":true,"value":[1})"}},
    };
    for (const Case& c : cases) {
        TestMainLoop loop;
        ReplyLog log;
        std::thread worker([&, responder = page_reply_responder(
                                   {"p", 7}, recorded(loop, log))]() mutable { c.act(responder); });
        worker.join();
        EXPECT_EQ(log.steps, Steps{}) << c.name << ": nothing happens before the main loop runs";
        loop.run();
        EXPECT_EQ(log.steps, c.steps) << c.name;
    }
}

TEST(PageReply, AnAnswerOnTheMainLoopGoesOutAtOnce) {
    TestMainLoop loop;
    ReplyLog log;
    page_reply_responder({"p", 1}, recorded(loop, log)).resolve("null");
    EXPECT_EQ(log.steps, (std::vector<std::string>{R"(p#1 {"ok":true,"value":null})"}));
}

// An answer can fail to go out: its script or its posting may not get the memory it needs. The
// call's last holder may be a destructor, where anything thrown would end the whole program.
TEST(PageReply, AnAnswerThatCannotGoOutIsLoggedAndNeverEndsTheProgram) {
    using Steps = std::vector<std::string>;
    struct Case {
        const char* name;
        int failing_posts;  // the first posts throw, as an allocation that fails does
        std::function<void(InvokeResponder&)> act;
        Steps steps;
        bool logged;
    };
    const Case cases[] = {
        // Nothing is left to tell the page with.
        {"let go unanswered, and that post fails", 1, [](InvokeResponder&) {}, {}, true},
        // The command's own guard hears of the failure; the page still hears of the call.
        {"resolved, and only that post fails",
         1,
         [](InvokeResponder& r) { EXPECT_THROW(r.resolve("[1]"), std::bad_alloc); },
         {R"(p#7 {"ok":false,"error":"the core gave no answer"})"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMainLoop loop;
        ReplyLog log;
        PageReply reply = recorded(loop, log);
        reply.post = [&loop, left = c.failing_posts](std::function<void()> work) mutable {
            if (left-- > 0) throw std::bad_alloc();
            loop.post(std::move(work));
        };
        ::testing::internal::CaptureStderr();
        std::thread worker([&, responder = page_reply_responder(
                                   {"p", 7}, std::move(reply))]() mutable { c.act(responder); });
        worker.join();
        loop.run();
        const std::string reported = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.steps, c.steps);
        EXPECT_EQ(
            reported.find("page answer: unexpected error: std::bad_alloc\n") != std::string::npos,
            c.logged)
            << reported;
    }
}

}  // namespace
}  // namespace quorin::shell
