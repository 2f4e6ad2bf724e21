// Text objects live in a registry, so a stale reference is refused instead of followed. Their
// formatted contents are "TXTN", a 32-bit little-endian unit count, then the UTF-16 units.
#include "text_view/txn_object.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "input/text_hit.h"
#include "platform/fonts.h"
#include "platform/testing/display_list.h"

namespace velto::platform {
namespace {

constexpr char kFormatMagic[4] = {'T', 'X', 'T', 'N'};
// Four bytes of magic and four of count put the text at byte 8, so three units make a contents
// file of 14 bytes.
constexpr size_t kFormatHeader = sizeof(kFormatMagic) + sizeof(UInt32);
// The most a contents file may hold, so a damaged length cannot ask for everything.
constexpr ByteCount kMaxContents = 64u << 20;

// NewTXNObject adds to this set and TXNDeleteObject removes from it. Being a local static, the set
// is built at its first use, whichever call comes first.
std::unordered_set<TXNObject>& Objects() {
  static std::unordered_set<TXNObject> objects;
  return objects;
}

// One scrap is shared by the text objects and kept apart from the clipboard;
// TXNConvertToPublicScrap and TXNConvertFromPublicScrap carry text between the two.
std::u16string& EngineScrap() {
  static std::u16string scrap;
  return scrap;
}

// Offsets count UTF-16 units and are held to the text's length: in a text of 5 units, offset 9
// becomes 5. A caller can therefore pass a very large offset to mean the end.
size_t Offset(const OpaqueTXNObject* object, TXNOffset offset) {
  return std::min<size_t>(offset, object->text.Text().size());
}

// A single write may accept fewer bytes than asked, so the loop goes on from where the last one
// stopped. A result of zero counts as failure, since otherwise the loop could go round without
// progress.
bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ssize_t got = ::read(fd, bytes, size);
    // Zero means the end of the file, so contents shorter than the promised size fail here.
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

// This may still hold the address of an object deleted since the click, so
// TakeLastClickedTXNObject checks that it is live before returning it.
TXNObject& LastClicked() {
  static TXNObject object = nullptr;
  return object;
}

// The text is laid out as it is drawn: from the frame's corner inside the margins, in the
// engine's 11-point default font, wrapped at the frame's width.
size_t OffsetAt(const OpaqueTXNObject* object, Point where) {
  constexpr SInt32 kPoints = 11;
  const Rect& f = object->frame;
  // The point is made relative to the text's corner: with the frame's left at 10 and a left margin
  // of 4, a click at 50 is 36 into the text. The wrap width is kept to at least 1 for an empty
  // frame.
  return input::OffsetAtPoint(object->text.Text(), FontMetrics{Long2Fix(kPoints), false},
                              std::max(1, f.right - f.left),
                              where.h - (f.left + object->margins.leftMargin),
                              where.v - (f.top + object->margins.topMargin));
}

}  // namespace

TXNObject TakeLastClickedTXNObject() {
  TXNObject object = IsLiveTXNObject(LastClicked()) ? LastClicked() : nullptr;
  // The click is used up even when its object is gone, so a second call returns null until
  // TXNClick runs again.
  LastClicked() = nullptr;
  return object;
}

TXNObject FocusedTXNObjectIn(WindowRef window) {
  for (TXNObject object : Objects()) {
    // TXNNewObject fills in the window, while HITextViewCreate leaves it null, so a text view's
    // object is not matched by its window here. If several objects in a window are marked focused,
    // which one is returned is unspecified.
    if (object->focused && object->window == window) return object;
  }
  return nullptr;
}

void TXNDragTo(TXNObject object, Point where) {
  if (!IsLiveTXNObject(object)) return;
  // The anchor set by TXNClick stays put while the other end follows the pointer, so dragging
  // backwards passes a second offset smaller than the first.
  object->text.Select(object->clickAnchor, OffsetAt(object, where));
}

bool IsLiveTXNObject(TXNObject object) {
  // The lookup compares addresses and does not read through the pointer, which is why it can be
  // asked about an object that was already deleted.
  return object && Objects().count(object) != 0;
}

// The caller owns the result and must end it with TXNDeleteObject. An object created without being
// registered here would be refused by the other calls.
TXNObject NewTXNObject(TXNFrameOptions options) {
  auto* object = new OpaqueTXNObject;
  object->options = options;
  Objects().insert(object);
  return object;
}

OSStatus TXNTypeKey(TXNObject object, SInt16 charCode, const std::u16string& unicode,
                    EventModifiers modifiers) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (modifiers & cmdKey) {
    switch (charCode) {
      case 'a':
      case 'A':
        TXNSelectAll(object);
        return noErr;
      case 'c':
      case 'C':
        // With nothing selected the key is still handled, and both the engine's scrap and the
        // clipboard keep what they had.
        if (!object->text.HasSelection()) return noErr;
        TXNCopy(object);
        // TXNCopy fills only the engine's scrap; this second step is what puts the text on the
        // clipboard.
        return TXNConvertToPublicScrap();
      case 'x':
      case 'X':
        if (object->ReadOnly() || !object->text.HasSelection()) return noErr;
        TXNCut(object);
        return TXNConvertToPublicScrap();
      case 'v':
      case 'V':
        // The clipboard is read first, so the paste inserts its text and not an older engine
        // scrap. For a read-only object TXNPaste refuses, yet the key still counts as handled.
        TXNConvertFromPublicScrap();
        TXNPaste(object);
        return noErr;
      default:
        // Other command keys are left unhandled so that the caller can offer them elsewhere.
        return eventNotHandledErr;
    }
  }
  if (object->ReadOnly()) {
    // Moving the insertion point is all a read-only text allows.
    constexpr SInt16 kLeft = 28, kDown = 31;
    // Codes 28 to 31 are the left, right, up and down arrows; other keys are swallowed without
    // touching the text.
    if (charCode >= kLeft && charCode <= kDown) ApplyEditingKey(object->text, charCode, unicode);
    return noErr;
  }
  // A multi-line text takes Return as a line break.
  constexpr SInt16 kReturn = 13;
  if (charCode == kReturn) {
    object->text.Insert(u"\r");
    return noErr;
  }
  ApplyEditingKey(object->text, charCode, unicode);
  return noErr;
}

}  // namespace velto::platform

