// How long tests wait for an event (a window shown, a dialog up, a process
// started, a request answered): long enough that only a real hang reaches
// it, however busy the machine is. Tests wait for the event itself, never
// for a fixed time.
#pragma once

namespace test {

inline constexpr int hang_ms = 5 * 60 * 1000;

}  // namespace test
