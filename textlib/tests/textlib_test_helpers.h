// Conversions between test literals and the text library's strings.
#pragma once

#include "korvan/as_err_exception.h"
#include "korvan_private/byte_run.h"
#include "korvan_private/zstring.h"

#include <gtest/gtest.h>

#include <string>

namespace textlib_test {

inline const unsigned short* Units(const std::u16string& text) {
  return reinterpret_cast<const unsigned short*>(text.data());
}

inline korvan_private::ZString Z(const std::u16string& text) {
  return korvan_private::ZString(Units(text), text.size());
}

inline std::u16string Text(const korvan_private::UnicodeRun& run) {
  return std::u16string(reinterpret_cast<const char16_t*>(run.GetData()), run.GetLength());
}

inline std::u16string Text(const korvan_private::ZString& string) {
  return Text(string.GetRun());
}

// The code of the ASErrException that `action` throws, or 0 when it throws none.
template <class Action>
std::int32_t ErrorOf(Action&& action) {
  try {
    action();
  } catch (const ASErrException& failure) {
    return failure.Code();
  }
  return 0;
}

constexpr std::int32_t kBUFF = ASErrException::kBufferTooSmall;
constexpr std::int32_t kPARM = ASErrException::kBadParameter;
constexpr std::int32_t kHuh = ASErrException::kConversionFailed;

}  // namespace textlib_test
