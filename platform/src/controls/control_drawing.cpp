// What a standard control does with events its handlers leave: it draws itself plainly (a
// frame and its text) into the context of a draw event.
#include "controls/cf_text.h"
#include "platform/testing/display_list.h"
#include "windows/window_internal.h"

namespace velto::platform {
namespace {

constexpr char16_t kPasswordBullet = u'\u2022';

std::u16string ShownText(ControlRef control) {
  if (!control->text) return ToUTF16(control->title);
  if (!control->password) return control->text->Text();
  return std::u16string(control->text->Text().size(), kPasswordBullet);
}

OSStatus Draw(ControlRef control, EventRef event) {
  CGContextRef context = nullptr;
  if (GetParam(event, kEventParamCGContextRef, typeCGContextRef, &context) != noErr || !context) {
    return eventNotHandledErr;
  }
  CGRect bounds{};
  HIViewGetBounds(control, &bounds);
  CGContextStrokeRect(context, bounds);
  std::u16string text = ShownText(control);
  if (!text.empty()) {
    DrawOp op{DrawOp::Kind::Text, bounds, {0, 0, 0, 0}, std::move(text)};
    op.values[0] = control->fontStyle.font;
    op.values[1] = control->fontStyle.just;
    RecordDrawOp(context, std::move(op));
  }
  return noErr;
}

}  // namespace

OSStatus ControlStandardHandler(ControlRef control, EventRef event) {
  if (control->kind.kind == kControlKindUserPane) {
    OSStatus status = UserPaneStandardHandler(control, event);
    if (status != eventNotHandledErr) return status;
  }
  if (GetEventClass(event) == kEventClassControl && GetEventKind(event) == kEventControlDraw) {
    return Draw(control, event);
  }
  return eventNotHandledErr;
}

}  // namespace velto::platform
