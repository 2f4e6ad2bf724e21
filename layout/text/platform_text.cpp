/*
 * Converts text between the platform's encoding and UTF-8, with UTF-16 units as the middle step.
 * The Text Encoding Converter handles the platform side and convert_utf the UTF-8 side.
 * PlatformToUTF8 converts in a single call and gives up with an empty string on any error, while
 * UTF8ToPlatform loops over a reused buffer and marks characters it cannot map. Both use a
 * CallConverter, which owns its converter for the length of one call. MacCFStringToUTF8 needs no
 * converter, since a CFString hands out UTF-16 directly.
 */
#include <algorithm>
#include <vector>

#include "generic/unicode/utf_conversion.h"
#include "layout/text/force_break.h"
#include "layout/text/uutilities.h"
#include "platform/fonts.h"
#include "platform/text_encoding.h"

namespace velto::tolv {

namespace {

// Lower bound for the buffer size, so very short texts still get some slack.
constexpr unsigned long kMinimumRoom = 32;
constexpr char kSubstituteCharacter = '?';

// Starts from the application's encoding and lets the script of the system font refine it.
TextEncoding PlatformTextEncoding() {
  TextEncoding encoding = GetApplicationTextEncoding();
  UpgradeScriptInfoToTextEncoding(FontToScript(GetSysFont()), kTextLanguageDontCare,
                                  kTextRegionDontCare, nullptr, &encoding);
  return encoding;
}

// One converter for one call. A converter that reports a corrupt state is replaced by a fresh
// one exactly once per call, so a converter that keeps failing cannot loop forever.
class CallConverter {
 public:
  // Creation can fail without an exception, so callers check IsValid before they call Convert.
  CallConverter(TextEncoding from, TextEncoding to) : fFrom(from), fTo(to) { Create(); }
  CallConverter(const CallConverter&) = delete;
  CallConverter& operator=(const CallConverter&) = delete;
  ~CallConverter() {
    if (fConverter == nullptr) return;
    TECClearConverterContextInfo(fConverter);
    TECDisposeConverter(fConverter);
  }

  bool IsValid() const { return fConverter != nullptr; }

  // After a corrupt state the same input is tried again from its start with a new converter, so
  // read and written describe the second attempt only. If no new converter can be made, both
  // counts are set to 0 and the corrupt status is returned, so the caller neither advances nor
  // appends anything for this call.
  OSStatus Convert(const UInt8* input, ByteCount inputLength, ByteCount* read, UInt8* output,
                   ByteCount outputLength, ByteCount* written) {
    OSStatus status =
        TECConvertText(fConverter, input, inputLength, read, output, outputLength, written);
    if (status != kTECCorruptConverterErr || fRenewed) return status;
    ruk::gen::force_break();
    fRenewed = true;
    TECDisposeConverter(fConverter);
    fConverter = nullptr;
    if (!Create()) {
      *read = 0;
      *written = 0;
      return status;
    }
    return TECConvertText(fConverter, input, inputLength, read, output, outputLength, written);
  }

 private:
  bool Create() {
    if (TECCreateConverter(&fConverter, fFrom, fTo) == noErr) return true;
    fConverter = nullptr;
    ruk::gen::force_break();
    return false;
  }

  TextEncoding fFrom;
  TextEncoding fTo;
  TECObjectRef fConverter = nullptr;
  bool fRenewed = false;
};

// The UTF-16 units one character takes at the start of units: a surrogate pair counts as one.
std::size_t CharacterUnits(const unsigned short* units, std::size_t remaining) {
  // Needs at least one unit at units. 0xD83D followed by 0xDE00 gives 2; a high surrogate that is
  // last, or not followed by a low one, gives 1.
  const bool high = units[0] >= 0xD800 && units[0] <= 0xDBFF;
  return high && remaining > 1 && units[1] >= 0xDC00 && units[1] <= 0xDFFF ? 2 : 1;
}

}  // namespace

std::string UUtilities::PlatformToUTF8(const std::string& text) {
  // Counted in UTF-16 units, not bytes: a 3-byte text asks for 7 and gets the minimum of 32, which
  // is 64 bytes of output room.
  const unsigned long room = std::max<unsigned long>(2 * text.size() + 1, kMinimumRoom);
  CallConverter converter(PlatformTextEncoding(), kTextEncodingUnicodeDefault);
  if (!converter.IsValid()) return std::string();
  std::vector<unsigned short> units(room);
  ByteCount read = 0;
  ByteCount written = 0;
  OSStatus status = converter.Convert(reinterpret_cast<const UInt8*>(text.data()), text.size(),
                                      &read, reinterpret_cast<UInt8*>(units.data()),
                                      room * sizeof(unsigned short), &written);
  if (status != noErr) return std::string();
  // The converter reports bytes, so written is halved to get units.
  return ruk::gen::convert_utf(
      std::basic_string<unsigned short>(units.data(), written / sizeof(unsigned short)), true);
}

std::string UUtilities::UTF8ToPlatform(const std::string& text) {
  const std::basic_string<unsigned short> units = ruk::gen::convert_utf(text, true);
  // Size of one pass, not a limit on the result: when the buffer fills, the loop empties it into
  // result and goes on.
  const unsigned long room = std::max<unsigned long>(text.size() + 1, kMinimumRoom);
  CallConverter converter(kTextEncodingUnicodeDefault, PlatformTextEncoding());
  if (!converter.IsValid()) return std::string();

  std::string result;
  std::vector<UInt8> output(room);
  std::size_t position = 0;  // in units
  while (position < units.size()) {
    ByteCount read = 0;
    ByteCount written = 0;
    const std::size_t remaining = units.size() - position;
    OSStatus status = converter.Convert(reinterpret_cast<const UInt8*>(units.data() + position),
                                        remaining * sizeof(unsigned short), &read, output.data(),
                                        output.size(), &written);
    // Output written before an error is kept, so this comes before the status is looked at.
    result.append(reinterpret_cast<const char*>(output.data()), written);
    position += read / sizeof(unsigned short);
    // Must precede the substitution below: CharacterUnits reads the first remaining unit, so at
    // least one has to be left.
    if (position >= units.size()) break;
    if (status == kTECUnmappableElementErr || status == kTextMalformedInputErr) {
      // The rest of the text is still worth having; the character that cannot be shown is
      // marked instead of cutting everything after it.
      result += kSubstituteCharacter;
      // Skips the whole character, so a surrogate pair gives one '?' and not two.
      position += CharacterUnits(units.data() + position, units.size() - position);
    } else if (status != kTECOutputBufferFullStatus || (read == 0 && written == 0)) {
      // A full buffer is the normal reason to loop again, but without progress the same call would
      // repeat forever. Other statuses end the conversion, and the text gathered so far is
      // returned.
      break;
    }
  }
  return result;
}

void MacCFStringToUTF8(CFStringRef string, std::string& out) {
  const CFIndex length = CFStringGetLength(string);
  std::basic_string<unsigned short> units(static_cast<std::size_t>(length), 0);
  if (length > 0) CFStringGetCharacters(string, CFRangeMake(0, length), units.data());
  std::string text = ruk::gen::convert_utf(units, true);
  // Going through c_str() ends the result at the first null character in the string.
  out.assign(text.c_str());
}

}  // namespace velto::tolv
