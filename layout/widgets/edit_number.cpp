/*
 * Turns a number field's layout options into settings, a set value into the text shown, and the
 * field's text back into a value. Calculate stores format, precision, limits and affixes for the
 * later calls. SetValue keeps the raw text, its display and the whole field text, and GetValue
 * compares the field with them to tell an untouched field from an edited one. The control itself
 * is read and written through the base edit text.
 */
#include "layout/widgets/edit_number.h"

#include <climits>
#include <cstring>
#include <memory>

#include "layout/dialog/tolv_dialog.h"
#include "layout/expression/vro_values.h"
#include "layout/text/error_dialog.h"
#include "layout/text/uutilities.h"
#include "layout/view/scope_helpers.h"
#include "layout/widgets/number_format.h"
#include "layout/widgets/number_format_convert.h"
#include "layout/widgets/number_format_text.h"

namespace velto::tolv {

namespace {

constexpr char kNotANumberMessage[] =
    "$$$/velto/tolv/error/not_num=Bad Value!  Numeric values only in this field.";
constexpr int32_t kDefaultPrecision = 1;

char kEmpty[] = "";

// The decimals of a decimal text: the characters after the mark that made it one.
int32_t DecimalsAfter(const std::string& text, std::size_t position) {
  // With "12.345" and position 2 this gives 6 - 2 - 1 = 3. The test keeps the unsigned subtraction
  // from wrapping when position lies at or past the end.
  std::size_t count = position < text.size() ? text.size() - position - 1 : 0;
  return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}

// A UTF-8 sequence's length from its lead byte, so that skipping the marker after '^' never
// leaves half a character behind.
std::size_t SequenceLength(const std::string& text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

void StoreCopy(CDescriptor& data, const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  data.set(kGetValueStringKey, copy);
}

}  // namespace

CVroBox* CVroEditNumber::Make() {
  return new CVroEditNumber;
}

void CVroEditNumber::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroEditText::Calculate(params, own);
  ReadLimit(params, own, "min_value", fLimits.hasMinimum, fLimits.minimum, fLimits.minimumText);
  ReadLimit(params, own, "max_value", fLimits.hasMaximum, fLimits.maximum, fLimits.maximumText);

  ScopeCopyInt(own, params, "precision");
  int32_t precision = kUndefinedLong;
  fPrecision = params->GetVariable("precision", &precision) && precision >= 0 ? precision
                                                                              : kDefaultPrecision;

  ScopeCopyString(own, params, "format");
  fFormat = ScopeString(params, "format", kEmpty);
  fApex = IsApexFormat(fFormat);
  // Without a format the field uses whole numbers and drops the precision just read, so a layout
  // that gives only a precision of 3 ends with 0.
  if (fFormat.empty()) {
    fFormat = kNumberFormatWhole;
    fPrecision = 0;
  }

