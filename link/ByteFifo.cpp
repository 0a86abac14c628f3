/*
 * Single-reader, single-writer byte ring. The writer copies bytes in and then publishes writePos
 * with release. The reader copies bytes out and then publishes readPos. Each side reads the
 * other's position with acquire. One byte always stays unused, so equal positions mean empty.
 */
#include "ByteFifo.h"

#include <algorithm>
#include <cstring>

ByteFifo::ByteFifo (int sizeToUse)
    : size (sizeToUse), buffer (new uint8_t[(size_t) sizeToUse]())
{
}

int ByteFifo::getNumReady() const noexcept
{
    const int w = writePos.load (std::memory_order_acquire);
    const int r = readPos.load (std::memory_order_acquire);
    // When the write position has wrapped below the read position, the ready bytes run from r to
    // the end and then from 0 to w: size 8, r 6, w 2 gives 8 - 4 = 4 ready.
    return w >= r ? w - r : size - (r - w);
}

bool ByteFifo::write (const void* source, int n) noexcept
{
    if (n <= 0)
        return n == 0;

    const int w = writePos.load (std::memory_order_relaxed);
    const int r = readPos.load (std::memory_order_acquire);
    const int ready = w >= r ? w - r : size - (r - w);

    // With size 8 and 3 ready, 4 bytes are free, so a 5-byte write is refused whole.
    if (size - 1 - ready < n)
        return false;

    auto* src = static_cast<const uint8_t*> (source);
    const int first = std::min (n, size - w);
    std::memcpy (buffer.get() + w, src, (size_t) first);
    std::memcpy (buffer.get(), src + first, (size_t) (n - first));

    writePos.store ((w + n) % size, std::memory_order_release);
    return true;
}

int ByteFifo::readRecords (void* destination, int recordSize) noexcept
{
    if (recordSize <= 0)
        return 0;

    const int ready = getNumReady();
    // Rounded down to whole records: 10 ready with 4-byte records takes 8 and leaves 2.
    return takeOut (destination, ready - ready % recordSize);
}

int ByteFifo::read (void* destination, int n) noexcept
{
    return takeOut (destination, std::min (n, getNumReady()));
}

int ByteFifo::takeOut (void* destination, int n) noexcept
{
    if (n <= 0)
        return 0;

    const int r = readPos.load (std::memory_order_relaxed);
    auto* dst = static_cast<uint8_t*> (destination);
    const int first = std::min (n, size - r);
    std::memcpy (dst, buffer.get() + r, (size_t) first);
    std::memcpy (dst + first, buffer.get(), (size_t) (n - first));

    readPos.store ((r + n) % size, std::memory_order_release);
    return n;
}
