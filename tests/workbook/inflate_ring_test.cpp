// SPDX-License-Identifier: MIT
// Run under ThreadSanitizer too (make test-tsan): the ring's point is what two threads share.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "workbook/inflate_ring.h"

namespace velista {
namespace {

constexpr std::size_t kChunkBytes = 16;

// Chunk `i` of a stream of `count`: `i % 5` bytes (so some are empty), each the letter of i.
std::string expectedChunk(std::size_t i) {
    return std::string(i % 5, char('a' + i % 26));
}

// A fill of `count` chunks that fails, or throws, in place of chunk `failAt`.
struct Source {
    std::size_t count = 0;
    std::size_t failAt = SIZE_MAX;
    bool throws = false;
    std::atomic<std::size_t> calls = 0;

    InflateRing::Fill fill() {
        return [this](char* chunk, std::size_t capacity, std::size_t& size, bool& ended) -> Status {
            EXPECT_EQ(capacity, kChunkBytes);
            const std::size_t i = calls++;
            if (i == failAt) {
                if (throws) throw std::bad_alloc();
                return MakeReadError(ReadErrorCode::DamagedContainer, QStringLiteral("книга.xlsx"));
            }
            const std::string bytes = expectedChunk(i);
            bytes.copy(chunk, bytes.size());
            size = bytes.size();
            ended = i + 1 == count;
            return Ok();
        };
    }
};

// The chunks the consumer takes, in order, pausing now and then so that both sides wait.
std::vector<std::string> drain(InflateRing& ring) {
    std::vector<std::string> taken;
    while (const auto chunk = ring.front()) {
        taken.emplace_back(chunk->bytes, chunk->size);
        if (taken.size() % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ring.pop();
    }
    return taken;
}

std::vector<std::string> expectedChunks(std::size_t count) {
    std::vector<std::string> chunks;
    for (std::size_t i = 0; i < count; ++i) chunks.push_back(expectedChunk(i));
    return chunks;
}

TEST(InflateRing, HandsOnEveryChunkInOrderThenTheEnd) {
    for (const std::size_t count :
         {std::size_t(1), std::size_t(3), std::size_t(4), std::size_t(5), std::size_t(200)}) {
        Source source{count};
        const InflateRing::Fill fill = source.fill();
        InflateRing ring(kChunkBytes);
        ASSERT_TRUE(ring.start(fill));
        EXPECT_EQ(drain(ring), expectedChunks(count)) << count;
        EXPECT_TRUE(ring.finish()) << count;
        EXPECT_EQ(source.calls, count);
    }
}

TEST(InflateRing, AFailedFillEndsTheStreamAfterTheChunksBeforeIt) {
    for (const std::size_t failAt : {std::size_t(0), std::size_t(2), std::size_t(9)}) {
        Source source{100, failAt};
        const InflateRing::Fill fill = source.fill();
        InflateRing ring(kChunkBytes);
        ASSERT_TRUE(ring.start(fill));
        EXPECT_EQ(drain(ring), expectedChunks(failAt)) << failAt;
        const Status status = ring.finish();
        ASSERT_FALSE(status) << failAt;
        EXPECT_EQ(status.error().number, int(ReadErrorCode::DamagedContainer));
        EXPECT_EQ(source.calls, failAt + 1);
    }
}

TEST(InflateRing, WhatTheFillThrowsIsRethrownAfterTheChunksBeforeIt) {
    Source source{100, 6, true};
    const InflateRing::Fill fill = source.fill();
    InflateRing ring(kChunkBytes);
    ASSERT_TRUE(ring.start(fill));
    EXPECT_EQ(drain(ring), expectedChunks(6));
    EXPECT_THROW((void)ring.finish(), std::bad_alloc);
}

// A consumer that stops early (a fault in what it parses) leaves the ring to stop the thread,
// which is waiting for room or filling a slot: it ends without filling the rest.
TEST(InflateRing, ARingLeftEarlyStopsItsThread) {
    for (const std::size_t taken : {std::size_t(0), std::size_t(1), std::size_t(6)}) {
        Source source{1'000'000};
        const InflateRing::Fill fill = source.fill();
        {
            InflateRing ring(kChunkBytes);
            ASSERT_TRUE(ring.start(fill));
            for (std::size_t i = 0; i < taken; ++i) {
                const auto chunk = ring.front();
                ASSERT_TRUE(chunk);
                EXPECT_EQ(std::string(chunk->bytes, chunk->size), expectedChunk(i));
                ring.pop();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The slots ahead, plus the one being filled when the thread was told to stop.
        EXPECT_LE(source.calls, taken + 5) << taken;
    }
}

TEST(InflateRing, ARingNeverStartedEndsQuietly) {
    InflateRing ring(kChunkBytes);
}

}  // namespace
}  // namespace velista
