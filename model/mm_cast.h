// Downcasts (and cross-casts) of model elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A const source gives a const result.
template <class T, class S>
using MM_CAST_RESULT = std::conditional_t<std::is_const_v<S>, const T, T>;

namespace mm_cast_detail {

inline constexpr std::ptrdiff_t none = PTRDIFF_MIN;

struct ENTRY {
    const void* vtable = nullptr;
    std::ptrdiff_t offset = none;
};

inline constexpr std::size_t table_size = 8;

template <class T, class S>
inline thread_local ENTRY table[table_size];

inline std::size_t slot_of(const void* vtable) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(vtable) * 0x9E3779B97F4A7C15ull) >> 61);
}

// The runtime's cast, noted in the table entry; out of line, so that the
// look-up in the table is made in place.
template <class T, class S>
[[gnu::noinline]] MM_CAST_RESULT<T, S>* cast_and_note(S* e, const void* vtable, ENTRY& entry) {
    MM_CAST_RESULT<T, S>* result = dynamic_cast<MM_CAST_RESULT<T, S>*>(e);
    entry.vtable = vtable;
    entry.offset = result == nullptr ? none : reinterpret_cast<const char*>(result) - reinterpret_cast<const char*>(e);
    return result;
}

}  // namespace mm_cast_detail

// The element as a T, or null when it is of another class (or null itself).
//
// Large readings, deletions and their Undo cast elements by the million, and
// the runtime's cast walks the class graph each time, virtual bases and all.
// But what a cast gives depends on nothing but the object's class and on
// which of its base parts the pointer points to, and the part's vtable
// pointer tells both. So each pair of classes keeps a small table of this
// thread's, from vtable pointer to where the result lies from the pointer,
// filled by dynamic_cast when a vtable is first met.
template <class T, class S>
MM_CAST_RESULT<T, S>* mm_as(S* e) {
    static_assert(std::is_polymorphic_v<S> && std::is_polymorphic_v<T>, "casts of model elements only");
    using BYTE = std::conditional_t<std::is_const_v<S>, const char, char>;
    if (e == nullptr) return nullptr;
    // A polymorphic part starts with its vtable pointer.
    const void* vtable;
    std::memcpy(&vtable, static_cast<const void*>(e), sizeof vtable);
    mm_cast_detail::ENTRY& entry =
        mm_cast_detail::table<std::remove_cv_t<T>, std::remove_cv_t<S>>[mm_cast_detail::slot_of(vtable)];
    if (entry.vtable != vtable) return mm_cast_detail::cast_and_note<T>(e, vtable, entry);
    if (entry.offset == mm_cast_detail::none) return nullptr;
    return reinterpret_cast<MM_CAST_RESULT<T, S>*>(reinterpret_cast<BYTE*>(e) + entry.offset);
}