using velto::platform::IsLiveTXNObject;

OSStatus TXNInitTextension(const TXNMacOSPreferredFontDescription*, ItemCount, TXNInitOptions) {
  return noErr;
}

OSStatus TXNNewObject(const void*, WindowRef window, const Rect* frame,
                      TXNFrameOptions frameOptions, TXNFrameType, TXNFileType,
                      TXNPermanentTextEncodingType, TXNObject* outObject, TXNFrameID* outFrameID,
                      TXNObjectRefcon refcon) {
  if (!outObject) return paramErr;
  TXNObject object = velto::platform::NewTXNObject(frameOptions);
  object->window = window;
  if (frame) object->frame = *frame;
  object->refcon = refcon;
  *outObject = object;
  // An object has a single frame here, so the identifier is the same for each one, and the calls
  // that take a frame identifier ignore it.
  if (outFrameID) *outFrameID = 1;
  return noErr;
}

void TXNDeleteObject(TXNObject object) {
  if (!IsLiveTXNObject(object)) return;
  // The object leaves the registry before its memory goes, so the registry does not list a freed
  // address. A repeated delete is then stopped by the check above.
  velto::platform::Objects().erase(object);
  delete object;
}

OSStatus TXNSetFontDefaults(TXNObject object, ItemCount count,
                            const TXNMacOSPreferredFontDescription* fonts) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (count > 0 && !fonts) return paramErr;
  // Only the number of descriptions is kept, for TXNGetObjectInfo to report; the fonts themselves
  // do not affect drawing or hit testing.
  object->fontDefaults = count;
  return noErr;
}

OSStatus TXNSetTXNObjectControls(TXNObject object, Boolean, ItemCount count,
                                 const TXNControlTag* tags, const TXNControlData* data) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (count > 0 && (!tags || !data)) return paramErr;
  // Tags are applied in order and not rolled back: if the first sets margins and the second is
  // unknown, the call fails but the new margins stay.
  for (ItemCount i = 0; i < count; ++i) {
    if (tags[i] == kTXNMarginsTag) {
      if (!data[i].marginsPtr) return paramErr;
      // The margins are copied, so the client's structure need not outlive the call.
      object->margins = *data[i].marginsPtr;
    } else if (tags[i] == kTXNDoFontSubstitution) {
      object->fontSubstitution = data[i].uValue != 0;
    } else {
      return kTXNAttributeTagInvalidForRunErr;
    }
  }
  return noErr;
}

