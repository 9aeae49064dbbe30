#pragma once
// Message pumping and fixed waits as the program uses them: DoEvents() processes what is
// pending once; Sleep(ms) blocks the thread and processes nothing.
#include <functional>

#include "kxplatform_export.h"

namespace kx {

// Processes the pending events once: posted events (queued calls included), input, and
// the timers whose time has come. Does not wait for new events.
KXPLATFORM_EXPORT void DoEvents();

// Blocks the calling thread for ms milliseconds (none when ms <= 0). Nothing is processed
// meanwhile: no timer fires and no serial data is read by the program, though the system
// keeps receiving into its buffers.
KXPLATFORM_EXPORT void Sleep(int ms);

namespace testing {
// Shortens (or lengthens) every Sleep: the thread sleeps ms * scale. 1 is the real time,
// 0 makes Sleep return at once (the sleep hook still runs). Only for tests.
KXPLATFORM_EXPORT void setSleepScale(double scale);
KXPLATFORM_EXPORT double sleepScale();

// Called with the requested milliseconds at the start of every Sleep, before the thread
// blocks (a test can let a simulated device answer there). An empty hook removes it.
KXPLATFORM_EXPORT void setSleepHook(std::function<void(int ms)> hook);

// The milliseconds that Sleep was asked for since the last reset (as requested, before
// scaling), and the reset.
KXPLATFORM_EXPORT long long requestedSleepTotal();
KXPLATFORM_EXPORT void resetRequestedSleepTotal();
} // namespace testing

} // namespace kx
