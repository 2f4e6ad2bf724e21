/*
 * Forwards a flat, handle-based interface to CTolvInternal objects and decides which exceptions
 * may reach the caller. Make creates the object behind a handle, ToTolv turns the handle back into
 * that object for each later call, and Dispose deletes it. Calls that build dialogs or move values
 * let standard exceptions through, while those that show, hide, enable, disable or redraw widgets
 * hide every failure. The remaining functions work on state shared by all dialogs: the dictionary,
 * the resource file and the table of widget classes.
 */
#include "layout/dialog/tolv_dialog.h"

#include <cctype>
#include <stdexcept>

#include "layout/text/uutilities.h"
#include "layout/widgets/vro_box.h"
#include "layout/widgets/vro_registrar.h"

namespace velto::tolv {

// Set only by InitializeTolv, after InitializeVro has succeeded.
bool gTolvIsInitialized = false;
FSSpec fResourceFileSpec = {};

namespace {

constexpr uint32_t kTolvVersion = 0x18800008;
// Locale codes are language, separator, region: "en_US".
constexpr std::size_t kLocaleCodeLength = 5;
constexpr std::size_t kLocaleSeparatorIndex = 2;

// A standard exception passes; anything else gives the neutral result.
template <class F, class R = std::invoke_result_t<F>>
R PassStandard(F&& operation, R neutral = R()) {
  // The neutral value defaults to R(): false, 0 or a null pointer. The handler for std::exception
  // must come first, since catch (...) alone would also turn standard exceptions into the neutral
  // result.
  try {
    return operation();
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    return neutral;
  }
}

// A separate form is needed because a void operation has no neutral value to return; the caller
// gets no sign that a non-standard exception ended the call early.
template <class F>
void PassStandardVoid(F&& operation) {
  try {
    operation();
  } catch (const std::exception&) {
    throw;
  } catch (...) {
  }
}

// Every failure gives the neutral result.
template <class F, class R = std::invoke_result_t<F>>
R SwallowAll(F&& operation, R neutral = R()) noexcept {
  // The function can be noexcept because the catch takes everything the operation throws. A caller
  // therefore can't tell a neutral result from a failure.
  try {
    return operation();
  } catch (...) {
    return neutral;
  }
}

template <class F>
void SwallowAllVoid(F&& operation) noexcept {
  try {
    operation();
  } catch (...) {
  }
}

// Building a std::string from a null pointer is undefined, so null becomes a logic_error first.
// Under PassStandard that error reaches the caller; under SwallowAll it becomes the neutral
// result.
std::string Name(char const* name) {
  if (name == nullptr) throw std::logic_error("nil pointer");
  return name;
}

}  // namespace

// The caller owns the handle and must give it to Dispose. A null record throws logic_error, which
// passes through the wrapper, whereas a non-standard exception from the constructor gives a null
// handle.
_opaque_tolv_ref* CTolvDialog::Make(TolvDialogInitRecord* record) {
  return PassStandard([&]() -> _opaque_tolv_ref* {
    if (record == nullptr) {
      throw std::logic_error("Invalid Tolv dialog initialization record pointer.");
    }
    return ToHandle(new CTolvInternal(record));
  });
}

void CTolvDialog::AppendDefinition(_opaque_tolv_ref* h, char const* text) {
  PassStandardVoid([&] { ToTolv(h)->AppendDefinition(text); });
}

// Only the characters before the first NUL are passed on, because the other overload takes a
// zero-terminated string and no length.
void CTolvDialog::AppendDefinition(_opaque_tolv_ref* h, std::string& text) {
  AppendDefinition(h, text.c_str());
}

void CTolvDialog::ClearDefinition(_opaque_tolv_ref* h) {
  PassStandardVoid([&] { ToTolv(h)->ClearDefinition(); });
}

// False can also mean that a non-standard exception was caught, not just that the text was
// refused.
bool CTolvDialog::VerifyDefinition(_opaque_tolv_ref* h, char const* text) {
  return PassStandard([&] { return ToTolv(h)->VerifyDefinition(text); });
}

bool CTolvDialog::VerifyDefinition(_opaque_tolv_ref* h, std::string& text) {
  return VerifyDefinition(h, text.c_str());
}

void CTolvDialog::SetVroVariable(_opaque_tolv_ref* h, char const* name, int32_t value) {
  // The temporary string from Name lives until the end of the full expression, so its c_str()
  // stays valid throughout the call.
  PassStandardVoid([&] { ToTolv(h)->SetVroVariable(Name(name).c_str(), value); });
}

// A null value is stored as an empty string, but a null name is an error.
void CTolvDialog::SetVroVariable(_opaque_tolv_ref* h, char const* name, char const* value) {
  PassStandardVoid(
      [&] { ToTolv(h)->SetVroVariable(Name(name).c_str(), value != nullptr ? value : ""); });
}

void CTolvDialog::RegisterCustomVroKey(_opaque_tolv_ref* h, char const* name) {
  PassStandardVoid([&] { ToTolv(h)->RegisterCustomVroKey(Name(name).c_str()); });
}

void CTolvDialog::AddEventForCallback(_opaque_tolv_ref* h, uint32_t eventClass,
                                      uint32_t eventKind) {
  PassStandardVoid([&] { ToTolv(h)->AddEventForCallback(eventClass, eventKind); });
}

WindowRef CTolvDialog::BuildDialog(_opaque_tolv_ref* h, void* params) {
  return PassStandard([&] { return ToTolv(h)->BuildDialog(params); });
}

// A result of 0 may come from the loop itself or from a non-standard exception that ended it.
int32_t CTolvDialog::CallbackLoop(_opaque_tolv_ref* h) {
  return PassStandard([&] { return ToTolv(h)->CallbackLoop(); });
}

// A null handle is ignored. Any other handle is dead afterwards and must not be passed to any of
// these functions again.
void CTolvDialog::Dispose(_opaque_tolv_ref* h) {
  PassStandardVoid([&] {
    if (h != nullptr) delete ToTolv(h);
  });
}

WindowRef CTolvDialog::GetPlatformWindow(_opaque_tolv_ref* h) {
  return PassStandard([&] { return ToTolv(h)->GetPlatformWindow(); });
}

void CTolvDialog::UpdateDialogText(_opaque_tolv_ref* h) {
  PassStandardVoid([&] { ToTolv(h)->UpdateDialogText(); });
}

_opaque_tolv_widget_ref* CTolvDialog::FindWidget(_opaque_tolv_ref* h, uint16_t id) {
  return PassStandard([&] { return ToTolv(h)->FindWidget(id); });
}

ControlRef CTolvDialog::GetPlatformControl(_opaque_tolv_ref* h, uint16_t id) {
  return PassStandard([&] { return ToTolv(h)->GetPlatformControl(id); });
}

ControlRef CTolvDialog::GetPlatformControl(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w) {
  return PassStandard([&] { return ToTolv(h)->GetPlatformControl(w); });
}

// From here to RedrawWidget nothing is thrown or reported, so a call that fails looks the same to
// the caller as one that worked.
void CTolvDialog::ShowWidget(_opaque_tolv_ref* h, uint16_t id) {
  SwallowAllVoid([&] { ToTolv(h)->ShowWidget(id); });
}
void CTolvDialog::ShowWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w) {
  SwallowAllVoid([&] { ToTolv(h)->ShowWidget(w); });
}
void CTolvDialog::HideWidget(_opaque_tolv_ref* h, uint16_t id) {
  SwallowAllVoid([&] { ToTolv(h)->HideWidget(id); });
}
void CTolvDialog::HideWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w) {
  SwallowAllVoid([&] { ToTolv(h)->HideWidget(w); });
}
void CTolvDialog::EnableWidget(_opaque_tolv_ref* h, uint16_t id) {
  SwallowAllVoid([&] { ToTolv(h)->EnableWidget(id); });
}
void CTolvDialog::EnableWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w) {
  SwallowAllVoid([&] { ToTolv(h)->EnableWidget(w); });
}
void CTolvDialog::DisableWidget(_opaque_tolv_ref* h, uint16_t id) {
  SwallowAllVoid([&] { ToTolv(h)->DisableWidget(id); });
}
void CTolvDialog::DisableWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w) {
  SwallowAllVoid([&] { ToTolv(h)->DisableWidget(w); });
}
// False means either that the widget is not visible or that the question failed; the enabled
// queries below work the same way.
bool CTolvDialog::IsWidgetVisible(_opaque_tolv_ref* h, uint16_t id) {
  return SwallowAll([&] { return ToTolv(h)->IsWidgetVisible(id); });
}
bool CTolvDialog::IsWidgetVisible(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w) {
  return SwallowAll([&] { return ToTolv(h)->IsWidgetVisible(w); });
}
bool CTolvDialog::IsWidgetEnabled(_opaque_tolv_ref* h, uint16_t id) {
  return SwallowAll([&] { return ToTolv(h)->IsWidgetEnabled(id); });
}
bool CTolvDialog::IsWidgetEnabled(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w) {
  return SwallowAll([&] { return ToTolv(h)->IsWidgetEnabled(w); });
}
void CTolvDialog::RedrawWidget(_opaque_tolv_ref* h, _opaque_tolv_widget_ref* w) {
  SwallowAllVoid([&] { ToTolv(h)->RedrawWidget(w); });
}

