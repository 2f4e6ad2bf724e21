/*
 * Checks that FourCC packs four characters, including 0xFF and zero bytes, into one integer.
 */
#include "platform/types.h"

#include <gtest/gtest.h>

TEST(FourCC, FirstCharacterIsMostSignificant) {
  static_assert(FourCC("BUFF") == 0x42554646u);
  EXPECT_EQ(FourCC("huh?"), 0x6875683Fu);
  EXPECT_EQ(FourCC("\xff\x00\x00\x01"), 0xFF000001u);
}
