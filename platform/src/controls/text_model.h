// The headless text behind editable text: the whole text as UTF-16 with a selection.
#pragma once

#include "platform/types.h"

#include <string>

namespace velto::platform {

class TextModel {
 public:
  const std::u16string& Text() const { return text_; }
  // Replaces the whole text; the insertion point goes to the end.
  void SetText(std::u16string text);
  size_t SelectionStart() const { return start_; }
  size_t SelectionEnd() const { return end_; }
  bool HasSelection() const { return start_ != end_; }
  // Clamped to the text; a reversed range is put in order.
  void Select(size_t start, size_t end);
  void SelectAll() { Select(0, text_.size()); }
  std::u16string SelectedText() const { return text_.substr(start_, end_ - start_); }
  // Replaces the selection and leaves the insertion point after the new text.
  void Insert(const std::u16string& text);
  void DeleteBackward();
  void DeleteForward();
  void MoveLeft();
  void MoveRight();
  void MoveToStart() { Select(0, 0); }
  void MoveToEnd() { Select(text_.size(), text_.size()); }

 private:
  std::u16string text_;
  size_t start_ = 0;
  size_t end_ = 0;
};

// One typed key on a text: Backspace and Delete delete, the arrows, Home and End move the
// insertion point, control characters do nothing, and anything else inserts its text (the
// character code when the key carries no Unicode text).
void ApplyEditingKey(TextModel& text, SInt16 charCode, const std::u16string& unicode);

// The Unicode text of the key being handled, for the calls that see only a key's character
// code; empty outside a key.
std::u16string& CurrentKeyText();

// The clipboard shared by every text control: in memory, or the desktop's while a display
// is open (the backend).
std::u16string ReadClipboard();
void WriteClipboard(std::u16string text);
struct ClipboardBackend {
  std::u16string (*read)() = nullptr;
  void (*write)(const std::u16string& text) = nullptr;
};
// All null (the default) = the in-memory clipboard.
void SetClipboardBackend(ClipboardBackend backend);

}  // namespace velto::platform
