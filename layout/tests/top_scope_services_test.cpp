#include <gtest/gtest.h>

#include <string>

#include "layout/text/rgb_color.h"
#include "layout/text/streq.h"

namespace velto::tolv {
namespace {

struct ColourCase {
  const char* text;
  bool ok;
  unsigned short red, green, blue;
};

TEST(Get16BitRGBColorTest, ReadsThreeComponentsInBraces) {
  const ColourCase cases[] = {
      {"{65535,0,0}", true, 65535, 0, 0},
      {"{1,2,3}", true, 1, 2, 3},  // the shortest text taken
      {"{ 10, 20 ,30}", true, 10, 20, 30},
      {"{1,2,3,4}", true, 1, 2, 3},  // what follows a number is ignored
      {"{x,2,3}", true, 0, 2, 3},    // a component that is no number counts as 0
      {"{1,2,}", false, 0, 0, 0},
      {"{,1,2,3}", false, 0, 0, 0},
      {"{1,,2,3}", false, 0, 0, 0},
      {"{12,3}", false, 0, 0, 0},
      {"(1,2,3)", false, 0, 0, 0},
      {"{1,2,3", false, 0, 0, 0},
      {"{1,2}", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      // Components that do not fit in 16 bits would become other colours.
      {"{65536,0,0}", false, 0, 0, 0},
      {"{-1,0,0}", false, 0, 0, 0},
      {"{0,0,99999999999999999999}", false, 0, 0, 0},
      {"{4294967297,0,0}", false, 0, 0, 0},
  };
  for (const ColourCase& c : cases) {
    unsigned short r = 7, g = 7, b = 7;
    EXPECT_EQ(Get16BitRGBColor(c.text, r, g, b), c.ok) << c.text;
    EXPECT_EQ(r, c.red) << c.text;
    EXPECT_EQ(g, c.green) << c.text;
    EXPECT_EQ(b, c.blue) << c.text;
  }
}

TEST(StreqTest, ComparesWholeTexts) {
  EXPECT_TRUE(streq("edit_text", "edit_text"));
  EXPECT_TRUE(streq("", ""));
  EXPECT_FALSE(streq("edit", "edit_text"));
  EXPECT_FALSE(streq("edit_text", "edit"));
  EXPECT_FALSE(streq("a", nullptr));
}

}  // namespace
}  // namespace velto::tolv
