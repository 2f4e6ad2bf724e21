// Static shortcuts over the dialog API that panes, pane helpers and the resource readers share:
// initialising the layout library once, setting widget values, looking up and changing
// localized strings, and posting a command to a dialog.
#pragma once

#include <string>

#include "layout/dialog/tolv_dialog.h"

namespace velto {

// Whether the layout library has been initialised through TolvHelper::InitTolvLib.
extern bool tolvlibInited;

class TolvHelper {
 public:
  TolvHelper() = delete;

  // Once per process; an initialisation that throws leaves the flag down, so the next call
  // tries again.
  static void InitTolvLib();

  // The pop-up selects the item with that value.
  static void SetTolvPopup(tolv::_opaque_tolv_ref* handle, unsigned short viewId, int value);
  static void SetWidgetStringValue(tolv::_opaque_tolv_ref* handle, unsigned short viewId,
                                   std::string value);

  static std::string GetLocalizedString(const char* literal);
  // "^0" becomes `first`, "^1" becomes `second`.
  static std::string GetLocalizedStringWithTwoIntegers(const char* literal, int first, int second);
  // Afterwards `key` resolves to exactly the text `literal` resolves to now, whatever quotes,
  // backslashes, hats, references or line ends that text holds.
  static void ReplaceStringInZDictionary(const char* key, const char* literal);

  // Posts a command event for the dialog's window to the main queue: the dialog's handler gets
  // it later from the event loop, like a button's command. False when the event cannot be
  // made or posted.
  static bool PostCommandToDialog(tolv::_opaque_tolv_ref* handle, unsigned long commandId);

  // The dictionary line that makes `key` resolve to `text`: the text escaped so that the
  // dictionary reader gives it back unchanged.
  static std::string MakeDictionaryLine(const std::string& key, const std::string& text);
};

}  // namespace velto
