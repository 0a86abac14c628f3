// Proves that the audio callback allocates nothing and takes no lock, by counting every heap
// call and every mutex lock that the arming thread makes while armed. Heap calls are counted
// at operator new/delete and at malloc and friends (JUCE's HeapBlock allocates with malloc);
// locks at pthread_mutex_lock/trylock, which std::mutex and juce::CriticalSection both use.
// Sanitizer builds bring their own versions of these functions, so the test is left out there.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KELVO_COUNTING_HOOKS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define KELVO_COUNTING_HOOKS 0
 #endif
#endif
#ifndef KELVO_COUNTING_HOOKS
 #define KELVO_COUNTING_HOOKS 1
#endif

#include "CoreTestSupport.h"
#include "MIDIProcessor.h"

#include <gtest/gtest.h>

#if KELVO_COUNTING_HOOKS

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool armed = false;
thread_local int heapCalls = 0;
thread_local int lockCalls = 0;

inline void countHeap() noexcept
{
    if (armed)
        ++heapCalls;
}
} // namespace

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);
void* __libc_memalign (size_t, size_t);

void* malloc (size_t n) noexcept { countHeap(); return __libc_malloc (n); }
void* calloc (size_t n, size_t size) noexcept { countHeap(); return __libc_calloc (n, size); }
void* realloc (void* p, size_t n) noexcept { countHeap(); return __libc_realloc (p, n); }
void free (void* p) noexcept { if (p != nullptr) countHeap(); __libc_free (p); }

int pthread_mutex_lock (pthread_mutex_t* m) noexcept
{
    using Fn = int (*) (pthread_mutex_t*);
    static const Fn real = (Fn) dlsym (RTLD_NEXT, "pthread_mutex_lock");
    if (armed)
        ++lockCalls;
    return real (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m) noexcept
{
    using Fn = int (*) (pthread_mutex_t*);
    static const Fn real = (Fn) dlsym (RTLD_NEXT, "pthread_mutex_trylock");
    if (armed)
        ++lockCalls;
    return real (m);
}
}

void* operator new (std::size_t n)
{
    countHeap();
    if (void* p = __libc_malloc (n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n) { return operator new (n); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { countHeap(); return __libc_malloc (n != 0 ? n : 1); }
void* operator new[] (std::size_t n, const std::nothrow_t& t) noexcept { return operator new (n, t); }
void* operator new (std::size_t n, std::align_val_t a)
{
    countHeap();
    if (void* p = __libc_memalign ((size_t) a, n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n, std::align_val_t a) { return operator new (n, a); }
void operator delete (void* p) noexcept { if (p != nullptr) countHeap(); __libc_free (p); }
void operator delete[] (void* p) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }

namespace
{
struct Counts
{
    int heap, locks;
};

template <typename Fn>
Counts countDuring (Fn&& fn)
{
    heapCalls = lockCalls = 0;
    armed = true;
    fn();
    armed = false;
    return { heapCalls, lockCalls };
}

// Builds a host block of n events (every eighth a SysEx), outside the counted region.
void fill (juce::MidiBuffer& midi, int n)
{
    midi.clear();
    const uint8_t sysEx[] = { 0xF0, 0x00, 0x21, 0x22, 0x06, 0x01, 0x11, 0x00, 0x00, 0xF7 };
    for (int i = 0; i < n; ++i)
    {
        if (i % 8 == 7)
            midi.addEvent (sysEx, (int) sizeof (sysEx), i);
        else
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 48, (juce::uint8) 100), i);
    }
}
} // namespace

TEST (ProcessorRealtime, CountingHooksSeeAllocationsAndLocks)
{
    // The hooks themselves must work, or the zero counts below would prove nothing.
    juce::CriticalSection cs;
    const auto c = countDuring ([&] {
        std::unique_ptr<int> a (new int (1));
        juce::HeapBlock<char> b (100);
        const juce::ScopedLock sl (cs);
    });
    EXPECT_EQ (c.heap, 4);
    EXPECT_EQ (c.locks, 1);
}

TEST (ProcessorRealtime, ProcessBlockAllocatesNothingAndLocksNothing)
{
    coretest::TestProcessor p;
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::vector<uint8_t> scratch (1023);

    // The wake of the worker is a semaphore post: no heap, no mutex.
    const auto wake = countDuring ([&] { p->midiProcessor->wakeWorker(); });
    EXPECT_EQ (wake.heap, 0);
    EXPECT_EQ (wake.locks, 0);

    for (int events : { 0, 1, 64 })
    {
        for (int round = 0; round < 3; ++round)
        {
            fill (midi, events);
            const auto c = countDuring ([&] { p->processBlock (audio, midi); });
            EXPECT_EQ (c.heap, 0) << events << " events";
            EXPECT_EQ (c.locks, 0) << events << " events";
            if (p->midiFromHostFifo.hasData())
                p->midiFromHostFifo.readRecords (scratch.data(), 1);
        }
    }
}

#endif
