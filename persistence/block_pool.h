// Blocks of one size for objects made by the million (the nodes of a parsed
// XML tree): handed out in turn by a pool from chunks of its own, in place
// of the heap's size classes. A block is not handed out again: the objects served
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
#include <utility>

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
// still in use, plus one while it is the chunk its pool hands out from;
// whoever brings the count to zero gives the chunk back to the heap, so a
// block may outlive the pool that made it and be given back on any thread.
// Blocks are aligned to 64 bytes when their size is a multiple of 64, to 32
// when it is a multiple of 32, and to 16 otherwise.
//
// A pool belongs to whatever makes its objects (the reading of one
// document) and is used by one thread at a time.
template <std::size_t SIZE>
class BLOCK_POOL {
public:
    static constexpr std::size_t block_alignment = SIZE % 64 == 0   ? 64
                                                   : SIZE % 32 == 0 ? 32
                                                                    : alignof(std::max_align_t);

    BLOCK_POOL() = default;
    BLOCK_POOL(const BLOCK_POOL&) = delete;
    BLOCK_POOL& operator=(const BLOCK_POOL&) = delete;
    BLOCK_POOL(BLOCK_POOL&& other)
    noexcept : current_(std::exchange(other.current_, nullptr)), plain_blocks_aligned_(other.plain_blocks_aligned_) {}
    BLOCK_POOL& operator=(BLOCK_POOL&& other) noexcept {
        std::swap(current_, other.current_);
        std::swap(plain_blocks_aligned_, other.plain_blocks_aligned_);
        return *this;
    }
    ~BLOCK_POOL() {
        if (current_ != nullptr) drop_reference(current_);
    }

    // A block of SIZE bytes, aligned to block_alignment.
    void* allocate() {
        if constexpr (!block_pools_used) return ::operator new(SIZE, std::align_val_t(block_alignment));
        if (current_ == nullptr || current_->handed_out == blocks_per_chunk) {
            if (current_ != nullptr) drop_reference(current_);
            current_ = new_chunk();
        }
        void* block = current_->block(current_->handed_out++);
        current_->references.fetch_add(1, std::memory_order_relaxed);
        return block;
    }

    // Gives back a block that a pool of this size handed out.
    static void release(void* block) {
        if constexpr (!block_pools_used) {
            ::operator delete(block, std::align_val_t(block_alignment));
            return;
        }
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
    // block is not aligned, this pool asks for aligned allocations from
    // then on.
    CHUNK* new_chunk() {
        if (plain_blocks_aligned_) {
            void* memory = ::operator new(chunk_bytes);
            if ((reinterpret_cast<std::uintptr_t>(memory) & (chunk_bytes - 1)) == 0) return ::new (memory) CHUNK(false);
            ::operator delete(memory);
            plain_blocks_aligned_ = false;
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

    // The chunk this pool hands out from (none before the first block).
    CHUNK* current_ = nullptr;
    bool plain_blocks_aligned_ = true;
};
