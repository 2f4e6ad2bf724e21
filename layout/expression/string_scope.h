// An append-only arena for the names and texts of variables.
#pragma once

#include <cstdint>

#include "layout/expression/linear_ptr.h"

namespace velto::tolv {

class CStringScope {
 public:
  CStringScope() = default;
  CStringScope(const CStringScope&) = delete;
  CStringScope& operator=(const CStringScope&) = delete;

  // A NUL-terminated copy of `length` characters at `text`, at an address that stays valid
  // as long as the store.
  char* AddString(char const* text, uint32_t length);

  static constexpr uint32_t kBlockSize = 3900;

 private:
  owning_list<linear_array<char, deallocate_array<char*>>> fBlocks;
  char* fWrite = nullptr;
  uint32_t fLeft = 0;
};

}  // namespace velto::tolv
