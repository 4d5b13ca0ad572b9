#include "common/UserText.h"

#include <gtest/gtest.h>

// A text the core hands to a window: its English form, values put in once.
TEST(UserText, EnglishFillsEachPlaceholderOnceAndKeepsTheRest)
{
    EXPECT_EQ(substitutePlaceholders("Error! Cannot open  %1  Continue?\n(%2)", {"/press/H1", "not a signature"}),
              "Error! Cannot open  /press/H1  Continue?\n(not a signature)");
    // A value holding a placeholder is not filled in again.
    EXPECT_EQ(substitutePlaceholders("%1 and %2", {"%2", "x"}), "%2 and x");
    // Placeholders without a value, a percent sign and a trailing % stay.
    EXPECT_EQ(substitutePlaceholders("%1 of %3 at 50% %", {"a"}), "a of %3 at 50% %");
    EXPECT_EQ(substitutePlaceholders("%9%1", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}), "ia");
    const UserText done{"TFm_Cmain", "%1 file(s) has been converted successfully!!", {"3"}};
    EXPECT_EQ(done.english(), "3 file(s) has been converted successfully!!");
    EXPECT_FALSE(done.empty());
    EXPECT_TRUE(UserText{}.empty());
}
