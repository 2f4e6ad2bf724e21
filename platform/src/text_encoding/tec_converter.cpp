// Text Encoding Converter objects over the Unicode converters of this area: a TEC converter
// is a Unicode-to-text or a text-to-Unicode info, chosen by which side is Unicode.
#include "platform/testing/text_encoding.h"
#include "platform/text_encoding.h"

#include "text_encoding_state.h"

// One of the two is set once creation succeeds, and which one it is decides the direction of every
// conversion.
struct OpaqueTECObjectRef {
  UnicodeToTextInfo toText = nullptr;
  TextToUnicodeInfo toUnicode = nullptr;
};

namespace {

// Counts down over all converters together, not per converter.
unsigned gCorruptConversionsPending = 0;
unsigned gLiveConverters = 0;

// Only the base is compared, so any variant or format of Unicode counts as Unicode.
bool IsUnicode(TextEncoding encoding) {
  return GetTextEncodingBase(encoding) == kTextEncodingUnicodeDefault;
}

}  // namespace

OSStatus UpgradeScriptInfoToTextEncoding(ScriptCode iTextScriptID, LangCode, RegionCode,
                                         ConstStr255Param, TextEncoding* oEncoding) {
  if (oEncoding == nullptr) return paramErr;
  // The system, current and "don't care" codes, and the application's own script, all resolve to
  // the application encoding.
  if (iTextScriptID == smSystemScript || iTextScriptID == smCurrentScript ||
      iTextScriptID == kTextScriptDontCare ||
      iTextScriptID == velto::platform::ApplicationScript()) {
    *oEncoding = GetApplicationTextEncoding();
    return noErr;
  }
  const TextEncoding encoding =
      CreateTextEncoding(static_cast<TextEncodingBase>(iTextScriptID), 0, 0);
  // A negative code has to be refused explicitly, since CreateTextEncoding keeps just the low 16
  // bits and would turn it into some other base. The output is left unwritten on this path.
  if (iTextScriptID < 0 || velto::platform::IconvNameOfEncoding(encoding) == nullptr)
    return kTextUnsupportedEncodingErr;
  *oEncoding = encoding;
  return noErr;
}

OSStatus TECCreateConverter(TECObjectRef* newEncodingConverter, TextEncoding inputEncoding,
                            TextEncoding outputEncoding) {
  if (newEncodingConverter == nullptr) return paramErr;
  *newEncodingConverter = nullptr;
  // Exactly one side must be Unicode, because a single info covers one direction; text to text and
  // Unicode to Unicode have no path here.
  if (IsUnicode(inputEncoding) == IsUnicode(outputEncoding)) return kTECNoConversionPathErr;
  auto* converter = new OpaqueTECObjectRef();
  const OSStatus status =
      IsUnicode(inputEncoding)
          ? CreateUnicodeToTextInfoByEncoding(outputEncoding, &converter->toText)
          : CreateTextToUnicodeInfoByEncoding(inputEncoding, &converter->toUnicode);
  // The specific reason is folded into one status, and the half-made object is deleted before it
  // is ever counted or handed out.
  if (status != noErr) {
    delete converter;
    return kTECNoConversionPathErr;
  }
  *newEncodingConverter = converter;
  ++gLiveConverters;
  return noErr;
}

OSStatus TECConvertText(TECObjectRef encodingConverter, ConstTextPtr inputBuffer,
                        ByteCount inputBufferLength, ByteCount* actualInputLength,
                        TextPtr outputBuffer, ByteCount outputBufferLength,
                        ByteCount* actualOutputLength) {
  if (actualInputLength != nullptr) *actualInputLength = 0;
  if (actualOutputLength != nullptr) *actualOutputLength = 0;
  if (encodingConverter == nullptr) return paramErr;
  // A pending failure is used up before any text is read: after a count of 2, the next two calls
  // fail with both lengths 0 and the third converts. A null converter uses none up.
  if (gCorruptConversionsPending > 0) {
    --gCorruptConversionsPending;
    return kTECCorruptConverterErr;
  }
  if (encodingConverter->toText != nullptr) {
    // The option flags are 0, so fallbacks are off: a character that cannot be mapped stops the
    // conversion, and the lengths cover what came before it. Both lengths are in bytes, also on
    // the Unicode side.
    return ConvertFromUnicodeToText(encodingConverter->toText, inputBufferLength,
                                    reinterpret_cast<const UniChar*>(inputBuffer), 0, 0, nullptr,
                                    nullptr, nullptr, outputBufferLength, actualInputLength,
                                    actualOutputLength, outputBuffer);
  }
  return ConvertFromTextToUnicode(encodingConverter->toUnicode, inputBufferLength, inputBuffer, 0,
                                  0, nullptr, nullptr, nullptr, outputBufferLength,
                                  actualInputLength, actualOutputLength,
                                  reinterpret_cast<UniChar*>(outputBuffer));
}

// There is no context to clear, as each conversion resets its descriptor before it starts.
OSStatus TECClearConverterContextInfo(TECObjectRef encodingConverter) {
  return encodingConverter != nullptr ? noErr : paramErr;
}

// The reference comes by value, so the caller's copy is not set to null and must not be used
// again.
OSStatus TECDisposeConverter(TECObjectRef newEncodingConverter) {
  if (newEncodingConverter == nullptr) return paramErr;
  if (newEncodingConverter->toText != nullptr)
    DisposeUnicodeToTextInfo(&newEncodingConverter->toText);
  if (newEncodingConverter->toUnicode != nullptr)
    DisposeTextToUnicodeInfo(&newEncodingConverter->toUnicode);
  delete newEncodingConverter;
  --gLiveConverters;
  return noErr;
}

namespace velto::platform {

// The live count is left alone, because converters still in use survive a reset and will lower it
// when disposed of.
void ResetTECState() {
  gCorruptConversionsPending = 0;
}

namespace testing {

void SetCorruptConverterConversions(unsigned count) {
  gCorruptConversionsPending = count;
}

unsigned LiveTECConverterCount() {
  return gLiveConverters;
}

}  // namespace testing
}  // namespace velto::platform
