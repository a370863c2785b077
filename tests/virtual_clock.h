// A fixture for cases on the millisecond clock: the clock runs on a virtual counter at 1e9
// ticks per second, zeroed at tick 0, and the case sets the counter where it wants the time.
// Afterwards the real counter is back and the clock is as a fresh program has it, so no later
// case reads a clock zeroed on another counter.
#pragma once

#include "core/clock.h"
#include "platform/os_services.h"

#include <gtest/gtest.h>

class VirtualClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        useVirtualCounter(true);
        setVirtualCounter(0);
        initClockFrequency();
        startClock();
    }
    void TearDown() override
    {
        useVirtualCounter(false);
        setVirtualCounter(0);
        clockState = {};
    }
    static void atMs(double ms) { setVirtualCounter(static_cast<long long>(ms * 1.0e6)); }
    static void atFrames(double frames) { atMs(frames * static_cast<double>(16.666666f)); }
};
