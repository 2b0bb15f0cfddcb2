#include "util/broadcast_channel.hpp"

#include <chrono>
#include <thread>

#include "util/clock.hpp"

#include <gtest/gtest.h>

namespace quorin::util {
namespace {

TEST(BroadcastChannel, EveryReceiverSeesMessagesSentAfterItSubscribed) {
    auto [sender, first] = broadcast_channel<int>(10);
    ASSERT_TRUE(sender.send(1));
    auto second = sender.subscribe();
    ASSERT_TRUE(sender.send(2));

    int value = 0;
    EXPECT_EQ(first.try_recv(value), RecvStatus::Message);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(first.try_recv(value), RecvStatus::Message);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(first.try_recv(value), RecvStatus::Empty);
    EXPECT_EQ(second.try_recv(value), RecvStatus::Message);
    EXPECT_EQ(value, 2);
}

TEST(BroadcastChannel, SendWithoutReceiversIsDropped) {
    auto [sender, receiver] = broadcast_channel<int>(10);
    { auto dropped = std::move(receiver); }
    EXPECT_FALSE(sender.send(1));
    auto late = sender.subscribe();
    int value = 0;
    EXPECT_EQ(late.try_recv(value), RecvStatus::Empty);
}

TEST(BroadcastChannel, SlowReceiverLagsThenGetsTheNewestCapacityMessages) {
    auto [sender, receiver] = broadcast_channel<int>(3);
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(sender.send(i));
    int value = 0;
    EXPECT_EQ(receiver.try_recv(value), RecvStatus::Lagged);
    for (int expected : {3, 4, 5}) {
        ASSERT_EQ(receiver.try_recv(value), RecvStatus::Message);
        EXPECT_EQ(value, expected);
    }
}

TEST(BroadcastChannel, ClosesWhenTheLastSenderGoesAfterQueuedMessagesAreRead) {
    auto [sender, receiver] = broadcast_channel<int>(10);
    auto copy = sender;
    ASSERT_TRUE(sender.send(7));
    { auto gone = std::move(sender); }
    int value = 0;
    EXPECT_EQ(receiver.try_recv(value), RecvStatus::Message);
    EXPECT_EQ(receiver.try_recv(value), RecvStatus::Empty);  // `copy` still sends
    { auto gone = std::move(copy); }
    EXPECT_EQ(receiver.try_recv(value), RecvStatus::Closed);
}

TEST(BroadcastChannel, BlockingReceiveWakesOnSendAndOnClose) {
    auto [sender, receiver] = broadcast_channel<int>(10);
    std::thread producer([s = std::move(sender)]() mutable { s.send(42); });
    int value = 0;
    EXPECT_EQ(receiver.recv(value), RecvStatus::Message);
    EXPECT_EQ(value, 42);
    producer.join();
    EXPECT_EQ(receiver.recv(value), RecvStatus::Closed);
}

TEST(BroadcastChannel, NewsEndsAWaitOnTheClockOnASendAndOnTheClose) {
    auto [sender, receiver] = broadcast_channel<int>(10);
    std::stop_token token = receiver.news();
    EXPECT_FALSE(token.stop_requested());
    ASSERT_TRUE(sender.send(1));
    EXPECT_TRUE(token.stop_requested());
    EXPECT_TRUE(receiver.news().stop_requested());  // the message still waits
    int value = 0;
    ASSERT_EQ(receiver.try_recv(value), RecvStatus::Message);

    // Nothing else ends this wait: it must end when the last sender goes.
    std::stop_token next = receiver.news();
    EXPECT_FALSE(next.stop_requested());
    std::thread closer([s = std::move(sender)]() mutable { auto gone = std::move(s); });
    EXPECT_FALSE(steady_clock()->sleep_for(std::chrono::hours(1), next));
    closer.join();
    EXPECT_TRUE(receiver.news().stop_requested());
}

}  // namespace
}  // namespace quorin::util
