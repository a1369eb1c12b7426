// Sets of elements, and maps from elements to values, for walks over the
// model and the indexes kept beside it: keyed by the element's address,
// in one array each, so that a walk allocates a handful of times however
// many elements it meets.
#pragma once

#include "model/detail/pointer_map.h"
#include "model/detail/walk_marks.h"

// A set of pointers to T: insert (which answers, as a standard set does,
// whether the pointer was new), contains, size, reserve. The null pointer is
// never a member.
template <class T>
using MM_POINTER_SET = mm_detail::POINTER_SET<T>;

// A map from pointers to T to values of V: emplace, operator[], find, value,
// erase, clear, size, reserve. The null pointer is never a key.
template <class T, class V>
using MM_POINTER_MAP = mm_detail::POINTER_MAP<T, V>;

// A walk's notes of values of MARK about elements of class E, all of one
// family of kinds: of(e) gives the note to write, peek(e) reads it (MARK{}
// for an element not noted). Kept in an array at the elements' dense
// indexes, as long as the highest index noted.
template <class E, class MARK>
using MM_WALK_NOTES = mm_detail::WALK_MARK_TABLE<E, MARK>;

// The two steps of tables of one array with open addressing and linear
// probing, for indexes above the model that file entries under pointers:
// mix(p), the hash of a pointer, and erase_first, the removal that keeps
// every search ending at the first empty slot.
namespace mm_probing {
using mm_detail::probing::erase_first;
using mm_detail::probing::mix;
}  // namespace mm_probing
