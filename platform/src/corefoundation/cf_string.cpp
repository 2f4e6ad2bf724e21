/*
 * Implements the CFString calls on top of an object that holds UTF-16 code units, either in its
 * own vector or in a borrowed buffer. Bytes enter through a decoder that turns each supported
 * encoding into units, and leave through CFStringGetBytes, on which the C string and UTF-8
 * conversions are built. Lengths, indexes and ranges therefore count 16-bit units, not characters.
 * Edits to mutable strings meet in a single Replace method that enforces mutability and the length
 * limit, while its callers check ranges and copy text that might alias the target.
 */
#include "cf_string_object.h"
#include "utf8_strict.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace velto::platform {
namespace {

bool IsHostLittleEndian() {
  const UInt16 probe = 1;
  UInt8 first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

enum class Form { kUTF8, kASCII, kLatin1, kUTF16, kUTF32, kNone };

// bigEndian and generic matter just for the two wide forms. kNone in form marks an encoding that
// is not supported, and callers test for it.
struct EncodingInfo {
  Form form;
  bool bigEndian;  // for UTF-16/32
  bool generic;    // host order with byte-order mark support
};

EncodingInfo Describe(CFStringEncoding encoding) {
  // Despite its name, this is true on a big-endian machine, which is what the bigEndian field
  // expects.
  const bool host = !IsHostLittleEndian();
  switch (encoding) {
    case kCFStringEncodingUTF8:
      return {Form::kUTF8, false, false};
    case kCFStringEncodingASCII:
      return {Form::kASCII, false, false};
    case kCFStringEncodingISOLatin1:
      return {Form::kLatin1, false, false};
    case kCFStringEncodingUTF16:
      return {Form::kUTF16, host, true};
    case kCFStringEncodingUTF16BE:
      return {Form::kUTF16, true, false};
    case kCFStringEncodingUTF16LE:
      return {Form::kUTF16, false, false};
    case kCFStringEncodingUTF32:
      return {Form::kUTF32, host, true};
    case kCFStringEncodingUTF32BE:
      return {Form::kUTF32, true, false};
    case kCFStringEncodingUTF32LE:
      return {Form::kUTF32, false, false};
    default:
      return {Form::kNone, false, false};
  }
}

// Builds the value from its most significant byte down. The bytes 00 41 read as 0x0041 in
// big-endian order and as 0x4100 in little-endian order. Working by bytes also avoids any
// alignment demand on p.
UInt32 ReadUnit(const UInt8* p, std::size_t width, bool bigEndian) {
  UInt32 value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    std::size_t index = bigEndian ? i : width - 1 - i;
    value = (value << 8) | p[index];
  }
  return value;
}

// Inverse of ReadUnit: 0x20AC with width 2 is written as 20 AC in big-endian order and AC 20 in
// little-endian order.
void WriteUnit(UInt32 value, UInt8* p, std::size_t width, bool bigEndian) {
  for (std::size_t i = 0; i < width; ++i) {
    std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
    p[i] = static_cast<UInt8>(value >> shift);
  }
}

void AppendCodePoint(UInt32 cp, std::vector<UniChar>& out) {
  if (cp < 0x10000) {
    out.push_back(static_cast<UniChar>(cp));
  } else {
    // Splits the 20 bits left after the subtraction into two halves of 10. U+1F600 leaves 0xF600,
    // whose halves 0x3D and 0x200 give the pair D83D DE00.
    cp -= 0x10000;
    out.push_back(static_cast<UniChar>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<UniChar>(0xDC00 + (cp & 0x3FF)));
  }
}

// Decodes bytes in an encoding; false when they are not valid text in it.
bool Decode(const UInt8* bytes, std::size_t count, CFStringEncoding encoding, bool external,
            std::vector<UniChar>& out) {
  // Expects out to be empty, since some branches append and others assign. After a false result
  // out may hold the part decoded so far, so callers drop it.
  EncodingInfo info = Describe(encoding);
  switch (info.form) {
    case Form::kUTF8:
      // A UTF-8 byte-order mark is dropped for external data; otherwise it stays and decodes as
      // U+FEFF.
      if (external && count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        count -= 3;
      }
      return AppendUTF16FromStrictUTF8(bytes, count, out);
    case Form::kASCII:
      out.reserve(count);
      for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] >= 0x80) return false;
        out.push_back(bytes[i]);
      }
      return true;
    case Form::kLatin1:
      out.assign(bytes, bytes + count);
      return true;
    case Form::kUTF16:
    case Form::kUTF32: {
      const std::size_t width = info.form == Form::kUTF16 ? 2 : 4;
      // A trailing partial unit makes the whole input invalid, and it would also send the loop
      // below past the end.
      if (count % width != 0) return false;
      bool bigEndian = info.bigEndian;
      // Encodings with a fixed byte order keep a leading mark as text. For the generic ones it
      // picks the order and is skipped: FE FF selects big-endian, FF FE little-endian, and without
      // a mark the host order stands.
      if (info.generic && count >= width) {
        UInt32 asBig = ReadUnit(bytes, width, true);
        UInt32 asLittle = ReadUnit(bytes, width, false);
        if (asBig == 0xFEFF || asLittle == 0xFEFF) {
          bigEndian = asBig == 0xFEFF;
          bytes += width;
          count -= width;
        }
      }
      out.reserve(count / width);
      for (std::size_t i = 0; i < count; i += width) {
        UInt32 value = ReadUnit(bytes + i, width, bigEndian);
        // UTF-16 units are taken as they come, so unpaired surrogates can enter a string here.
        // CFStringGetBytes deals with them on the way out.
        if (width == 2) {
          out.push_back(static_cast<UniChar>(value));
        } else {
          // Surrogate values and anything above U+10FFFF are not characters in UTF-32. The upper
          // bound also guarantees that AppendCodePoint needs two units at most.
          if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
          AppendCodePoint(value, out);
        }
      }
      return true;
    }
    case Form::kNone:
      break;
  }
  return false;
}

