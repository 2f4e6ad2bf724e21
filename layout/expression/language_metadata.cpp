/*
 * Builds the tables by which the layout language describes itself, and lists the variables a scope
 * holds. Constant rows of names, values and parameter kinds pass through the small Make helpers
 * into property lists, and the static getters return references to those shared lists. A layout
 * parameter refers to its enumeration by name, and GetEnumValueList turns such a name back into
 * the list of values. MakeVariableList stands apart: it reads the live records of one scope and
 * returns a new list by value on each call.
 */
#include "layout/expression/language_metadata.h"

#include <cstring>
#include <stdexcept>

namespace velto::tolv {

namespace Vro {
char const* const kEnumNameVertical = "vertical";
char const* const kEnumNamePlacement = "placement";
char const* const kEnumNameHorizontal = "horizontal";
char const* const kEnumNameFrame = "frame";
char const* const kEnumNameBool = "bool";
}  // namespace Vro

// Every list below is built on first use by a function-local static: the build runs once even
// when two threads arrive together, a build that throws is tried again on the next call, and
// the list is destroyed at process exit.
namespace {

struct NamedValue {
  const char* name;
  std::int32_t value;
};

// N is deduced from the table, so adding a row needs no count to be changed elsewhere. Items keep
// the order of the rows.
template <std::size_t N>
CVroVariablePropertyList MakeEnumeration(const NamedValue (&values)[N]) {
  std::vector<CVroVariableProperty> items;
  for (const NamedValue& v : values) items.emplace_back(v.name, Vro::kLongDataType, "", v.value);
  return CVroVariablePropertyList(items.data(), static_cast<int>(items.size()));
}

// One parameter of an intrinsic: unnamed, with the neutral default of its type.
CVroVariableProperty Parameter(Vro::DataType type, bool required, bool repeated) {
  // Only a string gets a text as its default; numbers and references both fall through to the
  // default 0.
  if (type == Vro::kStringDataType) {
    return CVroVariableProperty(nullptr, type, "", "", required, repeated);
  }
  return CVroVariableProperty(nullptr, type, "", 0, required, repeated);
}

// The two flags together describe variable argument lists: required and not repeated is exactly
// one argument, while repeated and not required is zero or more further ones. Two required numbers
// followed by kMoreNumbers therefore read as "two or more numbers".
struct ParameterSpec {
  Vro::DataType type;
  bool required;
  bool repeated;
};

constexpr Vro::DataType kNumber = Vro::kLongDataType;
constexpr Vro::DataType kReference = Vro::kReferenceDataType;
constexpr ParameterSpec kRequiredNumber = {kNumber, true, false};
constexpr ParameterSpec kMoreNumbers = {kNumber, false, true};
constexpr ParameterSpec kRequiredReference = {kReference, true, false};
constexpr ParameterSpec kMoreReferences = {kReference, false, true};

// The specs are added in argument order. Callers pair a procedure with kNoDataType and a function
// with kNumber or kLongDataType, which are the same type.
CVroFunctionProperty MakeFunction(const char* name, Vro::DataType result, bool procedure,
                                  std::initializer_list<ParameterSpec> parameters) {
  CVroVariablePropertyList list;
  for (const ParameterSpec& p : parameters) list.AddItem(Parameter(p.type, p.required, p.repeated));
  return CVroFunctionProperty(name, result, "", procedure, list);
}

// A number from two numbers or more.
CVroFunctionProperty MakeFunctionOfNumbers(const char* name) {
  return MakeFunction(name, kNumber, false, {kRequiredNumber, kRequiredNumber, kMoreNumbers});
}

// enumName is the key that GetEnumValueList matches, so it must be one of the kEnumName constants
// when the parameter takes named values.
struct ParameterName {
  const char* name;
  const char* enumName;
};

template <std::size_t N>
CVroVariablePropertyList MakeParameterList(const ParameterName (&names)[N]) {
  std::vector<CVroVariableProperty> items;
  for (const ParameterName& p : names) items.emplace_back(p.name, Vro::kLongDataType, p.enumName);
  return CVroVariablePropertyList(items.data(), static_cast<int>(items.size()));
}

// Values 1 to 3 carry the same names here as in kHorizontalValues, but 4 and 5 depend on the axis:
// 4 is align_top here and align_left there. A number can be turned back into a name only when its
// enumeration is known.
constexpr NamedValue kVerticalValues[] = {{"align_fill", 1},
                                          {"align_center", 2},
                                          {"align_proportional", 3},
                                          {"align_top", 4},
                                          {"align_bottom", 5}};
constexpr NamedValue kPlacementValues[] = {
    {"place_column", 0}, {"place_row", 1}, {"place_offscreen", 2}};
constexpr NamedValue kHorizontalValues[] = {{"align_fill", 1},
                                            {"align_center", 2},
                                            {"align_proportional", 3},
                                            {"align_left", 4},
                                            {"align_right", 5}};
constexpr NamedValue kFrameValues[] = {
    {"frame_none", 0}, {"frame_bevel", 1}, {"frame_rectangle", 2}};
// Rows are listed as written, not by value, so true (1) comes before false (0).
constexpr NamedValue kBoolValues[] = {{"true", 1}, {"false", 0}};

// One list per table, built on first use.
template <const auto& kValues>
const CVroVariablePropertyList& Enumeration() {
  // The template argument is the table itself, not its type. The vertical and horizontal tables
  // are both arrays of five NamedValue, yet each gets its own instantiation and so its own static
  // list.
  static const CVroVariablePropertyList list = MakeEnumeration(kValues);
  return list;
}

}  // namespace

const CVroVariablePropertyList& CExpressionScope::GetEnumValueListForVertical() {
  return Enumeration<kVerticalValues>();
}

const CVroVariablePropertyList& CExpressionScope::GetEnumValueListForPlacement() {
  return Enumeration<kPlacementValues>();
}

const CVroVariablePropertyList& CExpressionScope::GetEnumValueListForHorizontal() {
  return Enumeration<kHorizontalValues>();
}

const CVroVariablePropertyList& CExpressionScope::GetEnumValueListForFrame() {
  return Enumeration<kFrameValues>();
}

const CVroVariablePropertyList& CExpressionScope::GetEnumValueListForBool() {
  return Enumeration<kBoolValues>();
}

// The match is exact and case-sensitive. A null or unknown name throws std::invalid_argument
// rather than giving an empty list, so a caller must not pass a name it has not checked unless it
// handles the exception.
const CVroVariablePropertyList& CExpressionScope::GetEnumValueList(char const* name) {
  struct Entry {
    const char* name;
    // Holding a getter instead of a list means that a lookup builds only the enumeration asked
    // for.
    const CVroVariablePropertyList& (*list)();
  };
  static const Entry kEnumerations[] = {
      {Vro::kEnumNameBool, &GetEnumValueListForBool},
      {Vro::kEnumNameFrame, &GetEnumValueListForFrame},
      {Vro::kEnumNameHorizontal, &GetEnumValueListForHorizontal},
      {Vro::kEnumNamePlacement, &GetEnumValueListForPlacement},
      {Vro::kEnumNameVertical, &GetEnumValueListForVertical},
  };
  if (name != nullptr) {
    for (const Entry& e : kEnumerations) {
      if (std::strcmp(name, e.name) == 0) return e.list();
    }
  }
  throw std::invalid_argument("Enum name not found.");
}

// The repeated numbers are not last here: two or more numbers are followed by one or more
// references. Whoever reads this signature must take the change of type, not the end of the list,
// as the end of the repeated run.
const CVroFunctionProperty& CExpressionScope::GetFunctionPropertyForAlignCenters() {
  static const CVroFunctionProperty function = MakeFunction(
      Vro::kFunctionAlignCentersString, Vro::kNoDataType, true,
      {kRequiredNumber, kRequiredNumber, kMoreNumbers, kRequiredReference, kMoreReferences});
  return function;
}

const CVroFunctionProperty& CExpressionScope::GetFunctionPropertyForDim() {
  static const CVroFunctionProperty function = MakeFunction(
      Vro::kFunctionDimString, Vro::kLongDataType, false, {kRequiredNumber, kRequiredNumber});
  return function;
}

const CVroFunctionProperty& CExpressionScope::GetFunctionPropertyForIn() {
  static const CVroFunctionProperty function = MakeFunctionOfNumbers(Vro::kFunctionInString);
  return function;
}

const CVroFunctionProperty& CExpressionScope::GetFunctionPropertyForMax() {
  static const CVroFunctionProperty function = MakeFunctionOfNumbers(Vro::kFunctionMaxString);
  return function;
}

const CVroFunctionProperty& CExpressionScope::GetFunctionPropertyForMin() {
  static const CVroFunctionProperty function = MakeFunctionOfNumbers(Vro::kFunctionMinString);
  return function;
}

// Unlike align_centers this has no repeated number: exactly two numbers, then one or more
// references.
const CVroFunctionProperty& CExpressionScope::GetFunctionPropertyForStep() {
  static const CVroFunctionProperty function =
      MakeFunction(Vro::kFunctionStepString, Vro::kNoDataType, true,
                   {kRequiredNumber, kRequiredNumber, kRequiredReference, kMoreReferences});
  return function;
}

const CVroFunctionProperty& CExpressionScope::GetFunctionPropertyForEval() {
  static const CVroFunctionProperty function = MakeFunction(
      Vro::kFunctionEvalString, Vro::kNoDataType, true, {{Vro::kStringDataType, true, false}});
  return function;
}

// The array copies the properties out of the single getters, whose own statics are built during
// this initialisation. None of those getters may call back into this function, since re-entering a
// static's initialiser is undefined. A new intrinsic appears to clients only once it is added to
// this array.
const CVroFunctionPropertyList& CExpressionScope::GetFunctionPropertyList() {
  static const CVroFunctionPropertyList list = [] {
    const CVroFunctionProperty functions[] = {
        GetFunctionPropertyForAlignCenters(), GetFunctionPropertyForDim(),
        GetFunctionPropertyForIn(),           GetFunctionPropertyForMax(),
        GetFunctionPropertyForMin(),          GetFunctionPropertyForStep(),
        GetFunctionPropertyForEval(),
    };
    return CVroFunctionPropertyList(functions, static_cast<int>(std::size(functions)));
  }();
  return list;
}

// Both lists are built on the first call, whichever flag it passes. The container list repeats all
// eleven names of the item list and adds eleven of its own, so a parameter meant for every view
// has to be entered in both.
const CVroVariablePropertyList& CExpressionScope::GetCommonParameterPropertyList(
    bool forContainers) {
  static const CVroVariablePropertyList items = MakeParameterList({
      {"horizontal", Vro::kEnumNameHorizontal},
      {"vertical", Vro::kEnumNameVertical},
      {"outset", ""},
      {"top_outset", ""},
      {"left_outset", ""},
      {"bottom_outset", ""},
      {"right_outset", ""},
      {"height", ""},
      {"width", ""},
      {"inset", ""},
      {"top_inset", ""},
  });
  static const CVroVariablePropertyList containers = MakeParameterList({
      {"placement", Vro::kEnumNamePlacement},
      {"horizontal", Vro::kEnumNameHorizontal},
      {"vertical", Vro::kEnumNameVertical},
      {"child_horizontal", Vro::kEnumNameHorizontal},
      {"child_vertical", Vro::kEnumNameVertical},
      {"margin", ""},
      {"margin_height", ""},
      {"margin_width", ""},
      {"margin_top", ""},
      {"margin_left", ""},
      {"margin_bottom", ""},
      {"margin_right", ""},
      {"outset", ""},
      {"top_outset", ""},
      {"left_outset", ""},
      {"bottom_outset", ""},
      {"right_outset", ""},
      {"height", ""},
      {"width", ""},
      {"spacing", ""},
      {"inset", ""},
      {"top_inset", ""},
  });
  return forContainers ? containers : items;
}

// Number 5 with no text is a long; number 5 with text "a" has no single type and gives
// kNoDataType. With the number at kUndefinedLong, a non-null text is a string even when empty, and
// a null text gives kNoDataType.
Vro::DataType CExpressionScope::GetVariableDataType(Variable const& variable) {
  if (variable.number != kUndefinedLong) {
    const bool noText = variable.text == nullptr || variable.text[0] == '\0';
    return noText ? Vro::kLongDataType : Vro::kNoDataType;
  }
  return variable.text != nullptr ? Vro::kStringDataType : Vro::kNoDataType;
}

// Lists this scope only, without the names visible through its parents. The order is by bucket and
// newest first within a bucket, so it is neither alphabetical nor the order of assignment.
CVroVariablePropertyList CExpressionScope::MakeVariableList() const {
  CVroVariablePropertyList list;
  if (!HasVariables()) return list;
  for (int bucket = 0; bucket < kBucketCount; ++bucket) {
    for (Variable const* v = GetBucket(bucket); v != nullptr; v = v->next) {
      switch (GetVariableDataType(*v)) {
        case Vro::kLongDataType:
          list.AddItem(v->name, Vro::kLongDataType, "", v->number);
          break;
        case Vro::kStringDataType:
          list.AddItem(v->name, Vro::kStringDataType, "", static_cast<const char*>(v->text));
          break;
        default:
          // A record holding both a number and a text, or neither, is still listed by name, but
          // without a value.
          list.AddItem(v->name, Vro::kNoDataType, "");
          break;
      }
    }
  }
  return list;
}

}  // namespace velto::tolv
