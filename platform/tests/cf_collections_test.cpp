/*
 * Checks Core Foundation numbers and dictionaries through their public calls: conversions between
 * number types, equality, reference counts, and how null arguments are answered. Each test owns
 * the objects it creates and releases them at its end, so the expected retain counts include the
 * test's own reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/cf_dictionary.h"
#include "platform/cf_number.h"
#include "platform/cf_string.h"

namespace {

TEST(CFNumber, ConversionsSayWhetherTheyWereExact) {
  long big = 1L << 40;
  CFNumberRef large = CFNumberCreate(nullptr, kCFNumberLongType, &big);
  int narrow = 0;
  // 1L << 40 is 1099511627776, far above the largest int, so the value is clamped to that limit
  // and the call reports the loss.
  EXPECT_FALSE(CFNumberGetValue(large, kCFNumberIntType, &narrow));
  EXPECT_EQ(narrow, std::numeric_limits<int>::max());
  long wide = 0;
  EXPECT_TRUE(CFNumberGetValue(large, kCFNumberLongType, &wide));
  EXPECT_EQ(wide, big);

  double fraction = 8443.75;
  CFNumberRef real = CFNumberCreate(nullptr, kCFNumberDoubleType, &fraction);
  EXPECT_FALSE(CFNumberGetValue(real, kCFNumberIntType, &narrow));
  // The fraction is cut off, not rounded: 8443.75 would round to 8444.
  EXPECT_EQ(narrow, 8443);
  EXPECT_TRUE(CFNumberIsFloatType(real));

  std::int16_t small = -5;
  CFNumberRef shortNumber = CFNumberCreate(nullptr, kCFNumberSInt16Type, &small);
  EXPECT_TRUE(CFNumberGetValue(shortNumber, kCFNumberIntType, &narrow));
  EXPECT_EQ(narrow, -5);
  EXPECT_EQ(CFGetTypeID(shortNumber), CFNumberGetTypeID());

  int five = -5;
  CFNumberRef same = CFNumberCreate(nullptr, kCFNumberIntType, &five);
  // Equality goes by value, not by storage type: one number was made from an int, the other from a
  // 16-bit integer.
  EXPECT_TRUE(CFEqual(same, shortNumber));
  EXPECT_EQ(CFNumberCreate(nullptr, static_cast<CFNumberType>(99), &five), nullptr);
  EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberIntType, nullptr), nullptr);
  EXPECT_FALSE(CFNumberGetValue(nullptr, kCFNumberIntType, &narrow));
  for (CFNumberRef n : {large, real, shortNumber, same}) CFRelease(n);
}

TEST(CFDictionary, RetainsWhatItHoldsAndComparesKeysByValue) {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
      nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFStringRef key = CFStringCreateWithCString(nullptr, "HTTPSPort", kCFStringEncodingUTF8);
  int port = 8443;
  CFNumberRef value = CFNumberCreate(nullptr, kCFNumberIntType, &port);
  CFDictionarySetValue(dictionary, key, value);
  // One reference from creating the number, one held by the dictionary.
  EXPECT_EQ(CFGetRetainCount(value), 2);

  // A second string object with the same characters; finding the value with it shows that keys are
  // not compared by address.
  CFStringRef sameText = CFStringCreateWithCString(nullptr, "HTTPSPort", kCFStringEncodingUTF8);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, sameText), value);
  EXPECT_EQ(CFDictionaryGetCount(dictionary), 1);

  CFDictionaryRef copy = CFDictionaryCreateCopy(nullptr, dictionary);
  EXPECT_TRUE(CFEqual(copy, dictionary));
  // The cast only satisfies the compiler. Had the write gone through, the key would now map to
  // itself and the next check would fail.
  CFDictionarySetValue(const_cast<CFMutableDictionaryRef>(copy), key, key);  // immutable: ignored
  EXPECT_EQ(CFDictionaryGetValue(copy, key), value);

  CFDictionaryRemoveValue(dictionary, sameText);
  EXPECT_FALSE(CFDictionaryContainsKey(dictionary, key));
  EXPECT_EQ(CFGetRetainCount(value), 2);  // the copy still holds it
  CFRelease(copy);
  EXPECT_EQ(CFGetRetainCount(value), 1);
  EXPECT_EQ(CFDictionaryGetValue(nullptr, key), nullptr);
  for (CFTypeRef object : {static_cast<CFTypeRef>(dictionary), static_cast<CFTypeRef>(key),
                           static_cast<CFTypeRef>(value), static_cast<CFTypeRef>(sameText)}) {
    CFRelease(object);
  }
}

}  // namespace
