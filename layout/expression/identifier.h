// A variable name spelt out in the program, with its bucket worked out when the program is
// built.
//
// The layout passes read and write the same few dozen names for every view; hashing each of
// them again on every access cost more than the rest of a lookup. The text of an identifier
// has static storage (the constructor runs at compile time), so a scope may keep the pointer
// as the record's name instead of copying the characters.
#pragma once

#include <cstdint>

namespace velto::tolv {

inline constexpr int kIdentifierBucketCount = 127;

// The digit of a character in the bucket hash: "0"-"9" 0-9, "A"-"Z" 10-35, "a"-"z" 36-61,
// "_" 62, anything else 0.
constexpr uint32_t IdentifierHashDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 36);
  return c == '_' ? 62u : 0u;
}

// The name read as a number in base 63, modulo 2^32, then modulo the bucket count.
constexpr int ConstantIdentifierBucket(char const* name, uint32_t length) {
  uint32_t h = 0;
  for (uint32_t i = 0; i < length; ++i) h = h * 63u + IdentifierHashDigit(name[i]);
  return static_cast<int>(h % static_cast<uint32_t>(kIdentifierBucketCount));
}

class CIdentifier {
 public:
  consteval CIdentifier(char const* name)  // NOLINT: implicit, so literals read naturally
      : fName(name), fLength(LengthOf(name)), fBucket(ConstantIdentifierBucket(name, fLength)) {}

  constexpr char const* Name() const { return fName; }
  constexpr uint32_t Length() const { return fLength; }
  constexpr int Bucket() const { return fBucket; }

 private:
  static consteval uint32_t LengthOf(char const* name) {
    uint32_t n = 0;
    while (name[n] != '\0') ++n;
    return n;
  }

  char const* fName;
  uint32_t fLength;
  int fBucket;
};

}  // namespace velto::tolv