// The value calls go back to letting standard exceptions through, so callers must be ready for
// them here.
bool CTolvDialog::SetWidgetValue(_opaque_tolv_ref* h, uint16_t id, CDescriptor& data) {
  return PassStandard([&] { return ToTolv(h)->SetWidgetValue(id, data); });
}

bool CTolvDialog::GetWidgetValue(_opaque_tolv_ref* h, uint16_t id, CDescriptor& data,
                                 bool honourCheckBox) {
  return PassStandard([&] { return ToTolv(h)->GetWidgetValue(id, data, honourCheckBox); });
}

// If a non-standard exception cuts the call short, the type may still hold whatever text the
// caller passed in.
void CTolvDialog::GetWidgetType(_opaque_tolv_ref* h, uint16_t id, std::string& type) {
  PassStandardVoid([&] { ToTolv(h)->GetWidgetType(id, type); });
}

void CTolvDialog::SetSubWidgetCheckBoxValue(_opaque_tolv_ref* h, uint16_t id, bool value) {
  PassStandardVoid([&] { ToTolv(h)->SetSubWidgetCheckBoxValue(id, value); });
}

bool CTolvDialog::GetSubWidgetCheckBoxValue(_opaque_tolv_ref* h, uint16_t id) {
  return PassStandard([&] { return ToTolv(h)->GetSubWidgetCheckBoxValue(id); });
}

