#include "generic/base64.h"

#include "generic/vector_isa.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELTO_BASE64_VECTORS 1
#endif

namespace {

using velto::ruk::gen::UsableVectorISA;
using velto::ruk::gen::VectorISA;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters for every 12-bit value, so a group of 3 bytes takes two lookups.
struct PairTable {
  std::array<char, 2 * 4096> pairs{};
  constexpr PairTable() {
    for (int i = 0; i < 4096; ++i) {
      pairs[2 * i] = kAlphabet[i >> 6];
      pairs[2 * i + 1] = kAlphabet[i & 63];
    }
  }
};
constexpr PairTable kPairs;

// The 6-bit value of each character, placed at its position in a 24-bit group; characters
// outside the alphabet carry a bit above the group so four lookups test validity at once.
constexpr std::uint32_t kInvalid = 0x01000000u;
struct DecodeTables {
  std::array<std::array<std::uint32_t, 256>, 4> shifted{};
  constexpr DecodeTables() {
    for (auto& table : shifted) table.fill(kInvalid);
    for (int v = 0; v < 64; ++v) {
      auto c = static_cast<unsigned char>(kAlphabet[v]);
      for (int position = 0; position < 4; ++position) {
        shifted[position][c] = static_cast<std::uint32_t>(v) << (18 - 6 * position);
      }
    }
  }
};
constexpr DecodeTables kDecode;

void PutPair(char* out, std::uint32_t twelveBits) {
  std::memcpy(out, &kPairs.pairs[2 * twelveBits], 2);
}

#if defined(VELTO_BASE64_VECTORS)
// The vector steps take whole groups only: 3 bytes to 4 characters when encoding, 4 valid
// characters to 3 bytes when decoding, so the table-driven loops take over exactly where they
// stop. Each returns how much input it took.

// Spreads each group of 3 bytes b0 b1 b2 of a 12-byte lane over a 32-bit lane as b1 b0 b2 b1:
// the low 16 bits then hold b0:b1 and the high 16 bits b1:b2, so that the four 6-bit values
// are two shifts of each half away.
#define VELTO_SPREAD_GROUPS 1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10
// Which of the four values each half yields where: bits 15-10 and 11-6 go down by 10 and 6
// (a high multiply by 2^6 and 2^10), bits 9-4 and 5-0 up by 4 and 8 (a low multiply).
constexpr int kHighSextets = 0x0FC0FC00;
constexpr int kHighShifts = 0x04000040;
constexpr int kLowSextets = 0x003F03F0;
constexpr int kLowShifts = 0x01000010;
// The alphabet by ranges: values 52-63 are told apart by how far they pass 51, values below
// 26 are given a class of their own, and each class adds its distance to the character.
#define VELTO_ALPHABET_OFFSETS                                                              \
  'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, \
      '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0
constexpr char kLastLowerValue = 51;
constexpr char kUpperCount = 26;
constexpr char kUpperClass = 13;

// For decoding, a character is classed by its two nibbles: for each high nibble, the bit of
// the low nibbles that are not in the alphabet there (bit 4: no character of this high nibble
// is). A character is valid where the bits of its two nibbles have nothing in common.
#define VELTO_LOW_NIBBLE_CLASSES \
  0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A
#define VELTO_HIGH_NIBBLE_CLASSES \
  0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10
// What turns a valid character into its value, by its high nibble; "/" shares its nibble with
// "+" and needs 3 less.
#define VELTO_HIGH_NIBBLE_DELTAS \
  0, 0, 62 - '+', 52 - '0', -'A', -'A', 26 - 'a', 26 - 'a', 0, 0, 0, 0, 0, 0, 0, 0
constexpr char kSlashCorrection = -3;
// Four 6-bit values a b c d of a 32-bit lane to a b as 12 bits per 16-bit half, then to the 24
// bits of the group, then its three bytes in order.
constexpr int kPairSextets = 0x01400140;
constexpr int kPairHalves = 0x00011000;
#define VELTO_GROUP_BYTES 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1

__attribute__((target("ssse3"))) inline __m128i SextetsToText(__m128i sextets) {
  const __m128i offsets = _mm_setr_epi8(VELTO_ALPHABET_OFFSETS);
  __m128i classes = _mm_subs_epu8(sextets, _mm_set1_epi8(kLastLowerValue));
  const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(kUpperCount), sextets);
  classes = _mm_or_si128(classes, _mm_and_si128(upper, _mm_set1_epi8(kUpperClass)));
  return _mm_add_epi8(sextets, _mm_shuffle_epi8(offsets, classes));
}

__attribute__((target("ssse3"))) inline __m128i GroupsToSextets(__m128i bytes) {
  const __m128i spread = _mm_shuffle_epi8(bytes, _mm_setr_epi8(VELTO_SPREAD_GROUPS));
  const __m128i high = _mm_mulhi_epu16(_mm_and_si128(spread, _mm_set1_epi32(kHighSextets)),
                                       _mm_set1_epi32(kHighShifts));
  const __m128i low = _mm_mullo_epi16(_mm_and_si128(spread, _mm_set1_epi32(kLowSextets)),
                                      _mm_set1_epi32(kLowShifts));
  return _mm_or_si128(high, low);
}

