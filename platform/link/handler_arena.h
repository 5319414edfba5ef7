// The memory of a link's asynchronous work. Asio and Beast take each operation's state from the
// allocator its completion handler names, and from the heap when it names none; a link has at
// most a read and a write under way, each a few small blocks deep, so a few fixed blocks of its
// own serve them all and play allocates nothing. A request the blocks cannot serve (too large, or
// all taken) still goes to the heap.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <utility>

namespace kurpo {

class HandlerArena {
 public:
  static constexpr size_t kBlocks = 8;
  static constexpr size_t kBlockBytes = 1024;

  void* Allocate(size_t bytes) {
    if (bytes <= kBlockBytes) {
      for (size_t i = 0; i < kBlocks; ++i) {
        if (used_[i]) continue;
        used_[i] = true;
        return blocks_[i].bytes;
      }
    }
    return ::operator new(bytes);
  }

  void Deallocate(void* pointer, size_t bytes) {
    for (size_t i = 0; i < kBlocks; ++i) {
      if (pointer == blocks_[i].bytes) {
        used_[i] = false;
        return;
      }
    }
    ::operator delete(pointer, bytes);
  }

 private:
  struct Block {
    alignas(std::max_align_t) std::byte bytes[kBlockBytes];
  };
  std::array<Block, kBlocks> blocks_;
  std::array<bool, kBlocks> used_{};
};

template <class T>
class ArenaAllocator {
 public:
  using value_type = T;
  explicit ArenaAllocator(HandlerArena* arena) : arena_(arena) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) : arena_(other.Arena()) {}  // NOLINT: rebinding

  T* allocate(size_t n) { return static_cast<T*>(arena_->Allocate(n * sizeof(T))); }
  void deallocate(T* pointer, size_t n) { arena_->Deallocate(pointer, n * sizeof(T)); }
  HandlerArena* Arena() const { return arena_; }
  template <class U>
  bool operator==(const ArenaAllocator<U>& other) const {
    return arena_ == other.Arena();
  }

 private:
  HandlerArena* arena_;
};

// A completion handler that names the arena as its allocator.
template <class Handler>
class ArenaHandler {
 public:
  using allocator_type = ArenaAllocator<std::byte>;
  ArenaHandler(HandlerArena* arena, Handler handler)
      : arena_(arena), handler_(std::move(handler)) {}
  allocator_type get_allocator() const noexcept { return allocator_type(arena_); }
  template <class... Args>
  void operator()(Args&&... args) {
    handler_(std::forward<Args>(args)...);
  }

 private:
  HandlerArena* arena_;
  Handler handler_;
};

}  // namespace kurpo