bool CTolvDialog::IsSubWidgetCheckBoxType(_opaque_tolv_ref* h, uint16_t id) {
  return PassStandard([&] { return ToTolv(h)->IsSubWidgetCheckBoxType(id); });
}

void CTolvDialog::EnableSubWidgetCheckBox(_opaque_tolv_ref* h, uint16_t id) {
  SwallowAllVoid([&] { ToTolv(h)->EnableSubWidgetCheckBox(id); });
}
void CTolvDialog::DisableSubWidgetCheckBox(_opaque_tolv_ref* h, uint16_t id) {
  SwallowAllVoid([&] { ToTolv(h)->DisableSubWidgetCheckBox(id); });
}
bool CTolvDialog::IsSubWidgetCheckBoxEnabled(_opaque_tolv_ref* h, uint16_t id) {
  return SwallowAll([&] { return ToTolv(h)->IsSubWidgetCheckBoxEnabled(id); });
}

// Later calls return at once after a success. The flag is set last, so a failed attempt leaves it
// false and the next call tries again. Unlike the wrappers above, a non-standard exception is
// turned into a logic_error here, because a neutral return would look like success.
void CTolvDialog::InitializeTolv() {
  if (gTolvIsInitialized) return;
  try {
    InitializeVro();
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    throw std::logic_error("Exception thrown at Tolv initialization.");
  }
  gTolvIsInitialized = true;
}

uint32_t CTolvDialog::Version() {
  return kTolvVersion;
}

// The dictionary and conversion functions use no wrapper, so whatever UUtilities throws reaches
// the caller, standard or not.
void CTolvDialog::PopulateDictionary(char const* data, unsigned long size) {
  UUtilities::PopulateDictionary(data, size);
}

void CTolvDialog::PopulateDictionary(std::list<std::string> const& lines) {
  UUtilities::PopulateDictionary(lines);
}