// Depends on the units alone, so equal text hashes alike whether it is owned, borrowed or mutable.
// Editing a mutable string changes its hash.
CFHashCode HashUnits(const UniChar* units, CFIndex length) {
  CFHashCode hash = 14695981039346656037ull & std::numeric_limits<CFHashCode>::max();
  for (CFIndex i = 0; i < length; ++i) hash = (hash ^ units[i]) * 1099511628211ull;
  return hash;
}

// Covers ASCII and the Latin-1 capitals, whose small letters lie 0x20 higher: U+00C9 becomes
// U+00E9. U+00D7 sits inside that range but is the multiplication sign. Units from other scripts
// come back unchanged, so they compare case-sensitively.
UniChar FoldCase(UniChar unit) {
  if (unit >= 'A' && unit <= 'Z') return static_cast<UniChar>(unit + 0x20);
  if (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7) return static_cast<UniChar>(unit + 0x20);
  return unit;
}

// Counts tabs, line breaks and no-break spaces as well as ordinary blanks. The zero-width space
// U+200B is just outside the range and is kept by trimming.
bool IsWhitespace(UniChar unit) {
  return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0x85 || unit == 0xA0 ||
         unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
         unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// Subtracting instead of adding location and length avoids overflow for huge lengths. The location
// test has to come first so that the difference is not negative. An empty range at the very end is
// valid.
bool ValidRange(const CFStringObject& s, CFRange range) {
  return range.location >= 0 && range.length >= 0 && range.location <= s.Length() &&
         range.length <= s.Length() - range.location;
}

CFStringRef NewString(std::vector<UniChar> units) {
  return new CFStringObject(std::move(units), false);
}

}  // namespace

CFStringObject::CFStringObject(std::vector<UniChar> units, bool isMutable, CFIndex maxLength)
    : owned_(std::move(units)), isMutable_(isMutable), maxLength_(maxLength) {}

// Keeps the caller's pointer without copying, so the buffer must outlive the object and stay
// unchanged. With freeWhenDone the object takes it over, and it must then come from malloc,
// because the destructor calls std::free.
CFStringObject::CFStringObject(const UniChar* units, CFIndex length, bool freeWhenDone)
    : borrowed_(units), borrowedLength_(length), freeWhenDone_(freeWhenDone) {}

CFStringObject::~CFStringObject() {
  if (freeWhenDone_) std::free(const_cast<UniChar*>(borrowed_));
}

CFTypeID CFStringObject::StaticTypeID() {
  static const CFTypeID id = NewCFTypeID();
  return id;
}

CFIndex CFStringObject::Length() const {
  // A non-null borrowed_ is what marks a borrowed string, even one of length zero.
  return borrowed_ != nullptr ? borrowedLength_ : static_cast<CFIndex>(owned_.size());
}

