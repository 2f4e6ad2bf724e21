/*
 * Wraps the dialog API in static calls. Both widget setters pass their value on as text in a
 * descriptor, a number in decimal form. Replacing a localized string looks up the current text,
 * escapes it into a key=text line and feeds that line back to the dictionary. Posting a command
 * builds a command event, aims it at the dialog's window if there is one, and puts it on the main
 * event queue.
 */
#include "wizard/tolv_helper.h"

#include <list>

#include "generic/integer_text.h"
#include "generic/safe_string.h"
#include "platform/events.h"

namespace velto {

bool tolvlibInited = false;

namespace {

// Holds the decimal text of any int with its terminating zero.
constexpr std::size_t kIntegerTextBytes = 32;

void SetValueText(tolv::_opaque_tolv_ref* handle, unsigned short viewId, const char* text) {
  tolv::CDescriptor data;
  data.set(tolv::kSetValueKey, text);
  tolv::CTolvDialog::SetWidgetValue(handle, viewId, data);
}

}  // namespace

void TolvHelper::InitTolvLib() {
  if (tolvlibInited) return;
  tolv::CTolvDialog::InitializeTolv();
  tolvlibInited = true;
}

void TolvHelper::SetTolvPopup(tolv::_opaque_tolv_ref* handle, unsigned short viewId, int value) {
  char text[kIntegerTextBytes];
  safe_sprintf(text, sizeof(text), "%d", value);
  SetValueText(handle, viewId, text);
}

// The value travels on as a plain C string, so text after an embedded zero byte is not set.
void TolvHelper::SetWidgetStringValue(tolv::_opaque_tolv_ref* handle, unsigned short viewId,
                                      std::string value) {
  SetValueText(handle, viewId, value.c_str());
}

std::string TolvHelper::GetLocalizedString(const char* literal) {
  return tolv::CTolvDialog::ZStringLookup(literal);
}

std::string TolvHelper::GetLocalizedStringWithTwoIntegers(const char* literal, int first,
                                                          int second) {
  std::list<std::string> values{jep::jep_pri::GetStringFromInteger(first),
                                jep::jep_pri::GetStringFromInteger(second)};
  return tolv::CTolvDialog::ZStringLookupAndReplace(literal, values);
}

// Only the text is escaped; the key goes in as it stands. Key K with the text a"b^ gives the line
// K=a\"b^^, and an empty text gives K= alone.
std::string TolvHelper::MakeDictionaryLine(const std::string& key, const std::string& text) {
  std::string line = key;
  line += '=';
  line.reserve(line.size() + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      // Every quote is escaped, so the reader finds no quote that opens a quoted entry and
      // takes the whole line.
      case '"':
        line += "\\\"";
        break;
      case '\\':
        line += "\\\\";
        break;
      case '^':
        line += "^^";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      // The text a#{b becomes a#{23}{b, as the brace is then copied by the default case. A '#' at
      // the very end or before another character stays as it is.
      case '#':
        // A "#{" would open a character reference; the '#' goes in as one of its own.
        line += (i + 1 < text.size() && text[i + 1] == '{') ? "#{23}" : "#";
        break;
      default:
        line += c;
    }
  }
  return line;
}

void TolvHelper::ReplaceStringInZDictionary(const char* key, const char* literal) {
  // Looked up before the dictionary changes, so a key equal to the literal still takes over the
  // present text.
  const std::string text = tolv::CTolvDialog::ZStringLookup(literal);
  std::list<std::string> lines{MakeDictionaryLine(key != nullptr ? key : "", text)};
  tolv::CTolvDialog::PopulateDictionary(lines);
}

bool TolvHelper::PostCommandToDialog(tolv::_opaque_tolv_ref* handle, unsigned long commandId) {
  // Before the event exists, so a dialog API failure passing out leaves nothing behind.
  WindowRef window = tolv::CTolvDialog::GetPlatformWindow(handle);
  // Without a window the target stays null and the event is posted with no target parameter.
  EventTargetRef target = window != nullptr ? GetWindowEventTarget(window) : nullptr;

  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(),
                  kEventAttributeNone, &event) != noErr ||
      event == nullptr)
    return false;

  HICommand command{};
  command.attributes = 0;
  command.commandID = static_cast<UInt32>(commandId);
  command.menu.menuRef = nullptr;
  command.menu.menuItemIndex = 0;
  if (SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command) !=
      noErr) {
    ReleaseEvent(event);
    return false;
  }
  if (target != nullptr && SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef,
                                             sizeof(target), &target) != noErr) {
    ReleaseEvent(event);
    return false;
  }
  // The queue keeps its own reference to a posted event, so the one from CreateEvent is released
  // whether or not posting worked.
  const bool posted = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard) == noErr;
  ReleaseEvent(event);
  return posted;
}

}  // namespace velto