void CTolvDialog::PopulateDictionary(FSRef const* file) {
  // The check has to come before the pointer is dereferenced for the reference that UUtilities
  // takes.
  if (file == nullptr) throw std::logic_error("Invalid path to open ZString dictionary file from.");
  UUtilities::PopulateDictionary(*file);
}

std::string CTolvDialog::ZStringLookup(char const* literal) {
  return UUtilities::ZStringLookup(literal);
}

std::string CTolvDialog::ZStringLookupAndReplace(char const* literal,
                                                 std::list<std::string>& values) {
  return UUtilities::ZStringLookupAndReplace(literal, values);
}

std::string CTolvDialog::ZStringLookupAndReplaceByIndex(char const* literal, unsigned short index,
                                                        std::string& value) {
  return UUtilities::ZStringLookupAndReplaceByIndex(literal, index, value);
}

void CTolvDialog::ClearDictionary() {
  UUtilities::ClearDictionary();
}

// The conversion finishes before the output is assigned, so both arguments may be the same string.
void CTolvDialog::PlatformToUTF8(std::string const& in, std::string& out) {
  out = UUtilities::PlatformToUTF8(in);
}

void CTolvDialog::UTF8ToPlatform(std::string const& in, std::string& out) {
  out = UUtilities::UTF8ToPlatform(in);
}

void CTolvDialog::SetResourceFile(FSSpec spec) {
  fResourceFileSpec = spec;
}

// Copies out the last spec given to SetResourceFile, or an all-zero one if there was none. A null
// pointer is ignored.
void CTolvDialog::GetResourceFile(FSSpec* spec) {
  if (spec != nullptr) *spec = fResourceFileSpec;
}

// Rewrites the code in place: "en_US" becomes "en-us", and "en_US.UTF-8" is cut to the same five
// characters. Anything shorter than five characters is left as it was.
void CTolvDialog::ISOCodeFormatter(std::string& code) {
  SwallowAllVoid([&] {
    if (code.size() < kLocaleCodeLength) return;
    std::string formatted = code.substr(0, kLocaleCodeLength);
    // std::tolower needs a value in the range of unsigned char, and a plain char above 127 may be
    // negative, hence the inner cast.
    for (char& c : formatted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    formatted[kLocaleSeparatorIndex] = '-';
    // The work is done on a copy and assigned last, so a failure on the way leaves the caller's
    // string unchanged.
    code = formatted;
  });
}

// Gives a class a second name by registering its make function under the alias. Both checks come
// before the registration, so a refused alias leaves the table untouched. With replace set, an
// alias that already exists is registered again with the new function.
void CTolvDialog::AliasVroWidget(char const* existing, char const* alias, bool replace) {
  PassStandardVoid([&] {
    const std::string existingName = Name(existing);
    const std::string aliasName = Name(alias);
    if (UVroRegistrar::IsClassRegistered(aliasName) && !replace) {
      throw std::logic_error("There is already an entry for this alias. Alias failed.");
    }
    if (!UVroRegistrar::IsClassRegistered(existingName)) {
      throw std::logic_error(
          "The original widget you would like to alias could not be found. Alias failed.");
    }
    // The alias receives the function itself and not a link to the other name, so an alias can in
    // turn be aliased.
    UVroRegistrar::RegisterClass(aliasName, UVroRegistrar::GetMakeFunction(existingName));
  });
}

// Two names match when they share a make function, however they came to be registered, so a
// registered name with a non-null function also matches itself. An unregistered or null name gives
// false.
bool CTolvDialog::AreWidgetsAliasedTogether(char const* first, char const* second) {
  return SwallowAll([&] {
    const std::string a = Name(first);
    const std::string b = Name(second);
    if (!UVroRegistrar::IsClassRegistered(a) || !UVroRegistrar::IsClassRegistered(b)) {
      return false;
    }
    const VroMakeFunction makeA = UVroRegistrar::GetMakeFunction(a);
    // Without the null test, two classes that both lack a make function would count as aliases of
    // each other.
    return makeA != nullptr && makeA == UVroRegistrar::GetMakeFunction(b);
  });
}

void CTolvDialog::ResetWidgetAliases() {
  // Disposal must come first, or it would discard the classes just registered. Whatever
  // RegisterVroClasses does not register, aliases included, has to be added again afterwards.
  UVroRegistrar::DisposeClassTable();
  RegisterVroClasses();
}

}  // namespace velto::tolv
