// The benchmarks' watch on the program's allocations: while it is on, every allocation through
// operator new is counted and the largest one kept. Included by one file of each benchmark
// program (it replaces the program's operators). Calls are timed with the watch on.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace benchwatch {
inline size_t largest = 0;
inline size_t count = 0;
inline bool on = false;
inline void Note(size_t n) {
    if (!on) return;
    ++count;
    if (n > largest) largest = n;
}

// Runs call iterations times with the watch on; the time per call in microseconds. largest
// and count tell what the calls allocated.
template <typename Call>
double TimeWatched(int iterations, Call call) {
    largest = count = 0;
    on = true;
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    for (int i = 0; i < iterations; ++i) call();
    QueryPerformanceCounter(&b);
    on = false;
    return 1e6 * double(b.QuadPart - a.QuadPart) / double(f.QuadPart) / iterations;
}
}  // namespace benchwatch

// The replacement operators pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t n) {
    benchwatch::Note(n);
    if (void *p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void *operator new[](size_t n) { return operator new(n); }
void *operator new(size_t n, const std::nothrow_t &) noexcept {
    benchwatch::Note(n);
    return std::malloc(n ? n : 1);
}
void *operator new[](size_t n, const std::nothrow_t &t) noexcept { return operator new(n, t); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
