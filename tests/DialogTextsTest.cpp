// Dialog texts that are put together at compile time.
#include "ui/DialogTexts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kestrin {
namespace {

TEST(TextWithNumber, PutsEveryDigitBetweenTheTwoTexts)
{
    EXPECT_STREQ(TextWithNumber<0>("[", "]").data(), "[0]");
    EXPECT_STREQ(TextWithNumber<9>("", " left").data(), "9 left");
    EXPECT_STREQ(TextWithNumber<10>("at most ", "").data(), "at most 10");
    constexpr std::size_t largest = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(std::string(TextWithNumber<largest>("", "").data()), std::to_string(largest));
    // The zero that ends the text is its last byte.
    static_assert(TextWithNumber<483>("a", "b").size() == sizeof "a483b");
}

TEST(DialogTexts, TooLongNameMessageIsTheOneTheDialogHasAlwaysShown)
{
    EXPECT_STREQ(texts::kDestinationNameTooLong, "ERROR! A material name can hold at most 483 characters.\n");
}

}  // namespace
}  // namespace kestrin
