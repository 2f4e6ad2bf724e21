// The text object shared by the engine's calls, the text view and the testing area.
#pragma once

#include "controls/text_model.h"
#include "platform/text_view.h"

struct OpaqueTXNObject {
  velto::platform::TextModel text;
  TXNFrameOptions options = 0;
  TXNMargins margins{};
  RGBColor background{0xFFFF, 0xFFFF, 0xFFFF};
  bool focused = false;
  bool active = false;
  bool fontSubstitution = false;
  Rect frame{};
  WindowRef window = nullptr;
  ItemCount fontDefaults = 0;
  ItemCount showSelectionCalls = 0;
  TXNObjectRefcon refcon = nullptr;
  size_t clickAnchor = 0;     // where the last click put the insertion point
  ControlRef view = nullptr;  // the text view showing the object, if any

  bool ReadOnly() const { return (options & kTXNReadOnlyMask) != 0; }
};

namespace velto::platform {

bool IsLiveTXNObject(TXNObject object);
TXNObject NewTXNObject(TXNFrameOptions options);
// A key with its Unicode text: editing keys and, with the command key, the clipboard commands.
OSStatus TXNTypeKey(TXNObject object, SInt16 charCode, const std::u16string& unicode,
                    EventModifiers modifiers);
// The object the last click went to, while it lives, and forgets it: a drag after that click
// extends its selection from where the click put the insertion point (where in the frame's
// coordinates).
TXNObject TakeLastClickedTXNObject();
// The text object of the window that has the keyboard focus, if any (a pane's own object).
TXNObject FocusedTXNObjectIn(WindowRef window);
void TXNDragTo(TXNObject object, Point where);
// Repaints the object's text view and has its scroll view ask again for the image's size.
void TextViewTextChanged(TXNObject object);

}  // namespace velto::platform