OSStatus TXNSetBackground(TXNObject object, const TXNBackground* background) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (!background || background->bgType != kTXNBackgroundTypeRGB) return paramErr;
  object->background = background->color;
  return noErr;
}

OSStatus TXNSetData(TXNObject object, TXNDataType type, const void* data, ByteCount size,
                    TXNOffset start, TXNOffset end) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (type != kTXNUnicodeTextData) return kTXNNoMatchErr;
  // The size is in bytes and must hold whole UTF-16 units: 5 bytes are refused. Null data is
  // accepted only with a size of zero, which deletes the range.
  if (size % sizeof(char16_t) != 0 || (size > 0 && !data)) return paramErr;
  std::u16string units(size / sizeof(char16_t), u'\0');
  if (size > 0) std::memcpy(units.data(), data, size);
  const size_t from = velto::platform::Offset(object, start);
  // A reversed range collapses to its start, so start 4 with end 2 inserts at 4 and replaces
  // nothing.
  const size_t to = std::max(from, velto::platform::Offset(object, end));
  // Insert replaces the selection, so selecting the range first is what turns the insertion into a
  // replacement.
  object->text.Select(from, to);
  object->text.Insert(units);
  velto::platform::TextViewTextChanged(object);
  return noErr;
}

OSStatus TXNGetDataEncoded(TXNObject object, TXNOffset start, TXNOffset end, Handle* outData,
                           TXNDataType encoding) {
  if (!outData) return paramErr;
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (encoding != kTXNUnicodeTextData) return kTXNNoMatchErr;
  const size_t from = velto::platform::Offset(object, start);
  const size_t to = std::max(from, velto::platform::Offset(object, end));
  // On success the new handle belongs to the caller. It holds bare UTF-16 units in the machine's
  // byte order, with no terminator; an empty range gives a handle of size zero.
  Handle data = NewHandle(static_cast<Size>((to - from) * sizeof(char16_t)));
  if (!data) return memFullErr;
  std::memcpy(*data, object->text.Text().data() + from, (to - from) * sizeof(char16_t));
  *outData = data;
  return noErr;
}

ByteCount TXNDataSize(TXNObject object) {
  // The size is in bytes, two for each unit, so a text of 5 units gives 10.
  return IsLiveTXNObject(object) ? object->text.Text().size() * sizeof(char16_t) : 0;
}

OSStatus TXNSetSelection(TXNObject object, TXNOffset start, TXNOffset end) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  object->text.Select(velto::platform::Offset(object, start), velto::platform::Offset(object, end));
  return noErr;
}

void TXNGetSelection(TXNObject object, TXNOffset* start, TXNOffset* end) {
  if (!IsLiveTXNObject(object)) return;
  if (start) *start = static_cast<TXNOffset>(object->text.SelectionStart());
  if (end) *end = static_cast<TXNOffset>(object->text.SelectionEnd());
}

void TXNSelectAll(TXNObject object) {
  if (IsLiveTXNObject(object)) object->text.SelectAll();
}

void TXNShowSelection(TXNObject object, Boolean) {
  // Nothing scrolls; the calls are counted, and TXNGetObjectInfo reports the number.
  if (IsLiveTXNObject(object)) ++object->showSelectionCalls;
}

void TXNActivate(TXNObject object, TXNFrameID, TXNScrollBarState) {
  if (IsLiveTXNObject(object)) object->active = true;
}

void TXNFocus(TXNObject object, Boolean becomingFocused) {
  if (IsLiveTXNObject(object)) object->focused = becomingFocused != 0;
}

void TXNSetFrameBounds(TXNObject object, SInt32 top, SInt32 left, SInt32 bottom, SInt32 right,
                       TXNFrameID) {
  if (!IsLiveTXNObject(object)) return;
  // Rect fields are 16 bits wide, so a coordinate of 40000 becomes 32767 instead of wrapping round
  // to -25536.
  auto to16 = [](SInt32 v) { return static_cast<SInt16>(std::clamp<SInt32>(v, -32768, 32767)); };
  object->frame = Rect{to16(top), to16(left), to16(bottom), to16(right)};
}

