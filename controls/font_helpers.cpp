/*
 * Gives ATSUI clients a sorted font list, a lookup by name, a ready-made style and a one-shot text
 * draw. The list and the lookup search for the same kind of name (full, Macintosh, Roman,
 * English), so an ID can be found again from a listed name. A style from MakeSimpleATSUIStyle is
 * what RenderUnicodeString expects, and the caller keeps ownership of it across draws. Errors come
 * back as OSStatus, with partly built objects released first.
 */
#include "controls/font_helpers.h"

#include "generic/safe_string.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr ByteCount kFontNameBufferSize = 512;
constexpr ATSLineLayoutOptions kRenderLayoutOptions = 0x400;

// Names starting with these mark fonts that are not meant for menus.
bool HiddenFontName(const char* name) {
  // An empty name has only its terminator here and yields false, so the caller tests for emptiness
  // itself.
  return name[0] == '.' || name[0] == '%' || name[0] == '#';
}

// The count is the number of records already filled, not the number of slots allocated.
void FreeRecords(FIDREC* records, ItemCount count) {
  for (ItemCount i = 0; i < count; ++i) std::free(records[i].name);
  std::free(records);
}

}  // namespace

int FIDRECCMP(const void* a, const void* b) {
  // Bytes are compared, so capitals sort before small letters: "Zapf" comes before "arial".
  // Neither name may be null.
  return std::strcmp(static_cast<const FIDREC*>(a)->name, static_cast<const FIDREC*>(b)->name);
}

OSStatus GetInstalledFontList(FIDREC** outList, ItemCount* outCount) {
  if (!outList || !outCount) return paramErr;
  ItemCount fontCount = 0;
  OSStatus status = ATSUFontCount(&fontCount);
  if (status != noErr) return status;
  // At least one element each, so that an empty catalogue still gives an allocated array.
  const ItemCount slots = fontCount > 0 ? fontCount : 1;
  auto* ids = static_cast<ATSUFontID*>(std::calloc(slots, sizeof(ATSUFontID)));
  auto* records = static_cast<FIDREC*>(std::calloc(slots, sizeof(FIDREC)));
  if (!ids || !records) {
    std::free(ids);
    std::free(records);
    return memFullErr;
  }
  ItemCount fetched = 0;
  status = ATSUGetFontIDs(ids, fontCount, &fetched);
  if (status != noErr) {
    std::free(ids);
    std::free(records);
    return status;
  }
  // The catalogue may have shrunk between the two calls; never read past what was filled.
  if (fetched < fontCount) fontCount = fetched;

  ItemCount made = 0;
  for (ItemCount i = 0; i < fontCount; ++i) {
    char name[kFontNameBufferSize];
    ByteCount length = 0;
    // One byte is held back for the terminator, so at most 511 of the 512 bytes are offered. The
    // returned length can be that of the full name: 600 would be cut to 511 before it is used as
    // an index.
    status = ATSUFindFontName(ids[i], kFontFullName, kFontMacintoshPlatform, kFontRomanScript,
                              kFontEnglishLanguage, sizeof(name) - 1, name, &length, nullptr);
    // A font without such a name is skipped and does not fail the list.
    if (status != noErr) continue;
    if (length > sizeof(name) - 1) length = sizeof(name) - 1;
    name[length] = '\0';
    const std::size_t size = std::strlen(name);
    if (size == 0 || HiddenFontName(name)) continue;
    char* copy = static_cast<char*>(std::malloc(size + 1));
    if (!copy) {
      // Frees the copies made so far along with the array; the outputs have not been written yet.
      FreeRecords(records, made);
      std::free(ids);
      return memFullErr;
    }
    safe_strcpy(copy, name, size + 1);
    // Skipped fonts leave no gaps, because made advances only for a kept font and so never passes
    // i.
    records[made].fontID = ids[i];
    records[made].name = copy;
    ++made;
  }
  std::free(ids);
  if (made > 0) std::qsort(records, made, sizeof(FIDREC), FIDRECCMP);
  *outList = records;
  *outCount = made;
  // Not status, which may still hold the failed name lookup of a skipped font.
  return noErr;
}

