// The global operator new of a program that counts its allocations.
#include "tests/bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
thread_local long threadAllocations = 0;
}  // namespace

namespace kurpo::testing {
long AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}
long AllocationCountOnThisThread() {
  return threadAllocations;
}
}  // namespace kurpo::testing

// The array, aligned and nothrow forms all end here in the standard library's own definitions.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ++threadAllocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t /*size*/) noexcept {
  std::free(block);
}