void TXNDraw(TXNObject object, void*) {
  if (!IsLiveTXNObject(object)) return;
  // Drawing needs a CurrentDrawing set up by the caller, as the text view and the user pane do
  // around theirs; without one the call does nothing.
  CGContextRef context = velto::platform::CurrentDrawing::Context();
  if (!context) return;
  const Rect& f = object->frame;
  // The margins move the box but do not narrow it: a frame 200 wide with a left margin of 4 gives
  // a box from 4 that is still 200 wide. OffsetAt uses the same corner and width, and the two must
  // change together or clicks would miss the drawn text.
  const CGRect box =
      CGRectMake(f.left + object->margins.leftMargin, f.top + object->margins.topMargin,
                 f.right - f.left, f.bottom - f.top);
  // Colour components run from 0 to 65535 and Core Graphics wants 0 to 1, so 0xFFFF becomes 1.0.
  CGContextSetRGBFillColor(context, object->background.red / 65535.0,
                           object->background.green / 65535.0, object->background.blue / 65535.0,
                           1);
  // The background covers the whole frame, margins included, and has to come before the text or it
  // would paint over it.
  CGContextFillRect(context, CGRectMake(f.left, f.top, f.right - f.left, f.bottom - f.top));
  if (!object->text.Text().empty()) {
    CGContextSetRGBFillColor(context, 0, 0, 0, 1);  // the text is black
    velto::platform::DrawOp op{
        velto::platform::DrawOp::Kind::Text, box, {0, 0, 0, 0}, object->text.Text()};
    velto::platform::RecordDrawOp(context, std::move(op));
  }
}

void TXNClick(TXNObject object, const EventRecord* event) {
  if (!IsLiveTXNObject(object) || !event || event->what != mouseDown) return;
  const size_t offset = velto::platform::OffsetAt(object, event->where);
  object->text.Select(offset, offset);
  // The anchor and the last-clicked object are what a following drag needs:
  // TakeLastClickedTXNObject yields the object, and TXNDragTo selects from the anchor.
  object->clickAnchor = offset;
  velto::platform::LastClicked() = object;
}

void TXNKeyDown(TXNObject object, const EventRecord* event) {
  if (!IsLiveTXNObject(object) || !event || event->what != keyDown) return;
  const auto charCode = static_cast<SInt16>(event->message & charCodeMask);
  // The key's own Unicode text when it is the key being handled.
  std::u16string unicode = velto::platform::CurrentKeyText();
  // The command bit is removed, so a key arriving this way does not reach the clipboard commands
  // in TXNTypeKey.
  velto::platform::TXNTypeKey(object, charCode, unicode,
                              static_cast<EventModifiers>(event->modifiers & ~cmdKey));
}

void TXNIdle(TXNObject) {}

void TXNAdjustCursor(TXNObject, RgnHandle) {}

OSStatus TXNCut(TXNObject object) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (object->ReadOnly()) return kTXNReadOnlyErr;
  // The selected text must be saved before the next line, since inserting an empty string over the
  // selection deletes it.
  velto::platform::EngineScrap() = object->text.SelectedText();
  object->text.Insert(u"");
  return noErr;
}

OSStatus TXNCopy(TXNObject object) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  velto::platform::EngineScrap() = object->text.SelectedText();
  return noErr;
}

OSStatus TXNPaste(TXNObject object) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (object->ReadOnly()) return kTXNReadOnlyErr;
  // This pastes the engine's scrap only; to paste text from the clipboard, call
  // TXNConvertFromPublicScrap first.
  object->text.Insert(velto::platform::EngineScrap());
  return noErr;
}

// Deletes the selection as TXNCut does, but leaves the engine's scrap as it was.
OSStatus TXNClear(TXNObject object) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (object->ReadOnly()) return kTXNReadOnlyErr;
  object->text.Insert(u"");
  return noErr;
}

OSStatus TXNConvertToPublicScrap() {
  velto::platform::WriteClipboard(velto::platform::EngineScrap());
  return noErr;
}

OSStatus TXNConvertFromPublicScrap() {
  velto::platform::EngineScrap() = velto::platform::ReadClipboard();
  return noErr;
}

OSStatus ClearCurrentScrap() {
  // Only the clipboard is emptied; the engine's scrap keeps its text, and TXNPaste can still
  // insert it.
  velto::platform::WriteClipboard(u"");
  return noErr;
}