OSStatus GetNamedFontID(const char* name, ATSUFontID* outID) {
  // The length passed on excludes the terminator.
  if (!name || !outID) return paramErr;
  return ATSUFindFontFromName(name, std::strlen(name), kFontFullName, kFontMacintoshPlatform,
                              kFontRomanScript, kFontEnglishLanguage, outID);
}

OSStatus MakeSimpleATSUIStyle(ATSUFontID font, short size, UInt16 styleBits, const RGBColor* color,
                              ATSUStyle* outStyle) {
  if (!outStyle) return paramErr;
  ATSUStyle style = nullptr;
  OSStatus status = ATSUCreateStyle(&style);
  if (status != noErr) return status;

  // Converts to 16.16 fixed point: size 12 becomes 0x000C0000.
  Fixed fixedSize = FixRatio(size, 1);
  ATSUVerticalCharacterType vertical = kATSUStronglyHorizontal;
  RGBColor textColor = color ? *color : RGBColor{0, 0, 0};
  // Style bits are tested one by one, so bold | underline sets those two flags and explicitly
  // turns the other three off.
  Boolean isBold = (styleBits & bold) != 0;
  Boolean isItalic = (styleBits & italic) != 0;
  Boolean isUnderlined = (styleBits & underline) != 0;
  Boolean isCondensed = (styleBits & condense) != 0;
  Boolean isExtended = (styleBits & extend) != 0;

  // Tags, sizes and values are parallel arrays: position i in each describes the same attribute.
  // The assertions below catch a missing entry but not a wrong order, so a new attribute has to go
  // in the same place in all three.
  const ATSUAttributeTag tags[] = {
      kATSUFontTag,        kATSUSizeTag,        kATSUVerticalCharacterTag,
      kATSUColorTag,       kATSUQDBoldfaceTag,  kATSUQDItalicTag,
      kATSUQDUnderlineTag, kATSUQDCondensedTag, kATSUQDExtendedTag};
  const ByteCount sizes[] = {sizeof(font),         sizeof(fixedSize),   sizeof(vertical),
                             sizeof(textColor),    sizeof(isBold),      sizeof(isItalic),
                             sizeof(isUnderlined), sizeof(isCondensed), sizeof(isExtended)};
  const ATSUAttributeValuePtr values[] = {&font,         &fixedSize,   &vertical,
                                          &textColor,    &isBold,      &isItalic,
                                          &isUnderlined, &isCondensed, &isExtended};
  static_assert(sizeof(tags) / sizeof(tags[0]) == sizeof(sizes) / sizeof(sizes[0]));
  static_assert(sizeof(tags) / sizeof(tags[0]) == sizeof(values) / sizeof(values[0]));
  status = ATSUSetAttributes(style, sizeof(tags) / sizeof(tags[0]), tags, sizes, values);
  if (status != noErr) {
    ATSUDisposeStyle(style);
    return status;
  }
  *outStyle = style;
  return noErr;
}

OSStatus RenderUnicodeString(const UniChar* text, UniCharCount length, ATSUStyle style, short x,
                             short y, CGContextRef context) {
  if (!text || !style) return paramErr;
  ATSUTextLayout layout = nullptr;
  // A single run covers the whole text, so one length and one style are enough.
  const UniCharCount runLengths[] = {length};
  ATSUStyle styles[] = {style};
  OSStatus status =
      ATSUCreateTextLayoutWithTextPtr(text, 0, length, length, 1, runLengths, styles, &layout);
  if (status != noErr) return status;

  ATSLineLayoutOptions options = kRenderLayoutOptions;
  ATSUAttributeTag tags[] = {kATSULineLayoutOptionsTag, kATSUCGContextTag};
  ByteCount sizes[] = {sizeof(options), sizeof(context)};
  ATSUAttributeValuePtr values[] = {&options, &context};
  // The context control must stay second in the arrays: with a null context the count of 1 leaves
  // it out and sets only the line options.
  status = ATSUSetLayoutControls(layout, context ? 2 : 1, tags, sizes, values);
  if (status != noErr) {
    ATSUDisposeTextLayout(layout);
    return status;
  }
  // The layout refers to the caller's text without copying it. It is disposed of before returning,
  // so the text has to stay valid only for this call, and the drawing status is kept across the
  // disposal.
  status = ATSUDrawText(layout, 0, length, Long2Fix(x), Long2Fix(y));
  ATSUDisposeTextLayout(layout);
  return status;
}
