// The programming interface of the layout engine: static operations through which clients
// make, build, run and dispose of dialogs, address their widgets by view id, and reach the
// engine's process-wide services (initialisation, the global string dictionary, text
// conversion, widget-class aliases).
//
// Exceptions: most operations let a std::exception through and turn any other exception into
// a null, false or zero result; showing, hiding, enabling, disabling, the visibility and
// enabling queries, redrawing, the companion check box's enabling, AreWidgetsAliasedTogether
// and ISOCodeFormatter never throw; the dictionary and conversion operations and
// ResetWidgetAliases catch nothing.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "layout/dialog/descriptor.h"
#include "layout/dialog/tolv_internal.h"
#include "platform/files.h"

namespace velto::tolv {

extern bool gTolvIsInitialized;
extern FSSpec fResourceFileSpec;

class CTolvDialog {
 public:
  CTolvDialog() = delete;

  static _opaque_tolv_ref* Make(TolvDialogInitRecord* record);
  static void AppendDefinition(_opaque_tolv_ref* h, char const* text);
  static void AppendDefinition(_opaque_tolv_ref* h, std::string& text);
  static void ClearDefinition(_opaque_tolv_ref* h);
  static bool VerifyDefinition(_opaque_tolv_ref* h, char const* text);
  static bool VerifyDefinition(_opaque_tolv_ref* h, std::string& text);
  static void SetVroVariable(_opaque_tolv_ref* h, char const* name, int32_t value);
  static void SetVroVariable(_opaque_tolv_ref* h, char const* name, char const* value);
  static void RegisterCustomVroKey(_opaque_tolv_ref* h, char const* name);
  static void AddEventForCallback(_opaque_tolv_ref* h, uint32_t eventClass, uint32_t eventKind);
  static WindowRef BuildDialog(_opaque_tolv_ref* h, void* params);
  static int32_t CallbackLoop(_opaque_tolv_ref* h);
  static void Dispose(_opaque_tolv_ref* h);
  static WindowRef GetPlatformWindow(_opaque_tolv_ref* h);
  static void UpdateDialogText(_opaque_tolv_ref* h);

  static _opaque_tolv_widget_ref* FindWidget(_opaque_tolv_ref* h, uint16_t id);
  static ControlRef GetPlatformControl(_opaque_tolv_ref* h, uint16_t id);
  static ControlRef GetPlatformControl(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w);
  static void ShowWidget(_opaque_tolv_ref* h, uint16_t id);
  static void ShowWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w);
  static void HideWidget(_opaque_tolv_ref* h, uint16_t id);
  static void HideWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w);
  static void EnableWidget(_opaque_tolv_ref* h, uint16_t id);
  static void EnableWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w);
  static void DisableWidget(_opaque_tolv_ref* h, uint16_t id);
  static void DisableWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w);
  static bool IsWidgetVisible(_opaque_tolv_ref* h, uint16_t id);
  static bool IsWidgetVisible(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w);
  static bool IsWidgetEnabled(_opaque_tolv_ref* h, uint16_t id);
  static bool IsWidgetEnabled(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w);
  static void RedrawWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w);
  static bool SetWidgetValue(_opaque_tolv_ref* h, uint16_t id, CDescriptor& data);
  // A string value is a new character array the caller frees with delete[].
  static bool GetWidgetValue(_opaque_tolv_ref* h, uint16_t id, CDescriptor& data,
                             bool honourCheckBox);
  static void GetWidgetType(_opaque_tolv_ref* h, uint16_t id, std::string& type);
  static void SetSubWidgetCheckBoxValue(_opaque_tolv_ref* h, uint16_t id, bool value);
  static bool GetSubWidgetCheckBoxValue(_opaque_tolv_ref* h, uint16_t id);
  // Whether the id is that of a widget's companion check box.
  static bool IsSubWidgetCheckBoxType(_opaque_tolv_ref* h, uint16_t id);
  static void EnableSubWidgetCheckBox(_opaque_tolv_ref* h, uint16_t id);
  static void DisableSubWidgetCheckBox(_opaque_tolv_ref* h, uint16_t id);
  static bool IsSubWidgetCheckBoxEnabled(_opaque_tolv_ref* h, uint16_t id);

  // Once per process; a later call after a failure tries again.
  static void InitializeTolv();
  static uint32_t Version();
  static void PopulateDictionary(char const* data, unsigned long size);
  static void PopulateDictionary(std::list<std::string> const& lines);
  static void PopulateDictionary(FSRef const* file);
  static std::string ZStringLookup(char const* literal);
  static std::string ZStringLookupAndReplace(char const* literal, std::list<std::string>& values);
  static std::string ZStringLookupAndReplaceByIndex(char const* literal, unsigned short index,
                                                    std::string& value);
  static void ClearDictionary();
  static void PlatformToUTF8(std::string const& in, std::string& out);
  static void UTF8ToPlatform(std::string const& in, std::string& out);
  static void SetResourceFile(FSSpec spec);
  static void GetResourceFile(FSSpec* spec);
  // "en_US" becomes "en-us"; a code shorter than five characters is left as it is.
  static void ISOCodeFormatter(std::string& code);
  static void AliasVroWidget(char const* existing, char const* alias, bool replace);
  // False unless both names are registered and make the same widget.
  static bool AreWidgetsAliasedTogether(char const* first, char const* second);
  static void ResetWidgetAliases();
};

}  // namespace velto::tolv
