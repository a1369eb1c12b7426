// Whether a state is a machine's initial or a final state.
#pragma once

#include "model/mm_elements.h"

inline bool is_initial_state(const MM_STATE* s) { return mm_as<MM_INITIAL_STATE>(s) != nullptr; }

inline bool is_final_state(const MM_STATE* s) { return mm_as<MM_FINAL_STATE>(s) != nullptr; }
