#pragma once
// Whether two readings of a script give the same lines.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/Script.h"

namespace ScriptLinesCheck {

// Every line alike: its kind, number, text, words and values.
inline void ExpectSame(const std::vector<Zephron::ScriptLine>& a, const std::vector<Zephron::ScriptLine>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].lineNumber);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].lineNumber, b[i].lineNumber);
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].words, b[i].words);
        EXPECT_EQ(a[i].hasText, b[i].hasText);
        EXPECT_EQ(a[i].id, b[i].id);
        EXPECT_EQ(a[i].number, b[i].number);
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
}

}  // namespace ScriptLinesCheck
