#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>


// A vector that keeps its first N items inside itself and moves to the heap
// only beyond them: most elements of a document have a few attributes and
// children, and this spares one allocation for each such list. Its count and
// room are 32 bits each, so that a document's many small lists stay small.
template <typename T, std::size_t N>
class SMALL_VECTOR {
public:
    SMALL_VECTOR() = default;
    SMALL_VECTOR(const SMALL_VECTOR&) = delete;
    SMALL_VECTOR& operator=(const SMALL_VECTOR&) = delete;
    ~SMALL_VECTOR() {
        std::destroy_n(data_, size_);
        if (data_ != inline_items()) ::operator delete(data_);
    }

    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    const T& at(std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(std::size_t capacity) {
        if (capacity <= capacity_) return;
        if (capacity > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("SMALL_VECTOR: too many items");
        T* moved = static_cast<T*>(::operator new(capacity * sizeof(T)));
        std::uninitialized_move_n(data_, size_, moved);
        std::destroy_n(data_, size_);
        if (data_ != inline_items()) ::operator delete(data_);
        data_ = moved;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }

    void push_back(T item) {
        if (size_ == capacity_) reserve(std::size_t{capacity_} * 2);
        ::new (static_cast<void*>(data_ + size_)) T(std::move(item));
        ++size_;
    }

    // Back to no items and no heap storage.
    void clear() {
        std::destroy_n(data_, size_);
        if (data_ != inline_items()) ::operator delete(data_);
        data_ = inline_items();
        size_ = 0;
        capacity_ = N;
    }

private:
    T* inline_items() { return std::launder(reinterpret_cast<T*>(storage_)); }

    alignas(T) unsigned char storage_[N * sizeof(T)];
    T* data_ = inline_items();
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = N;
};
