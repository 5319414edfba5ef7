// Room for the state of a few asynchronous network operations at a time, used again by each next
// one, so that a message sent or taken costs nothing from the heap. Asio and Beast take each
// operation's state from the allocator its completion handler names; by default they keep only
// a couple of freed blocks per thread, far fewer than a server has reads waiting, and none for
// work started outside the event loop. An operation that does not fit, or that comes while every
// block is taken, gets heap memory as it would have anyway.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <utility>

namespace kurpo {

// One operation's room.
struct HandlerMemoryBlock {
  // Enough for a WebSocket read or write with its handler; the allocation tests say so.
  static constexpr size_t kBytes = 1024;
  alignas(std::max_align_t) std::byte bytes[kBytes];
  bool taken = false;
};

class HandlerMemoryBlocks {
 public:
  HandlerMemoryBlocks(const HandlerMemoryBlocks&) = delete;
  HandlerMemoryBlocks& operator=(const HandlerMemoryBlocks&) = delete;

  void* Allocate(size_t bytes) {
    if (bytes <= HandlerMemoryBlock::kBytes) {
      for (size_t i = 0; i < count_; ++i) {
        if (blocks_[i].taken) continue;
        blocks_[i].taken = true;
        return blocks_[i].bytes;
      }
    }
    return ::operator new(bytes);
  }
  void Deallocate(void* at) {
    for (size_t i = 0; i < count_; ++i) {
      if (at == blocks_[i].bytes) {
        blocks_[i].taken = false;
        return;
      }
    }
    ::operator delete(at);
  }

 protected:
  HandlerMemoryBlocks(HandlerMemoryBlock* blocks, size_t count) : blocks_(blocks), count_(count) {}
  ~HandlerMemoryBlocks() = default;

 private:
  HandlerMemoryBlock* blocks_;
  size_t count_;
};

template <size_t Blocks>
struct HandlerMemoryStorage {
  std::array<HandlerMemoryBlock, Blocks> blocks{};
};

// As many blocks as operations may be under way at once with this memory. The storage, a base
// before the blocks' view of it, is made first.
template <size_t Blocks>
class HandlerMemory : private HandlerMemoryStorage<Blocks>, public HandlerMemoryBlocks {
 public:
  HandlerMemory() : HandlerMemoryBlocks(this->blocks.data(), Blocks) {}
};

// The standard allocator over a HandlerMemory, as Asio asks a handler for.
template <typename T>
class HandlerAllocator {
 public:
  using value_type = T;

  explicit HandlerAllocator(HandlerMemoryBlocks& memory) noexcept : memory_(&memory) {}
  template <typename U>
  HandlerAllocator(const HandlerAllocator<U>& other) noexcept  // NOLINT: rebinding converts
      : memory_(other.memory_) {}

  T* allocate(size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return static_cast<T*>(memory_->Allocate(sizeof(T) * n));
  }
  void deallocate(T* at, size_t /*n*/) noexcept { memory_->Deallocate(at); }

  template <typename U>
  bool operator==(const HandlerAllocator<U>& other) const noexcept {
    return memory_ == other.memory_;
  }

 private:
  template <typename>
  friend class HandlerAllocator;
  HandlerMemoryBlocks* memory_;
};

// A completion handler whose operations take their state from the memory given; the memory must
// outlive every operation started with it.
template <typename Handler>
class WithMemory {
 public:
  using allocator_type = HandlerAllocator<std::byte>;

  WithMemory(HandlerMemoryBlocks& memory, Handler handler)
      : memory_(&memory), handler_(std::move(handler)) {}

  allocator_type get_allocator() const noexcept { return allocator_type(*memory_); }

  template <typename... Args>
  void operator()(Args&&... args) {
    handler_(std::forward<Args>(args)...);
  }

 private:
  HandlerMemoryBlocks* memory_;
  Handler handler_;
};

}  // namespace kurpo
