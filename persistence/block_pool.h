// Blocks of one size for objects made by the million (the nodes of a parsed
// XML tree): handed out in turn from chunks of their own, in place of the
// heap's size classes. A block is not handed out again: the objects served
// are kept until all of their kind in a chunk go (a tree once it has been
// read).
//
// Two things come of it. Objects made one after another lie side by side,
// at a fixed stride. And a chunk goes back to the heap as soon as all its
// blocks are given back, so a structure freed part by part returns its
// memory as it goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

// Under the address sanitizer every object comes from the heap, so that the
// sanitizer sees each one (GCC says so by a macro, clang by a feature).
#if defined(__SANITIZE_ADDRESS__)
#define BLOCK_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOCK_POOL_SANITIZED 1
#endif
#endif
#if defined(BLOCK_POOL_SANITIZED)
inline constexpr bool block_pools_used = false;
#else
inline constexpr bool block_pools_used = true;
#endif

// Chunks are aligned to their own size, so that a block finds its chunk
// from its address. A chunk counts the blocks it has handed out that are
// still in use, plus one while it is the chunk this thread hands out from;
// whoever brings the count to zero gives the chunk back to the heap. Blocks
// are aligned to 64 bytes when their size is a multiple of 64, to 32 when it
// is a multiple of 32, and to 16 otherwise.
template <std::size_t SIZE>
class BLOCK_POOL {
public:
    static constexpr std::size_t block_alignment = SIZE % 64 == 0   ? 64
                                                   : SIZE % 32 == 0 ? 32
                                                                    : alignof(std::max_align_t);

    static void* allocate() {
        CHUNK*& current = current_chunk();
        if (current == nullptr || current->handed_out == blocks_per_chunk) {
            if (current != nullptr) drop_reference(current);
            current = new_chunk();
        }
        void* block = current->block(current->handed_out++);
        current->references.fetch_add(1, std::memory_order_relaxed);
        return block;
    }

    static void release(void* block) {
        drop_reference(reinterpret_cast<CHUNK*>(reinterpret_cast<std::uintptr_t>(block) & ~(chunk_bytes - 1)));
    }

private:
    static constexpr std::size_t chunk_bytes = std::size_t(1) << 16;
    static constexpr std::size_t header_bytes = 64;
    static constexpr std::size_t block_size = (SIZE + block_alignment - 1) / block_alignment * block_alignment;
    static constexpr std::size_t blocks_per_chunk = (chunk_bytes - header_bytes) / block_size;
    static_assert(blocks_per_chunk >= 8, "blocks this large belong to the heap");

    struct CHUNK {
        explicit CHUNK(bool aligned) : aligned_allocation(aligned) {}
        std::atomic<std::size_t> references{1};
        std::size_t handed_out = 0;
        bool aligned_allocation;  // made by the aligned operator new
        void* block(std::size_t i) { return reinterpret_cast<char*>(this) + header_bytes + i * block_size; }
    };
    static_assert(sizeof(CHUNK) <= header_bytes);

    // A chunk is asked for as a plain block first. An allocator that hands
    // out blocks of this size at addresses aligned to it (mimalloc does)
    // gives it from pages whose memory any later block can use once the
    // chunk has gone back, where an aligned allocation costs it twice the
    // size, in pages that only blocks of that size use again. When a plain
    // block is not aligned, aligned allocations are asked for from then on.
    static CHUNK* new_chunk() {
        static std::atomic<bool> plain_blocks_aligned{true};
        if (plain_blocks_aligned.load(std::memory_order_relaxed)) {
            void* memory = ::operator new(chunk_bytes);
            if ((reinterpret_cast<std::uintptr_t>(memory) & (chunk_bytes - 1)) == 0) return ::new (memory) CHUNK(false);
            ::operator delete(memory);
            plain_blocks_aligned.store(false, std::memory_order_relaxed);
        }
        void* memory = ::operator new(chunk_bytes, std::align_val_t(chunk_bytes));
        return ::new (memory) CHUNK(true);
    }

    static void drop_reference(CHUNK* chunk) {
        if (chunk->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            const bool aligned = chunk->aligned_allocation;
            chunk->~CHUNK();
            if (aligned)
                ::operator delete(static_cast<void*>(chunk), std::align_val_t(chunk_bytes));
            else
                ::operator delete(static_cast<void*>(chunk));
        }
    }

    // The chunk a thread hands out from; it lives on with the thread's last
    // blocks, as the thread's reference goes with the thread.
    struct CURRENT {
        CHUNK* chunk = nullptr;
        ~CURRENT() {
            if (chunk != nullptr) drop_reference(chunk);
        }
    };
    static CHUNK*& current_chunk() {
        thread_local CURRENT current;
        return current.chunk;
    }
};

// For a class's own operator new and delete: objects of exactly the class
// come from the pool of blocks of STRIDE bytes (at least the class's size),
// those of a larger derived class from the heap, with the class's alignment.
template <typename T, std::size_t STRIDE>
constexpr bool served_by_pool(std::size_t size) {
    static_assert(STRIDE >= sizeof(T));
    return block_pools_used && size == sizeof(T) && alignof(T) <= BLOCK_POOL<STRIDE>::block_alignment;
}

template <typename T, std::size_t STRIDE = sizeof(T)>
void* pooled_new(std::size_t size) {
    if (served_by_pool<T, STRIDE>(size)) return BLOCK_POOL<STRIDE>::allocate();
    if constexpr (alignof(T) > alignof(std::max_align_t))
        return ::operator new(size, std::align_val_t(alignof(T)));
    else
        return ::operator new(size);
}

template <typename T, std::size_t STRIDE = sizeof(T)>
void pooled_delete(void* object, std::size_t size) {
    if (served_by_pool<T, STRIDE>(size))
        BLOCK_POOL<STRIDE>::release(object);
    else if constexpr (alignof(T) > alignof(std::max_align_t))
        ::operator delete(object, std::align_val_t(alignof(T)));
    else
        ::operator delete(object);
}
