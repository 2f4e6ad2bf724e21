// The hat table is chosen once per process, at the first escape conversion.
#include "korvan/dictionary.h"

#include <gtest/gtest.h>

namespace {

std::u16string LookupDefault(const char* literal) {
  korvan::Dictionary d;
  const korvan::ZString value = d.Lookup(literal, nullptr);
  const unsigned short* units = nullptr;
  unsigned long length = 0;
  value.GetInternalData(&units, &length);
  return std::u16string(reinterpret_cast<const char16_t*>(units), length);
}

TEST(QuarnHatEscapes, FlagSetBeforeTheFirstConversionHoldsForTheProcess) {
  korvan::EnableQuarnHatEscapes = true;
  EXPECT_EQ(LookupDefault("$$$/k=caf^e"), u"caf\u00e9");
  korvan::EnableQuarnHatEscapes = false;
  EXPECT_EQ(LookupDefault("$$$/k=caf^e ^Q"), u"caf\u00e9 \"");
}

}  // namespace
