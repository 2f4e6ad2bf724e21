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

  bool ReadOnly() const { return (options & kTXNReadOnlyMask) != 0; }
};

namespace velto::platform {

bool IsLiveTXNObject(TXNObject object);
TXNObject NewTXNObject(TXNFrameOptions options);
// A key with its Unicode text: editing keys and, with the command key, the clipboard commands.
OSStatus TXNTypeKey(TXNObject object, SInt16 charCode, const std::u16string& unicode,
                    EventModifiers modifiers);

}  // namespace velto::platform