// 12 bytes a step; reads 16.
__attribute__((target("ssse3"))) std::size_t EncodeSSSE3(const unsigned char* in, std::size_t size,
                                                         char* out) {
  std::size_t done = 0;
  for (; size - done >= 16; done += 12, out += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), SextetsToText(GroupsToSextets(bytes)));
  }
  return done;
}

__attribute__((target("avx2"))) inline __m256i SextetsToText(__m256i sextets) {
  const __m256i offsets = _mm256_setr_epi8(VELTO_ALPHABET_OFFSETS, VELTO_ALPHABET_OFFSETS);
  __m256i classes = _mm256_subs_epu8(sextets, _mm256_set1_epi8(kLastLowerValue));
  const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(kUpperCount), sextets);
  classes = _mm256_or_si256(classes, _mm256_and_si256(upper, _mm256_set1_epi8(kUpperClass)));
  return _mm256_add_epi8(sextets, _mm256_shuffle_epi8(offsets, classes));
}

// 24 bytes a step, 12 in each half of the vector; reads 28.
__attribute__((target("avx2"))) std::size_t EncodeAVX2(const unsigned char* in, std::size_t size,
                                                       char* out) {
  const __m256i spreadOrder = _mm256_setr_epi8(VELTO_SPREAD_GROUPS, VELTO_SPREAD_GROUPS);
  std::size_t done = 0;
  for (; size - done >= 28; done += 24, out += 32) {
    const __m256i bytes = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done + 12)), 1);
    const __m256i spread = _mm256_shuffle_epi8(bytes, spreadOrder);
    const __m256i high = _mm256_mulhi_epu16(
        _mm256_and_si256(spread, _mm256_set1_epi32(kHighSextets)), _mm256_set1_epi32(kHighShifts));
    const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(spread, _mm256_set1_epi32(kLowSextets)),
                                           _mm256_set1_epi32(kLowShifts));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), SextetsToText(_mm256_or_si256(high, low)));
  }
  return done;
}

// 16 characters to 12 bytes a step while all are in the alphabet; writes 16 bytes, so it
// needs that much room.
__attribute__((target("ssse3"))) std::size_t DecodeSSSE3(const unsigned char* in, std::size_t size,
                                                         unsigned char* out, std::size_t room) {
  const __m128i lowClasses = _mm_setr_epi8(VELTO_LOW_NIBBLE_CLASSES);
  const __m128i highClasses = _mm_setr_epi8(VELTO_HIGH_NIBBLE_CLASSES);
  const __m128i deltas = _mm_setr_epi8(VELTO_HIGH_NIBBLE_DELTAS);
  const __m128i nibble = _mm_set1_epi8(0x0F);
  std::size_t done = 0;
  for (; size - done >= 16 && room >= 16; done += 16, out += 12, room -= 12) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
    const __m128i high = _mm_and_si128(_mm_srli_epi32(text, 4), nibble);
    const __m128i low = _mm_and_si128(text, nibble);
    const __m128i bad =
        _mm_and_si128(_mm_shuffle_epi8(lowClasses, low), _mm_shuffle_epi8(highClasses, high));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xFFFF) break;
    const __m128i slash =
        _mm_and_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8('/')), _mm_set1_epi8(kSlashCorrection));
    const __m128i values = _mm_add_epi8(_mm_add_epi8(text, _mm_shuffle_epi8(deltas, high)), slash);
    const __m128i groups = _mm_madd_epi16(_mm_maddubs_epi16(values, _mm_set1_epi32(kPairSextets)),
                                          _mm_set1_epi32(kPairHalves));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(groups, _mm_setr_epi8(VELTO_GROUP_BYTES)));
  }
  return done;
}

