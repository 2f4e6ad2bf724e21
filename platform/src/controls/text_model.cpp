// Editing never splits a surrogate pair: deletion and caret moves step over whole characters.
#include "controls/text_model.h"

#include <algorithm>

namespace velto::platform {
namespace {

// UTF-16 writes a character above U+FFFF as a high unit followed by a low one; U+1F600 is D83D
// DE00. The editing steps treat two units as one character only when both halves are found in that
// order.
bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void ApplyEditingKey(TextModel& text, SInt16 charCode, const std::u16string& unicode) {
  constexpr SInt16 kHome = 1, kEnd = 4, kBackspace = 8, kLeft = 28, kRight = 29, kUp = 30,
                   kDown = 31, kDelete = 127;
  switch (charCode) {
    case kBackspace:
      return text.DeleteBackward();
    case kDelete:
      return text.DeleteForward();
    case kLeft:
      return text.MoveLeft();
    case kRight:
      return text.MoveRight();
    case kUp:
    case kHome:
      return text.MoveToStart();
    case kDown:
    case kEnd:
      return text.MoveToEnd();
    default:
      // Codes 0 to 31 not handled above insert nothing, even if the key carries Unicode text;
      // space (32) is the first that does.
      if (charCode >= 0 && charCode < 0x20) return;
      text.Insert(unicode.empty() ? std::u16string(1, static_cast<char16_t>(charCode)) : unicode);
  }
}

std::u16string& CurrentKeyText() {
  static std::u16string current;
  return current;
}

namespace {

std::u16string& MemoryClipboard() {
  static std::u16string clipboard;
  return clipboard;
}

ClipboardBackend& Backend() {
  static ClipboardBackend backend;
  return backend;
}

}  // namespace

std::u16string ReadClipboard() {
  // Read and write are tested separately, so a backend may supply one and leave the other to the
  // in-memory string.
  return Backend().read ? Backend().read() : MemoryClipboard();
}

void WriteClipboard(std::u16string text) {
  if (Backend().write) {
    Backend().write(text);
    return;
  }
  MemoryClipboard() = std::move(text);
}

void SetClipboardBackend(ClipboardBackend backend) {
  Backend() = backend;
}

void TextModel::SetText(std::u16string text) {
  text_ = std::move(text);
  start_ = end_ = text_.size();
}

void TextModel::Select(size_t start, size_t end) {
  // Clamping comes before the swap: on a text of 5 units, Select(9, 2) becomes 5 and 2, then the
  // range 2 to 5.
  start = std::min(start, text_.size());
  end = std::min(end, text_.size());
  if (start > end) std::swap(start, end);
  start_ = start;
  end_ = end;
}

void TextModel::Insert(const std::u16string& text) {
  // Replacing units 1 to 3 of "abcd" with "xyz" gives "axyzd" and puts the insertion point at 4.
  // With no selection the replaced length is 0, a plain insertion.
  text_.replace(start_, end_ - start_, text);
  start_ = end_ = start_ + text.size();
}

void TextModel::DeleteBackward() {
  if (HasSelection()) return Insert(u"");
  if (start_ == 0) return;
  size_t from = start_ - 1;
  // With a pair in units 1 and 2 and the insertion point at 3, this moves from 2 to 1 and both
  // units go. A lone low surrogate is deleted by itself.
  if (from > 0 && IsLowSurrogate(text_[from]) && IsHighSurrogate(text_[from - 1])) --from;
  text_.erase(from, start_ - from);
  start_ = end_ = from;
}

void TextModel::DeleteForward() {
  if (HasSelection()) return Insert(u"");
  if (start_ >= text_.size()) return;
  size_t to = start_ + 1;
  if (to < text_.size() && IsHighSurrogate(text_[start_]) && IsLowSurrogate(text_[to])) ++to;
  text_.erase(start_, to - start_);
}

void TextModel::MoveLeft() {
  // With a selection, the arrow only collapses it to its near edge; the insertion point does not
  // step past that edge.
  if (HasSelection()) return Select(start_, start_);
  if (start_ == 0) return;
  size_t to = start_ - 1;
  if (to > 0 && IsLowSurrogate(text_[to]) && IsHighSurrogate(text_[to - 1])) --to;
  Select(to, to);
}

void TextModel::MoveRight() {
  if (HasSelection()) return Select(end_, end_);
  if (end_ >= text_.size()) return;
  size_t to = end_ + 1;
  if (to < text_.size() && IsHighSurrogate(text_[end_]) && IsLowSurrogate(text_[to])) ++to;
  Select(to, to);
}

}  // namespace velto::platform