// Compares unit by unit without normalization, so a precomposed letter differs from the same
// letter built with a combining mark. The lengths are tested first, which keeps std::equal inside
// the other buffer. The cast requires that other is a string.
bool CFStringObject::Equals(const CFObject& other) const {
  const auto& o = static_cast<const CFStringObject&>(other);
  return Length() == o.Length() && std::equal(Units(), Units() + Length(), o.Units());
}

CFHashCode CFStringObject::Hash() const {
  return HashUnits(Units(), Length());
}

// Swaps length units at location for count new ones. The range must already be valid, and units
// must not point into this string, because the erase moves its storage before the insert reads
// them.
bool CFStringObject::Replace(CFIndex location, CFIndex length, const UniChar* units,
                             CFIndex count) {
  if (!isMutable_) return false;
  CFIndex newLength = Length() - length + count;
  // A limit of zero means no limit. An edit that goes over is refused as a whole: with a limit of
  // 5, adding two units to "abcd" leaves it as it was.
  if (maxLength_ > 0 && newLength > maxLength_) return false;
  auto first = owned_.begin() + location;
  owned_.erase(first, first + length);
  // The position is computed afresh because erase invalidates iterators from there on.
  owned_.insert(owned_.begin() + location, units, units + count);
  return true;
}

// Runs the conversion twice, first without a buffer to learn the size and then to fill it. An
// unpaired surrogate stops the first pass early, giving false with out untouched.
bool CFStringObject::ToUTF8(std::string& out) const {
  CFIndex used = 0;
  CFRange all{0, Length()};
  CFStringRef self = this;
  CFIndex converted =
      CFStringGetBytes(self, all, kCFStringEncodingUTF8, 0, false, nullptr, 0, &used);
  if (converted != Length()) return false;
  out.resize(static_cast<std::size_t>(used));
  CFStringGetBytes(self, all, kCFStringEncodingUTF8, 0, false, reinterpret_cast<UInt8*>(out.data()),
                   used, &used);
  return true;
}

const char* CFStringObject::CachedCString(CFStringEncoding encoding) const {
  // Later edits would leave cached bytes out of date, so mutable strings get no pointer.
  if (isMutable_) return nullptr;
  if (cacheEncoding_ != encoding) {
    EncodingInfo info = Describe(encoding);
    // UTF-16 and UTF-32 text contains zero bytes even for plain letters and cannot serve as a C
    // string.
    if (info.form != Form::kUTF8 && info.form != Form::kASCII && info.form != Form::kLatin1)
      return nullptr;
    CFIndex used = 0;
    CFRange all{0, Length()};
    if (CFStringGetBytes(this, all, encoding, 0, false, nullptr, 0, &used) != Length())
      return nullptr;
    std::string bytes(static_cast<std::size_t>(used), '\0');
    CFStringGetBytes(this, all, encoding, 0, false, reinterpret_cast<UInt8*>(bytes.data()), used,
                     &used);
    // An embedded NUL would silently cut the C string.
    if (bytes.find('\0') != std::string::npos) return nullptr;
    // One conversion is held at a time. The cache and its encoding are set together, after all
    // checks, so a failed request leaves the earlier entry in place.
    cache_ = std::move(bytes);
    cacheEncoding_ = encoding;
  }
  return cache_.c_str();
}

// Returns null when the input is not strictly valid UTF-8. The length comes from the view, so no
// terminator is needed and embedded zeros are kept.
CFStringRef MakeStringFromUTF8(std::string_view utf8) {
  std::vector<UniChar> units;
  if (!AppendUTF16FromStrictUTF8(reinterpret_cast<const UInt8*>(utf8.data()), utf8.size(), units))
    return nullptr;
  return NewString(std::move(units));
}

}  // namespace velto::platform

using velto::platform::CFCast;
using velto::platform::CFCastMutable;
using velto::platform::CFStringObject;

CFTypeID CFStringGetTypeID() {
  return CFStringObject::StaticTypeID();
}

