// Selects the byte encoding of a conversion. A null record pointer stands for the library's
// default record, and a null default for the application's text encoding.
#pragma once

#include <cstdint>

namespace korvan {

struct EncodingInfo {
  // 0: the application's text encoding; 1: UTF-8.
  std::int32_t id;
};

inline constexpr std::int32_t kApplicationEncodingID = 0;
inline constexpr std::int32_t kUTF8EncodingID = 1;

}  // namespace korvan
