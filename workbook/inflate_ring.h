// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/result.h"

namespace velista {

// A few chunks filled on a thread of their own, ahead of the one consumer that takes them in
// the order they were filled. Each side sleeps only when it must, and the filling thread is
// woken once half the ring is free again, not for every chunk: a wake-up costs more than
// inflating a few kilobytes. The thread touches nothing but `fill` and its slots until it is
// joined, which the destructor does at the latest, cancelling the filling first.
class InflateRing {
public:
    // Fills up to `capacity` bytes into `chunk`, `size` of them, and sets `ended` after the
    // last chunk; a failed Status ends the filling, with no chunk for that call.
    using Fill =
        std::function<Status(char* chunk, std::size_t capacity, std::size_t& size, bool& ended)>;
    struct Chunk {
        const char* bytes;
        std::size_t size;  // may be 0
    };

    explicit InflateRing(std::size_t chunkBytes);
    ~InflateRing();
    InflateRing(const InflateRing&) = delete;
    InflateRing& operator=(const InflateRing&) = delete;

    // Starts the thread that calls `fill`, which the ring keeps until the thread is joined:
    // what `fill` refers to must outlive the ring, or be owned by `fill`. False when no thread
    // can be made, and nothing is filled then.
    bool start(Fill fill);
    // The next chunk, waiting until it is filled; empty once the filling has ended and every
    // chunk has been taken. It stays the ring's until pop().
    std::optional<Chunk> front();
    // Gives the front chunk's slot back for filling.
    void pop();
    // Joins the thread after the last chunk: rethrows what `fill` threw, else returns the
    // Status that ended the filling (Ok after the last chunk).
    Status finish();

private:
    static constexpr std::size_t kSlots = 4;
    struct Slot {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };
    void run();
    void stop();

    const std::size_t m_chunkBytes;
    std::array<Slot, kSlots> m_slots;
    Fill m_fill;
    std::mutex m_mutex;
    std::condition_variable m_roomFreed;
    std::condition_variable m_slotFilled;
    std::size_t m_filled = 0;  // slots ever filled, and ever handed on
    std::size_t m_handed = 0;
    bool m_fillerWaits = false;
    bool m_consumerWaits = false;
    bool m_done = false;
    bool m_cancelled = false;
    Status m_ending = Ok();
    std::exception_ptr m_failure;
    std::thread m_thread;
};

}  // namespace velista