CFStringRef CFStringMakeConstantString(const char* utf8) {
  if (utf8 == nullptr) return nullptr;
  // Maps literal bytes to one shared string, so equal literals give the same pointer. The map is
  // created on first use, which lets static initializers call this, and it is not destroyed, so
  // its strings remain usable during shutdown.
  static auto* constants = new std::map<std::string, CFStringObject*, std::less<>>();
  auto found = constants->find(std::string_view(utf8));
  if (found != constants->end()) return found->second;
  std::vector<UniChar> units;
  std::size_t length = std::strlen(utf8);
  const auto* bytes = reinterpret_cast<const UInt8*>(utf8);
  if (!velto::platform::AppendUTF16FromStrictUTF8(bytes, length, units)) {
    units.assign(bytes, bytes + length);  // read a literal that is no UTF-8 as Latin-1
  }
  auto* string = new CFStringObject(std::move(units), false);
  // The caller gets this pointer without taking ownership, and the map hands it out again, so
  // releases must not destroy it.
  string->MakeImmortal();
  constants->emplace(utf8, string);
  return string;
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation) {
  // A null pointer is accepted for zero bytes and gives an empty string.
  if (numBytes < 0 || (bytes == nullptr && numBytes != 0)) return nullptr;
  std::vector<UniChar> units;
  if (!velto::platform::Decode(bytes, static_cast<std::size_t>(numBytes), encoding,
                               isExternalRepresentation != 0, units))
    return nullptr;
  return velto::platform::NewString(std::move(units));
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cString,
                                      CFStringEncoding encoding) {
  if (cString == nullptr) return nullptr;
  return CFStringCreateWithBytes(alloc, reinterpret_cast<const UInt8*>(cString),
                                 static_cast<CFIndex>(std::strlen(cString)), encoding, false);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
  if (numChars < 0 || (chars == nullptr && numChars != 0)) return nullptr;
  return velto::platform::NewString(std::vector<UniChar>(chars, chars + numChars));
}

CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef, const UniChar* chars,
                                               CFIndex numChars,
                                               CFAllocatorRef contentsDeallocator) {
  if (numChars < 0 || (chars == nullptr && numChars != 0)) return nullptr;
  // A null pointer cannot mark a borrowed string, so the empty case uses the owned form.
  if (chars == nullptr) return velto::platform::NewString({});
  // Any deallocator other than kCFAllocatorNull hands the buffer to the string, to be released
  // with std::free. When this function returns null, the buffer remains the caller's.
  return new CFStringObject(chars, numChars, contentsDeallocator != kCFAllocatorNull);
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef string) {
  const auto* s = CFCast<CFStringObject>(string);
  if (s == nullptr) return nullptr;
  // An immutable string can be shared, so its copy is the same object with one more reference. The
  // caller owes a release either way. A mutable source gets a snapshot that later edits do not
  // reach.
  if (!s->IsMutable()) {
    CFRetain(s);
    return s;
  }
  return velto::platform::NewString(std::vector<UniChar>(s->Units(), s->Units() + s->Length()));
}

CFStringRef CFStringCreateWithSubstring(CFAllocatorRef, CFStringRef string, CFRange range) {
  const auto* s = CFCast<CFStringObject>(string);
  if (s == nullptr || !velto::platform::ValidRange(*s, range)) return nullptr;
  const UniChar* first = s->Units() + range.location;
  return velto::platform::NewString(std::vector<UniChar>(first, first + range.length));
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex maxLength) {
  // Zero is allowed and means unlimited; Replace applies the limit to later edits.
  if (maxLength < 0) return nullptr;
  return new CFStringObject(std::vector<UniChar>(), true, maxLength);
}

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex maxLength,
                                             CFStringRef string) {
  const auto* s = CFCast<CFStringObject>(string);
  // Text already longer than the limit is refused, not shortened.
  if (s == nullptr || maxLength < 0 || (maxLength > 0 && s->Length() > maxLength)) return nullptr;
  return new CFStringObject(std::vector<UniChar>(s->Units(), s->Units() + s->Length()), true,
                            maxLength);
}

CFIndex CFStringGetLength(CFStringRef string) {
  const auto* s = CFCast<CFStringObject>(string);
  return s != nullptr ? s->Length() : 0;
}

UniChar CFStringGetCharacterAtIndex(CFStringRef string, CFIndex index) {
  const auto* s = CFCast<CFStringObject>(string);
  // Zero also stands for an invalid index, so a caller that must tell it from a real U+0000 has to
  // check the length first.
  if (s == nullptr || index < 0 || index >= s->Length()) return 0;
  return s->Units()[index];
}

void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer) {
  const auto* s = CFCast<CFStringObject>(string);
  // A bad range copies nothing and leaves buffer as it was. Otherwise buffer needs room for
  // range.length units.
  if (s == nullptr || buffer == nullptr || !velto::platform::ValidRange(*s, range)) return;
  std::copy_n(s->Units() + range.location, range.length, buffer);
}

