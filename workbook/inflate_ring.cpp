// SPDX-License-Identifier: MIT
#include "workbook/inflate_ring.h"

#include <system_error>

namespace velista {

InflateRing::InflateRing(std::size_t chunkBytes) : m_chunkBytes(chunkBytes) {
    for (Slot& slot : m_slots) slot.bytes = std::make_unique_for_overwrite<char[]>(chunkBytes);
}

InflateRing::~InflateRing() {
    stop();
}

bool InflateRing::start(Fill fill) {
    m_fill = std::move(fill);
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void InflateRing::run() {
    try {
        for (bool ended = false; !ended;) {
            {
                std::unique_lock lock(m_mutex);
                if (!m_cancelled && m_filled - m_handed == kSlots) {
                    m_fillerWaits = true;
                    m_roomFreed.wait(lock,
                                     [&] { return m_cancelled || m_filled - m_handed < kSlots; });
                    m_fillerWaits = false;
                }
                if (m_cancelled) break;
            }
            Slot& slot = m_slots[m_filled % kSlots];
            Status s = m_fill(slot.bytes.get(), m_chunkBytes, slot.size, ended);
            const std::lock_guard lock(m_mutex);
            if (!s) {
                m_ending = std::move(s);
                break;
            }
            ++m_filled;
            if (m_consumerWaits) m_slotFilled.notify_one();
        }
    } catch (...) {
        m_failure = std::current_exception();
    }
    const std::lock_guard lock(m_mutex);
    m_done = true;
    m_slotFilled.notify_one();
}

std::optional<InflateRing::Chunk> InflateRing::front() {
    std::unique_lock lock(m_mutex);
    if (!m_done && m_filled == m_handed) {
        m_consumerWaits = true;
        m_slotFilled.wait(lock, [&] { return m_done || m_filled > m_handed; });
        m_consumerWaits = false;
    }
    if (m_filled == m_handed) return std::nullopt;  // done, every slot handed on
    const Slot& slot = m_slots[m_handed % kSlots];
    return Chunk{slot.bytes.get(), slot.size};
}

void InflateRing::pop() {
    const std::lock_guard lock(m_mutex);
    ++m_handed;
    if (m_fillerWaits && m_filled - m_handed <= kSlots / 2) m_roomFreed.notify_one();
}

Status InflateRing::finish() {
    stop();
    if (m_failure) std::rethrow_exception(m_failure);
    return std::move(m_ending);
}

void InflateRing::stop() {
    if (!m_thread.joinable()) return;
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_roomFreed.notify_one();
    }
    m_thread.join();
}

}  // namespace velista
