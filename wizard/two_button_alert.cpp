/*
 * Turns platform events into the end of a two-button dialog: the dialog callback unpacks the event
 * and its parameters, and the event handler compares the command with the two expected ones.
 */
#include "wizard/two_button_alert.h"

namespace velto {

namespace {

constexpr unsigned long kPassOn = 1;
constexpr unsigned long kFinish = 2;
constexpr unsigned long kCancel = 3;

}  // namespace

unsigned long AlertTolvCallback(unsigned long what, tolv::CDescriptor& data, void* params) {
  if (what != 0) return 0;
  auto* event = static_cast<EventRef*>(data.get_ptr(tolv::kPlatformEventRecordKey));
  return AlertMacEventHandler(event, static_cast<const TwoButtonAlertParams*>(params));
}

unsigned long AlertMacEventHandler(EventRef* event, const TwoButtonAlertParams* params) {
  // A missing event or missing parameters count as an event to pass on, so this also guards the
  // dereferences below.
  if (!event || !*event || !params) return kPassOn;
  const UInt32 eventClass = GetEventClass(*event);
  const UInt32 kind = GetEventKind(*event);
  if (eventClass == kEventClassWindow && kind == kEventWindowClose) return kCancel;
  if (eventClass != kEventClassCommand || kind != kEventCommandProcess) return kPassOn;
  HICommand command{};
  if (GetEventParameter(*event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                        nullptr, &command) != noErr) {
    return kPassOn;
  }
  // Checked first, so if both commands are equal the dialog finishes rather than cancels.
  if (command.commandID == UInt32{params->firstCommand}) return kFinish;
  if (command.commandID == UInt32{params->secondCommand}) return kCancel;
  return kPassOn;
}

}  // namespace velto
