// The one exception type of the text library. It is deliberately not a std::exception, so
// callers that only catch those see text-library failures as foreign exceptions.
#pragma once

#include <cstdint>

class ASErrException {
 public:
  // 'BUFF': a destination buffer is too small or missing.
  static constexpr std::int32_t kBufferTooSmall = 0x42554646;
  // 'PARM': a bad argument or payload.
  static constexpr std::int32_t kBadParameter = 0x5041524D;
  // 'huh?': a conversion failed.
  static constexpr std::int32_t kConversionFailed = 0x6875683F;

  explicit ASErrException(std::int32_t code) : fCode(code) {}
  std::int32_t Code() const { return fCode; }

 private:
  std::int32_t fCode;
};
