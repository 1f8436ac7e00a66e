#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/ProgressLine.h"

using Zephron::ProgressLine;

namespace {

std::chrono::steady_clock::time_point g_Now{};
std::chrono::steady_clock::time_point Now() { return g_Now; }

// Nothing in the first two seconds; then one line about twice a second, rewritten in
// place; cleared at the end. Without a stream nothing is written at all.
TEST(ProgressLineTest, AppearsAfterTheDelayAndIsClearedAtTheEnd) {
    using std::chrono::milliseconds;
    std::ostringstream out;
    {
        ProgressLine line(&out, &Now);
        g_Now += milliseconds(1900);
        line.Update(10, 100, 0);
        EXPECT_EQ(out.str(), "");
        g_Now += milliseconds(200);
        line.Update(20, 100, 0);
        EXPECT_EQ(out.str(), "\r\x1b[Kframe 20 of 100 (20%)");
        g_Now += milliseconds(100);
        line.Update(21, 100, 1);  // too soon for another
        EXPECT_EQ(out.str(), "\r\x1b[Kframe 20 of 100 (20%)");
        g_Now += milliseconds(500);
        line.Update(120, 100, 2);  // more frames than planned: the total follows
        EXPECT_EQ(out.str(), "\r\x1b[Kframe 20 of 100 (20%)\r\x1b[Kframe 120 of 120 (100%), 2 pictures written");
        out.str("");
    }
    EXPECT_EQ(out.str(), "\r\x1b[K");
    ProgressLine silent(nullptr, &Now);
    g_Now += milliseconds(5000);
    silent.Update(1, 2, 0);
    silent.Finish();
}

}  // namespace
