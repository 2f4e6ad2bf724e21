// The number field ("edit_number"): an edit text that shows the value a client sets in the
// field's own notation ("format": whole, decimal, fraction, ratio or an APEX display) with an
// optional localized text around it ("format_addin", the number's place marked "^0"), and hands
// what the user typed back in the notation of the value last set, checked against
// "min_value" and "max_value".
//
// A field the user left as it was reports exactly the text last set, even when its display
// rounded it (set 1/3, shown 0.33, read back 1/3).
#pragma once

#include <cstdint>
#include <string>

#include "layout/widgets/edit_number_cleanup.h"
#include "layout/widgets/vro_edit_text.h"

namespace velto::tolv {

class CVroEditNumber : public CVroEditText {
 public:
  static CVroBox* Make();

  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  // "__tolv_set_value": the C string of the value (UTF-8); empty clears the field.
  void SetValue(CDescriptor& data) override;
  // "__tolv_get_value_string": a new character array the caller frees with delete[]; nothing
  // for an empty field, a locked one, or a text that is no number.
  void GetValue(CDescriptor& data, bool honourCheckBox) override;

  // The clean-up of a typed text before it is read.
  void removeAffixes(std::string& text) const;
  static void adjustForLocale(std::string& text);
  static bool checkNonNumeric(std::string text);
  // A number beyond the limits is told to the user and replaced by the nearer limit.
  void checkMinMax(std::string& text, std::string type);

  const std::string& GetFormat() const { return fFormat; }
  int32_t GetPrecision() const { return fPrecision; }
  const std::string& GetPrefix() const { return fPrefix; }
  const std::string& GetSuffix() const { return fSuffix; }

 private:
  void ReadLimit(const CExpressionScope* params, CExpressionScope* own, const char* name, bool& has,
                 double& limit, std::string& text);
  void SplitFormatAddin();
  // The field's text as the edit text reads it; "" when it reads none.
  std::string ReadFieldText();
  void WriteFieldText(const std::string& text);

  std::string fFormat = "whole";
  std::string fCurrentType;
  NumberLimits fLimits;
  int32_t fPrecision = 0;
  int32_t fCurrentPrecision = 0;
  std::string fFormatAddin;
  std::string fPrefix;
  std::string fSuffix;
  bool fApex = false;
  bool fOverflow = false;
  std::string fLastDisplay;
  // The whole text last put into the field, affixes included.
  std::string fLastFieldText;
  std::string fLastSetText;
};

}  // namespace velto::tolv
