// DoEvents runs what is due; Sleep blocks and runs nothing; the test seams of Sleep.
#include "platform/events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class EventsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        kx::testing::setSleepScale(1.0);
        kx::testing::setSleepHook({});
        kx::testing::resetRequestedSleepTotal();
    }
};

TEST_F(EventsTest, DoEventsRunsDueTimersAndQueuedCalls) {
    QObject context;
    bool timerFired = false;
    bool queuedRan = false;
    QTimer timer;
    timer.setInterval(10);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &context, [&] { timerFired = true; });
    timer.start();
    QMetaObject::invokeMethod(
        &context, [&] { queuedRan = true; }, Qt::QueuedConnection);

    kx::DoEvents();
    EXPECT_TRUE(queuedRan);
    EXPECT_FALSE(timerFired); // not due yet, and DoEvents does not wait

    kx::Sleep(30);
    EXPECT_FALSE(timerFired); // Sleep runs nothing
    kx::DoEvents();
    EXPECT_TRUE(timerFired);
}

TEST_F(EventsTest, SleepBlocksForTheTime) {
    QElapsedTimer clock;
    clock.start();
    kx::Sleep(50);
    EXPECT_GE(clock.elapsed(), 45); // sanity only
    kx::Sleep(0);
    kx::Sleep(-5);
}

TEST_F(EventsTest, ScaleHookAndTotal) {
    kx::testing::setSleepScale(0.0);
    kx::testing::resetRequestedSleepTotal();
    QList<int> seen;
    kx::testing::setSleepHook([&](int ms) { seen << ms; });

    QElapsedTimer clock;
    clock.start();
    kx::Sleep(100000); // would be 100 s at scale 1
    kx::Sleep(200);
    kx::Sleep(0);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(seen, (QList<int>{100000, 200}));
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 100200);
}

} // namespace