OSStatus TXNSave(TXNObject object, TXNFileType type, OSType, TXNPermanentTextEncodingType,
                 const void*, int dataFd, int) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (type != kTXNTextensionFile) return kTXNNoMatchErr;
  if (dataFd < 0) return paramErr;
  const std::u16string& text = object->text.Text();
  const auto units = static_cast<UInt32>(text.size());
  unsigned char header[velto::platform::kFormatHeader];
  std::memcpy(header, velto::platform::kFormatMagic, sizeof(velto::platform::kFormatMagic));
  // The count is written lowest byte first whatever the machine's order: 258 units give the bytes
  // 2, 1, 0, 0.
  for (size_t i = 0; i < sizeof(UInt32); ++i)
    header[4 + i] = static_cast<unsigned char>(units >> (8 * i));
  std::string body;
  body.reserve(text.size() * 2);
  // Each unit is split by hand for the same reason, so the letter A, 0x41, is stored as 0x41 then
  // 0x00.
  for (char16_t unit : text) {
    body.push_back(static_cast<char>(unit & 0xFF));
    body.push_back(static_cast<char>(unit >> 8));
  }
  if (!velto::platform::WriteAll(dataFd, header, sizeof(header)) ||
      !velto::platform::WriteAll(dataFd, body.data(), body.size())) {
    return ioErr;
  }
  return noErr;
}

OSStatus TXNSetDataFromFile(TXNObject object, int fd, OSType fileType, ByteCount size,
                            TXNOffset start, TXNOffset end) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (fileType != kTXNTextensionFile) return kTXNNoMatchErr;
  if (fd < 0) return paramErr;
  // The size comes from the caller and is checked before the buffer is allocated. Exactly 8 bytes,
  // a header alone, is accepted and stands for an empty text.
  if (size < velto::platform::kFormatHeader || size > velto::platform::kMaxContents) {
    return kTXNFileFormatErr;
  }
  std::string bytes(size, '\0');
  if (!velto::platform::ReadAll(fd, bytes.data(), size)) return eofErr;
  if (std::memcmp(bytes.data(), velto::platform::kFormatMagic, 4) != 0) return kTXNFileFormatErr;
  UInt32 units = 0;
  for (size_t i = 0; i < sizeof(UInt32); ++i) {
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended and setting
    // the higher bits of the count.
    units |= static_cast<UInt32>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
  }
  // The count must agree with the size: 14 bytes leave 6 after the header, so 3 units. A size of
  // 15 also divides down to 3, which is why the remainder is tested too.
  if (units != (size - velto::platform::kFormatHeader) / 2 ||
      (size - velto::platform::kFormatHeader) % 2 != 0) {
    return kTXNFileFormatErr;
  }
  std::u16string text(units, u'\0');
  for (UInt32 i = 0; i < units; ++i) {
    const size_t at = velto::platform::kFormatHeader + 2 * i;
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
  }
  // When both offsets are kTXNUseCurrentSelection the selection is left alone, and the file's text
  // replaces it. The object is not touched before this point, so contents that fail a check above
  // leave it unchanged.
  if (start != kTXNUseCurrentSelection || end != kTXNUseCurrentSelection) {
    object->text.Select(velto::platform::Offset(object, start),
                        velto::platform::Offset(object, end));
  }
  object->text.Insert(text);
  return noErr;
}

OSStatus TXNGetObjectInfo(TXNObject object, TXNObjectInfo* outInfo) {
  if (!IsLiveTXNObject(object)) return kTXNInvalidTXNObjectErr;
  if (!outInfo) return paramErr;
  *outInfo = TXNObjectInfo{object->text.Text(),
                           static_cast<TXNOffset>(object->text.SelectionStart()),
                           static_cast<TXNOffset>(object->text.SelectionEnd()),
                           object->options,
                           object->margins,
                           object->background,
                           object->focused,
                           object->active,
                           object->fontSubstitution,
                           object->frame,
                           object->fontDefaults,
                           object->showSelectionCalls};
  return noErr;
}

ItemCount TXNLiveObjectCount() {
  // Text views' objects are counted too, since HITextViewCreate and TXNNewObject both create
  // through NewTXNObject.
  return velto::platform::Objects().size();
}