  ScopeCopyString(own, params, "format_addin");
  fFormatAddin = ScopeString(params, "format_addin", kEmpty);
  SplitFormatAddin();
}

void CVroEditNumber::ReadLimit(const CExpressionScope* params, CExpressionScope* own,
                               const char* name, bool& has, double& limit, std::string& text) {
  ScopeCopyString(own, params, name);
  text = ScopeString(params, name, kEmpty);
  // Layouts write limits as texts ('1/3'); a plain number is taken as its text.
  int32_t number = kUndefinedLong;
  if (text.empty() && params->GetVariable(name, &number) && number != kUndefinedLong)
    text = std::to_string(number);
  if (text.empty()) return;
  std::string type;
  std::size_t position = 0;
  Format::findFormatTypeFromString(text, type, position);
  // A fraction has to be divided out: '1/3' gives a limit near 0.333, while text keeps the written
  // form for the message.
  limit = type == kNumberFormatFraction ? Fraction::fractionStringToDecimalNum(text)
                                        : NumberFromText(text);
  has = true;
}

void CVroEditNumber::SplitFormatAddin() {
  fPrefix.clear();
  fSuffix.clear();
  if (fFormatAddin.empty()) return;
  std::string localized = UUtilities::ZStringLookup(fFormatAddin.c_str());
  std::size_t mark = localized.find('^');
  if (mark == std::string::npos) return;
  fPrefix = localized.substr(0, mark);
  std::size_t after = mark + 1;
  // For "^0 px" mark is 0, the 0 after it is skipped, and the suffix becomes " px". If '^' ends
  // the text, after equals its size and substr gives an empty suffix.
  if (after < localized.size()) after += SequenceLength(localized, after);
  fSuffix = localized.substr(after);
}

void CVroEditNumber::SetValue(CDescriptor& data) {
  if (fControl == nullptr) return;
  const char* value = data.get_str(kSetValueKey);
  std::string text = value != nullptr ? value : "";
  fLastSetText = text;
  if (text.empty()) {
    fCurrentType = fFormat;
    fCurrentPrecision = fPrecision;
    // A display kept from an earlier value would make a later, equal typed text report "".
    fLastDisplay.clear();
    fLastFieldText.clear();
    WriteFieldText("");
    return;
  }
  std::size_t position = 0;
  Format::findFormatTypeFromString(text, fCurrentType, position);
  // The value's own decimals, 2 for "2.50", are the least that GetValue later asks Formatter for;
  // other notations leave the former count.
  if (fCurrentType == kNumberFormatDecimal) fCurrentPrecision = DecimalsAfter(text, position);

  fOverflow = false;
  std::string shown =
      Formatter(text, fCurrentType, fFormat, fCurrentPrecision, fPrecision, fApex, &fOverflow);
  fLastDisplay = shown;
  // An overflow display stands without affixes. Otherwise prefix "$" and display "5" make "$5",
  // while fLastDisplay holds just "5".
  fLastFieldText = fOverflow ? shown : fPrefix + shown + fSuffix;
  WriteFieldText(fLastFieldText);
}

void CVroEditNumber::GetValue(CDescriptor& data, bool honourCheckBox) {
  if (honourCheckBox && fCheckBoxAware && fSubCheckBox != nullptr && !GetSubWidgetCheckBoxValue())
    return;
  if (fControl == nullptr || fLocked) return;
  const std::string typed = ReadFieldText();
  if (typed.empty()) return;

  std::string text = typed;
  // Affixes go first, since one such as " px" holds a blank and would no longer be found once the
  // blanks are gone.
  removeAffixes(text);
  removeWhiteSpace(text);
  adjustForLocale(text);
  // Only the affixes or blanks left: as empty as a field without text.
  if (text.empty()) return;
  // An overflow display such as ">1024 sec" loses its blank in the clean-up, so the field's
  // whole text counts too.
  const bool unchanged = text == fLastDisplay || typed == fLastFieldText;
  // An untouched overflow display may hold letters, so only edited text is tested.
  if (!unchanged && checkNonNumeric(text)) {
    ShowMessageAlert(CTolvDialog::ZStringLookup(kNotANumberMessage));
    return;
  }

  std::string type;
  std::size_t position = 0;
  Format::findFormatTypeFromString(text, type, position);
  int32_t decimals = 0;
  if (type == kNumberFormatDecimal) {
    decimals = DecimalsAfter(text, position);
    // Typing "1.25" when the count is 1 raises it to 2, so that Formatter is asked for every
    // decimal typed. The raised count and the type set below stay in the field for later calls.
    if (decimals > fCurrentPrecision) fCurrentPrecision = decimals;
    if (fCurrentType == kNumberFormatWhole) fCurrentType = kNumberFormatDecimal;
  }
  // With no value set there is no notation to return to, so the typed one is used.
  if (fLastSetText.empty()) fCurrentType = type;

  if (unchanged) {
    StoreCopy(data, fLastSetText);
    return;
  }
  if (!fApex) checkMinMax(text, type);
  // checkMinMax may have put a limit in place of the text: a typed "1/2" can become "1.000000", no
  // longer a fraction, so the type is detected anew.
  Format::findFormatTypeFromString(text, type, position);
  StoreCopy(data,
            Formatter(text, type, fCurrentType, decimals, fCurrentPrecision, fApex, &fOverflow));
}

void CVroEditNumber::removeAffixes(std::string& text) const {
  RemoveAffixes(text, fPrefix, fSuffix);
}

void CVroEditNumber::adjustForLocale(std::string& text) {
  ReplaceDecimalSeparator(text, EnvironmentDecimalSeparator());
}

bool CVroEditNumber::checkNonNumeric(std::string text) {
  return IsNonNumericText(text);
}

void CVroEditNumber::checkMinMax(std::string& text, std::string type) {
  auto violation = CheckNumberRange(text, type, fLimits);
  if (!violation) return;
  ShowMessageAlert(violation->message);
  text = violation->closest;
}

std::string CVroEditNumber::ReadFieldText() {
  CDescriptor field;
  // False, because GetValue has already consulted the check box. The base class must be named: the
  // override would call back here without end.
  CVroEditText::GetValue(field, false);
  std::unique_ptr<char[]> text(field.get_str(kGetValueStringKey));
  return text != nullptr ? std::string(text.get()) : std::string();
}

void CVroEditNumber::WriteFieldText(const std::string& text) {
  CDescriptor field;
  field.set(kSetValueKey, text.c_str());
  CVroEditText::SetValue(field);
}

}  // namespace velto::tolv
