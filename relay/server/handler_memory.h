// Room for the state of one asynchronous operation at a time, used again by each next operation of
// a chain (a connection's reads, or its writes), so that a forwarded message takes nothing from the
// heap. Asio otherwise keeps only a couple of freed blocks per thread, far fewer than the reads a
// server has waiting, and so allocates for nearly every read and write. An operation that does not
// fit, or that comes while the room is taken, gets heap memory as it would have anyway.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace kurpo::relay {

class HandlerMemory {
 public:
  // Enough for a WebSocket read or write of the server with its handler; a test of the server's
  // allocations says so.
  static constexpr size_t kBytes = 1024;

  HandlerMemory() = default;
  HandlerMemory(const HandlerMemory&) = delete;
  HandlerMemory& operator=(const HandlerMemory&) = delete;

  void* Allocate(size_t bytes) {
    if (!taken_ && bytes <= kBytes) {
      taken_ = true;
      return room_;
    }
    return ::operator new(bytes);
  }
  void Deallocate(void* at) {
    if (at == room_) {
      taken_ = false;
      return;
    }
    ::operator delete(at);
  }

 private:
  alignas(std::max_align_t) unsigned char room_[kBytes];
  bool taken_ = false;
};

// The standard allocator over one HandlerMemory, as Asio asks a handler for.
template <typename T>
class HandlerAllocator {
 public:
  using value_type = T;

  explicit HandlerAllocator(HandlerMemory& memory) noexcept : memory_(&memory) {}
  template <typename U>
  HandlerAllocator(const HandlerAllocator<U>& other) noexcept : memory_(other.memory_) {}

  T* allocate(size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return static_cast<T*>(memory_->Allocate(sizeof(T) * n));
  }
  void deallocate(T* at, size_t) noexcept { memory_->Deallocate(at); }

  template <typename U>
  bool operator==(const HandlerAllocator<U>& other) const noexcept {
    return memory_ == other.memory_;
  }

 private:
  template <typename>
  friend class HandlerAllocator;
  HandlerMemory* memory_;
};

// A completion handler whose operations take their state from the memory given; the memory must
// outlive every operation started with it (the handler's own captures can see to that).
template <typename Handler>
class WithMemory {
 public:
  using allocator_type = HandlerAllocator<std::byte>;

  WithMemory(HandlerMemory& memory, Handler handler)
      : memory_(&memory), handler_(std::move(handler)) {}

  allocator_type get_allocator() const noexcept { return allocator_type(*memory_); }

  template <typename... Args>
  void operator()(Args&&... args) {
    handler_(std::forward<Args>(args)...);
  }

 private:
  HandlerMemory* memory_;
  Handler handler_;
};

}  // namespace kurpo::relay