const UniChar* CFStringGetCharactersPtr(CFStringRef string) {
  const auto* s = CFCast<CFStringObject>(string);
  // Points into the string's live storage, so an edit to a mutable string can invalidate it.
  return s != nullptr ? s->Units() : nullptr;
}

// Returns how many units were converted, while usedBufLen receives the bytes. With a null buffer
// it measures without writing. Conversion ends early when the next character does not fit or
// cannot be expressed and lossByte is zero, so callers detect failure by comparing the result with
// range.length.
CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                         CFIndex maxBufLen, CFIndex* usedBufLen) {
  using namespace velto::platform;
  if (usedBufLen != nullptr) *usedBufLen = 0;
  const auto* s = CFCast<CFStringObject>(string);
  EncodingInfo info = Describe(encoding);
  if (s == nullptr || info.form == Form::kNone || !ValidRange(*s, range)) return 0;
  if (buffer != nullptr && maxBufLen < 0) return 0;

  const bool measuring = buffer == nullptr;
  // Measuring runs the same loop with a capacity that is never the limit, so both passes agree on
  // the size.
  const std::size_t capacity =
      measuring ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(maxBufLen);
  std::size_t used = 0;
  const std::size_t width = info.form == Form::kUTF16 ? 2 : info.form == Form::kUTF32 ? 4 : 1;

  // The byte-order mark counts toward usedBufLen but not toward the returned units. Encodings with
  // a fixed order get none.
  if (isExternalRepresentation && info.generic) {
    if (capacity < width) return 0;
    if (!measuring) WriteUnit(0xFEFF, buffer, width, info.bigEndian);
    used = width;
  }

  const UniChar* units = s->Units() + range.location;
  const CFIndex count = range.length;
  CFIndex i = 0;
  while (i < count) {
    UInt32 unit = units[i];
    // ASCII runs are the common case for every 8-bit form.
    if (unit < 0x80 && width == 1) {
      if (used >= capacity) break;
      if (!measuring) buffer[used] = static_cast<UInt8>(unit);
      ++used;
      ++i;
      continue;
    }
    // Units are copied one to one, so surrogates need no pairing here and lossByte is not used.
    if (info.form == Form::kUTF16) {
      if (capacity - used < 2) break;
      if (!measuring) WriteUnit(unit, buffer + used, 2, info.bigEndian);
      used += 2;
      ++i;
      continue;
    }
    CFIndex step = 1;
    UInt32 cp = unit;
    bool representable = true;
    // Joins a pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
    // bound on i keeps the lookahead inside the range, so a pair cut by the range's end counts as
    // unpaired.
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
      cp = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      step = 2;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      representable = false;
    }
    if (info.form == Form::kASCII && cp >= 0x80) representable = false;
    if (info.form == Form::kLatin1 && cp > 0xFF) representable = false;

    if (!representable) {
      // Without a loss byte the return value tells the caller where the text stopped being
      // convertible.
      if (lossByte == 0) break;
      // One replacement stands for the whole character. U+1F600 to ASCII with '?' writes a single
      // byte yet advances two units. In UTF-32 the loss byte is widened to a full unit.
      std::size_t size = info.form == Form::kUTF32 ? 4 : 1;
      if (capacity - used < size) break;
      if (!measuring) {
        if (size == 4) {
          WriteUnit(lossByte, buffer + used, 4, info.bigEndian);
        } else {
          buffer[used] = lossByte;
        }
      }
      used += size;
      i += step;
      continue;
    }
    std::size_t size = info.form == Form::kUTF8 ? UTF8Length(cp) : width;
    // A character is written whole or not at all: with two bytes left, the three-byte U+20AC ends
    // the loop.
    if (capacity - used < size) break;
    if (!measuring) {
      if (info.form == Form::kUTF8) {
        WriteUTF8(cp, buffer + used);
      } else if (info.form == Form::kUTF32) {
        WriteUnit(cp, buffer + used, 4, info.bigEndian);
      } else {
        buffer[used] = static_cast<UInt8>(cp);
      }
    }
    used += size;
    i += step;
  }
  if (usedBufLen != nullptr) *usedBufLen = static_cast<CFIndex>(used);
  return i;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  if (buffer == nullptr || bufferSize <= 0) return false;
  // Ensures that the buffer reads as an empty string if a later step fails.
  buffer[0] = '\0';
  const auto* s = CFCast<CFStringObject>(string);
  if (s == nullptr) return false;
  CFIndex used = 0;
  // One byte is held back for the terminator, so "abc" in ASCII needs a bufferSize of 4.
  CFIndex converted = CFStringGetBytes(string, CFRange{0, s->Length()}, encoding, 0, false,
                                       reinterpret_cast<UInt8*>(buffer), bufferSize - 1, &used);
  if (converted != s->Length()) {
    // A partial conversion has already written into the buffer, so it is emptied again.
    buffer[0] = '\0';
    return false;
  }
  buffer[used] = '\0';
  return true;
}

