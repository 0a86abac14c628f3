#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// Lock-free single-reader, single-writer byte ring. Writers put whole units in or nothing, so
// a reader that takes everything ready never sees half a message or half a record.
class ByteFifo
{
public:
    explicit ByteFifo (int size);

    // All or nothing: false (and no change) when fewer than n bytes are free.
    bool write (const void* source, int n) noexcept;

    // Takes every whole record that is ready (in at most two copies) and returns the number
    // of bytes copied. The destination must hold getSize() - 1 bytes.
    int readRecords (void* destination, int recordSize) noexcept;

    // Copies min(n, ready) bytes and frees them.
    int read (void* destination, int n) noexcept;

    // Empty, as new. Only while neither the reader nor the writer is using the FIFO.
    void reset() noexcept
    {
        readPos.store (0);
        writePos.store (0);
    }

    bool hasData() const noexcept { return getNumReady() > 0; }
    int getNumReady() const noexcept;
    int getFreeSpace() const noexcept { return size - 1 - getNumReady(); }
    int getSize() const noexcept { return size; }

private:
    // Copies n ready bytes (n <= ready) to the destination and frees them.
    int takeOut (void* destination, int n) noexcept;

    const int size;
    std::unique_ptr<uint8_t[]> buffer;
    std::atomic<int> readPos { 0 }, writePos { 0 };
};