// 32 characters to 24 bytes a step; writes 32 bytes.
__attribute__((target("avx2"))) std::size_t DecodeAVX2(const unsigned char* in, std::size_t size,
                                                       unsigned char* out, std::size_t room) {
  const __m256i lowClasses = _mm256_setr_epi8(VELTO_LOW_NIBBLE_CLASSES, VELTO_LOW_NIBBLE_CLASSES);
  const __m256i highClasses =
      _mm256_setr_epi8(VELTO_HIGH_NIBBLE_CLASSES, VELTO_HIGH_NIBBLE_CLASSES);
  const __m256i deltas = _mm256_setr_epi8(VELTO_HIGH_NIBBLE_DELTAS, VELTO_HIGH_NIBBLE_DELTAS);
  const __m256i groupBytes = _mm256_setr_epi8(VELTO_GROUP_BYTES, VELTO_GROUP_BYTES);
  // The 12 bytes of each half side by side.
  const __m256i joinHalves = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  std::size_t done = 0;
  for (; size - done >= 32 && room >= 32; done += 32, out += 24, room -= 24) {
    const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibble);
    const __m256i low = _mm256_and_si256(text, nibble);
    const __m256i bad = _mm256_and_si256(_mm256_shuffle_epi8(lowClasses, low),
                                         _mm256_shuffle_epi8(highClasses, high));
    if (!_mm256_testz_si256(bad, bad)) break;
    const __m256i slash = _mm256_and_si256(_mm256_cmpeq_epi8(text, _mm256_set1_epi8('/')),
                                           _mm256_set1_epi8(kSlashCorrection));
    const __m256i values =
        _mm256_add_epi8(_mm256_add_epi8(text, _mm256_shuffle_epi8(deltas, high)), slash);
    const __m256i groups =
        _mm256_madd_epi16(_mm256_maddubs_epi16(values, _mm256_set1_epi32(kPairSextets)),
                          _mm256_set1_epi32(kPairHalves));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out),
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(groups, groupBytes), joinHalves));
  }
  return done;
}

#undef VELTO_SPREAD_GROUPS
#undef VELTO_ALPHABET_OFFSETS
#undef VELTO_LOW_NIBBLE_CLASSES
#undef VELTO_HIGH_NIBBLE_CLASSES
#undef VELTO_HIGH_NIBBLE_DELTAS
#undef VELTO_GROUP_BYTES

// The widest steps first, then the narrower ones on what they leave; returns the bytes taken.
std::size_t EncodeVectors(const unsigned char* in, std::size_t size, char* out) {
  const VectorISA isa = UsableVectorISA();
  std::size_t done = 0;
  if (isa >= VectorISA::avx2) done = EncodeAVX2(in, size, out);
  if (isa >= VectorISA::ssse3) done += EncodeSSSE3(in + done, size - done, out + done / 3 * 4);
  return done;
}

// Returns the characters taken, and moves out past the bytes written.
std::size_t DecodeVectors(const unsigned char* in, std::size_t size, unsigned char*& out,
                          std::size_t room) {
  const VectorISA isa = UsableVectorISA();
  std::size_t done = 0;
  if (isa >= VectorISA::avx2) done = DecodeAVX2(in, size, out, room);
  if (isa >= VectorISA::ssse3) {
    // The wider step stopped at a block it could not take whole, or near the end: the
    // narrower one goes on from there.
    const std::size_t written = done / 4 * 3;
    done += DecodeSSSE3(in + done, size - done, out + written, room - written);
  }
  out += done / 4 * 3;
  return done;
}
#endif

}  // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int length) {
  if (bytes == nullptr || length == 0) return std::string();
  std::string text(4 * ((static_cast<std::size_t>(length) + 2) / 3), '\0');
  char* out = text.data();
  const unsigned char* in = bytes;
  const unsigned char* end = bytes + length;
#if defined(VELTO_BASE64_VECTORS)
  const std::size_t vectored = EncodeVectors(in, length, out);
  in += vectored;
  out += vectored / 3 * 4;
#endif
  while (end - in >= 3) {
    std::uint32_t group = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
    PutPair(out, group >> 12);
    PutPair(out + 2, group & 0xFFF);
    in += 3;
    out += 4;
  }
  if (end - in == 2) {
    std::uint32_t group = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8);
    PutPair(out, group >> 12);
    out[2] = kAlphabet[(group >> 6) & 63];
    out[3] = '=';
  } else if (end - in == 1) {
    PutPair(out, std::uint32_t{in[0]} << 4);
    out[2] = '=';
    out[3] = '=';
  }
  return text;
}

std::string base64_decode(const std::string& text) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::string bytes((size / 4) * 3 + 3, '\0');
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  const auto& d = kDecode.shifted;

  std::size_t i = 0;
#if defined(VELTO_BASE64_VECTORS)
  i = DecodeVectors(in, size, out, bytes.size());
#endif
  while (size - i >= 4) {
    std::uint32_t group = d[0][in[i]] | d[1][in[i + 1]] | d[2][in[i + 2]] | d[3][in[i + 3]];
    if (group & kInvalid) break;
    out[0] = static_cast<unsigned char>(group >> 16);
    out[1] = static_cast<unsigned char>(group >> 8);
    out[2] = static_cast<unsigned char>(group);
    out += 3;
    i += 4;
  }
  // The last, incomplete or stopped group: the characters before the first unusable one.
  std::uint32_t group = 0;
  int count = 0;
  while (i < size && count < 4) {
    std::uint32_t value = d[count][in[i]];
    if (value & kInvalid) break;
    group |= value;
    ++count;
    ++i;
  }
  if (count >= 2) *out++ = static_cast<unsigned char>(group >> 16);
  if (count >= 3) *out++ = static_cast<unsigned char>(group >> 8);
  bytes.resize(static_cast<std::size_t>(out - reinterpret_cast<unsigned char*>(bytes.data())));
  return bytes;
}
