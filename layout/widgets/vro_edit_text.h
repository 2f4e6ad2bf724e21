// The edit text widget ("edit_text"): a plain edit field, the multi-line edit control, a text
// view in a scroll view or the scrolling text box, chosen by "v_scroller", the lock and the
// system; its "max_chars", password and locked filters; the 7-bit check when its value is read.
#pragma once

#include <cstdint>
#include <string>

#include "layout/widgets/vro_box.h"
#include "platform/controls.h"

namespace velto::tolv {

class CVroEditText : public CVroBox {
 public:
  ~CVroEditText() override;
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void SetValue(CDescriptor& data) override;
  void GetValue(CDescriptor& data, bool honourCheckBox) override;
  void MetricsAdjustment() override;

  bool UsesMLTE() const { return fMLTE; }
  bool UsesTextView() const { return fTextView; }
  bool UsesScrollingBox() const { return fScrollingBox; }
  ControlRef GetInnerView() const { return fInnerView; }
  uint32_t GetMaxChars() const { return fMaxChars; }
  bool IsPassword() const { return fPassword; }

  // The field's own text, as typed: no clean-up, no check and no alert.
  std::u16string FieldText() const;
  // Puts a text back into the field through SetValue and redraws it.
  void ReplaceFieldText(const std::u16string& text);

 private:
  bool fMLTE = false;
  bool fTextView = false;
  bool fScrollingBox = false;
  ControlRef fInnerView = nullptr;
  uint32_t fMaxChars = 0;
  bool fPassword = false;
  bool fSevenBit = false;
};

ControlKeyFilterResult LockedETFilter(ControlRef control, SInt16* keyCode, SInt16* charCode,
                                      EventModifiers* modifiers);
void MaxCharValidation(ControlRef control);
OSStatus EditTextMaxCharHandler(EventHandlerCallRef handler, EventRef event, void* userData);
ControlKeyFilterUPP GetLockedETFilterUPP();
ControlEditTextValidationUPP GetMaxCharValidationUPP();
EventHandlerUPP GetEditTextMaxCharHandler();

// Raw key down and raw key repeat: a held key must not get past the limit either.
extern const EventTypeSpec kEditTextMaxCharEvents[2];

}  // namespace velto::tolv