const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding) {
  const auto* s = CFCast<CFStringObject>(string);
  return s != nullptr ? s->CachedCString(encoding) : nullptr;
}

// Gives an upper bound from the length alone, without a terminator or byte-order mark. Ten units
// in UTF-8 may need up to 30 bytes.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  using namespace velto::platform;
  if (length < 0) return kCFNotFound;
  EncodingInfo info = Describe(encoding);
  CFIndex factor = 1;
  switch (info.form) {
    case Form::kUTF8:
      factor = 3;  // a surrogate pair takes 4 bytes for 2 units
      break;
    case Form::kUTF16:
      factor = 2;
      break;
    case Form::kUTF32:
      factor = 4;
      break;
    case Form::kASCII:
    case Form::kLatin1:
      factor = 1;
      break;
    case Form::kNone:
      return kCFNotFound;
  }
  // Dividing the maximum tests for overflow without causing it.
  if (length > std::numeric_limits<CFIndex>::max() / factor) return kCFNotFound;
  return length * factor;
}

Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding) {
  return velto::platform::Describe(encoding).form != velto::platform::Form::kNone;
}

// Orders by unit value, not by language rules: "Z" comes before "a", but after it when case is
// ignored. If one string is the start of the other, the shorter comes first. A null sorts before
// any string, and two nulls are equal.
CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options) {
  const auto* x = CFCast<CFStringObject>(a);
  const auto* y = CFCast<CFStringObject>(b);
  if (x == nullptr || y == nullptr) {
    if (x == y) return kCFCompareEqualTo;
    return x == nullptr ? kCFCompareLessThan : kCFCompareGreaterThan;
  }
  const bool fold = (options & kCFCompareCaseInsensitive) != 0;
  CFIndex n = std::min(x->Length(), y->Length());
  for (CFIndex i = 0; i < n; ++i) {
    UniChar p = x->Units()[i];
    UniChar q = y->Units()[i];
    if (fold) {
      p = velto::platform::FoldCase(p);
      q = velto::platform::FoldCase(q);
    }
    if (p != q) return p < q ? kCFCompareLessThan : kCFCompareGreaterThan;
  }
  if (x->Length() == y->Length()) return kCFCompareEqualTo;
  return x->Length() < y->Length() ? kCFCompareLessThan : kCFCompareGreaterThan;
}

CFRange CFStringFind(CFStringRef string, CFStringRef toFind, CFStringCompareFlags options) {
  const CFRange none{kCFNotFound, 0};
  const auto* s = CFCast<CFStringObject>(string);
  const auto* f = CFCast<CFStringObject>(toFind);
  // An empty search string is never found, which also makes the prefix and suffix tests false for
  // it. Ruling out a longer one keeps last from going negative.
  if (s == nullptr || f == nullptr || f->Length() == 0 || f->Length() > s->Length()) return none;
  const bool fold = (options & kCFCompareCaseInsensitive) != 0;
  const bool backwards = (options & kCFCompareBackwards) != 0;
  const bool anchored = (options & kCFCompareAnchored) != 0;
  auto matchesAt = [&](CFIndex at) {
    for (CFIndex i = 0; i < f->Length(); ++i) {
      UniChar p = s->Units()[at + i];
      UniChar q = f->Units()[i];
      if (fold) {
        p = velto::platform::FoldCase(p);
        q = velto::platform::FoldCase(q);
      }
      if (p != q) return false;
    }
    return true;
  };
  // The last start where the search text still fits. Looking for "ab" in "abcab" gives 3, so a
  // backward search tries 3 first and finds it there, while a forward one finds 0.
  const CFIndex last = s->Length() - f->Length();
  if (backwards) {
    for (CFIndex at = last; at >= 0; --at) {
      if (matchesAt(at)) return CFRange{at, f->Length()};
      // Anchoring allows a single attempt, at the end when searching backwards and at the start
      // otherwise.
      if (anchored) break;
    }
  } else {
    for (CFIndex at = 0; at <= last; ++at) {
      if (matchesAt(at)) return CFRange{at, f->Length()};
      if (anchored) break;
    }
  }
  return none;
}

