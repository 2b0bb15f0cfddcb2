#include "shell/owned_threads.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorin::shell {
namespace {

TEST(OwnedThreads, WhatEscapesAThreadIsReportedAndTheProgramGoesOn) {
    ::testing::internal::CaptureStderr();
    {
        OwnedThreads threads;
        threads.start([] { throw std::runtime_error("bad header bytes"); });
        threads.start([] { throw 42; });
        threads.join_all();
        bool ran = false;
        threads.start([&] { ran = true; });  // the owner still works after both
        threads.join_all();
        EXPECT_TRUE(ran);
    }
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("thread: unexpected error: bad header bytes\n"), std::string::npos)
        << reported;
    EXPECT_NE(reported.find("thread: unexpected error: unknown exception\n"), std::string::npos)
        << reported;
}

}  // namespace
}  // namespace quorin::shell
