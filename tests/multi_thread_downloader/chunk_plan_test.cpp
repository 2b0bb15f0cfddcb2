#include "multi_thread_downloader/chunk_plan.hpp"

#include <gtest/gtest.h>

namespace quorin::multi_thread_downloader {
namespace {

struct PlanCase {
    std::uint64_t max_connections;
    std::uint64_t min_chunk_size;
    std::uint64_t size;
    std::uint64_t chunk_length;
    std::size_t ranges;
    std::uint64_t last_start;

    friend void PrintTo(const PlanCase& c, std::ostream* out) {
        *out << c.size << " bytes by " << c.max_connections << " x " << c.min_chunk_size;
    }
};

class PlanChunks : public ::testing::TestWithParam<PlanCase> {};

// Every plan covers the file exactly: ranges in order, touching, equal but the last.
TEST_P(PlanChunks, CoversTheFileWithEqualRangesButTheLast) {
    const PlanCase& c = GetParam();
    const MultiThreadConfig config{.max_connections = c.max_connections,
                                   .min_chunk_size = c.min_chunk_size};
    const std::vector<ChunkInfo> plan = plan_chunks(config, c.size);

    ASSERT_EQ(plan.size(), c.ranges);
    std::uint64_t next_start = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const ChunkInfo& chunk = plan[i];
        EXPECT_EQ(chunk.index, i);
        EXPECT_EQ(chunk.start, next_start);
        if (i + 1 < plan.size()) {
            EXPECT_EQ(chunk.length(), c.chunk_length) << "range " << i;
        }
        EXPECT_EQ(chunk.downloaded, 0u);
        EXPECT_EQ(chunk.retry_count, 0u);
        EXPECT_EQ(chunk.status, ChunkStatus::Pending);
        next_start = chunk.end + 1;
    }
    EXPECT_EQ(plan.back().start, c.last_start);
    EXPECT_EQ(plan.back().end, c.size - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PlanChunks,
    ::testing::Values(
        // the default settings (8 connections, 1 MiB)
        PlanCase{8, 1048576, 524288, 524288, 1, 0}, PlanCase{8, 1048576, 1048575, 1048575, 1, 0},
        PlanCase{8, 1048576, 1048576, 1048576, 1, 0},
        PlanCase{8, 1048576, 5000000, 1048576, 5, 4194304},
        PlanCase{8, 1048576, 8388608, 1048576, 8, 7340032},
        PlanCase{8, 1048576, 8388615, 1048576, 9, 8388608},
        PlanCase{8, 1048576, 10485765, 1310720, 9, 10485760},
        PlanCase{8, 1048576, 100000000, 12500000, 8, 87500000}, PlanCase{8, 1048576, 1, 1, 1, 0},
        // custom settings
        PlanCase{1, 1048576, 5000000, 5000000, 1, 0}, PlanCase{32, 1024, 100000, 3125, 32, 96875},
        // sizes near the top of 64 bits: no range end may wrap
        PlanCase{8, 1048576, 18446744073709551615ull, 2305843009213693951ull, 9,
                 18446744073709551608ull}));

TEST(SingleChunk, IsTheWholeFileEvenWhenLarge) {
    const auto plan = single_chunk(5ull << 30);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].start, 0u);
    EXPECT_EQ(plan[0].end, (5ull << 30) - 1);
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