Boolean CFStringHasPrefix(CFStringRef string, CFStringRef prefix) {
  // An anchored forward search can match at index 0 alone, so any other location means not found.
  return CFStringFind(string, prefix, kCFCompareAnchored).location == 0;
}

Boolean CFStringHasSuffix(CFStringRef string, CFStringRef suffix) {
  return CFStringFind(string, suffix, kCFCompareAnchored | kCFCompareBackwards).location !=
         kCFNotFound;
}

void CFStringAppend(CFMutableStringRef string, CFStringRef appended) {
  const auto* a = CFCast<CFStringObject>(appended);
  if (a == nullptr) return;
  // Appending a string to itself must read the units before they move.
  std::vector<UniChar> copy(a->Units(), a->Units() + a->Length());
  CFStringAppendCharacters(string, copy.data(), static_cast<CFIndex>(copy.size()));
}

void CFStringAppendCharacters(CFMutableStringRef string, const UniChar* chars, CFIndex numChars) {
  auto* s = CFCastMutable<CFStringObject>(string);
  if (s == nullptr || numChars < 0 || (chars == nullptr && numChars != 0)) return;
  // Replacing zero units at the end is an append; mutability and the limit are checked there.
  s->Replace(s->Length(), 0, chars, numChars);
}

void CFStringAppendCString(CFMutableStringRef string, const char* cString,
                           CFStringEncoding encoding) {
  if (cString == nullptr) return;
  std::vector<UniChar> units;
  // The text is decoded completely before anything is appended, so invalid input leaves the string
  // unchanged.
  if (!velto::platform::Decode(reinterpret_cast<const UInt8*>(cString), std::strlen(cString),
                               encoding, false, units))
    return;
  CFStringAppendCharacters(string, units.data(), static_cast<CFIndex>(units.size()));
}

void CFStringInsert(CFMutableStringRef string, CFIndex index, CFStringRef inserted) {
  auto* s = CFCastMutable<CFStringObject>(string);
  const auto* a = CFCast<CFStringObject>(inserted);
  if (s == nullptr || a == nullptr || index < 0 || index > s->Length()) return;
  // The inserted string may be the target itself, and Replace must not read from storage it is
  // moving. An index equal to the length appends.
  std::vector<UniChar> copy(a->Units(), a->Units() + a->Length());
  s->Replace(index, 0, copy.data(), static_cast<CFIndex>(copy.size()));
}

void CFStringDelete(CFMutableStringRef string, CFRange range) {
  auto* s = CFCastMutable<CFStringObject>(string);
  if (s == nullptr || !velto::platform::ValidRange(*s, range)) return;
  s->Replace(range.location, range.length, nullptr, 0);
}

void CFStringReplaceAll(CFMutableStringRef string, CFStringRef replacement) {
  auto* s = CFCastMutable<CFStringObject>(string);
  const auto* a = CFCast<CFStringObject>(replacement);
  if (s == nullptr || a == nullptr) return;
  // Copied for the same reason: replacing a string with itself would otherwise erase its own
  // source.
  std::vector<UniChar> copy(a->Units(), a->Units() + a->Length());
  s->Replace(0, s->Length(), copy.data(), static_cast<CFIndex>(copy.size()));
}

void CFStringTrimWhitespace(CFMutableStringRef string) {
  auto* s = CFCastMutable<CFStringObject>(string);
  if (s == nullptr || !s->IsMutable()) return;
  // Both ends are found before anything is removed. A string of blanks brings end down to 0, which
  // keeps start at 0 too.
  CFIndex end = s->Length();
  while (end > 0 && velto::platform::IsWhitespace(s->Units()[end - 1])) --end;
  CFIndex start = 0;
  while (start < end && velto::platform::IsWhitespace(s->Units()[start])) ++start;
  // The tail goes first, because cutting the front would shift end. For two blanks, "ab" and one
  // blank, end is 4 and start is 2: one unit is removed at 4, then two at 0.
  s->Replace(end, s->Length() - end, nullptr, 0);
  s->Replace(0, start, nullptr, 0);
}
