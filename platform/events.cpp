/*
 * State shared by every Sleep for tests: a time scale, a running total of requested milliseconds,
 * and a hook.
 */
#include "events.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <thread>

namespace kx {

namespace {
double g_scale = 1.0;
long long g_requested = 0;

std::function<void(int)>& hook() {
    static std::function<void(int)> h;
    return h;
}
} // namespace

void DoEvents() {
    // Without an application object there is no event loop, so nothing is done.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Sleep(int ms) {
    if (ms <= 0) return;
    // Counted as requested, before scaling or the hook.
    g_requested += ms;
    if (hook()) {
        // Copied first, so a hook that resets itself keeps running.
        const auto h = hook();
        h(ms);
    }
    const double scaled = ms * g_scale;
    if (scaled <= 0.0) return;
    // Scale 0.1 and 25 ms give 2.5 ms, slept as 2500 microseconds.
    std::this_thread::sleep_for(std::chrono::microseconds(std::llround(scaled * 1000.0)));
}

namespace testing {
void setSleepScale(double scale) {
    // Negative scales are clamped to 0.
    g_scale = scale < 0.0 ? 0.0 : scale;
}
double sleepScale() {
    return g_scale;
}
void setSleepHook(std::function<void(int)> h) {
    hook() = std::move(h);
}
long long requestedSleepTotal() {
    return g_requested;
}
void resetRequestedSleepTotal() {
    g_requested = 0;
}
} // namespace testing

} // namespace kx
