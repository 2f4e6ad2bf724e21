/*
 * Pins down what CExpressionScope reports about the layout language: enumeration values, function
 * signatures, common layout parameters and the variables a scope holds. Small helpers flatten each
 * property list into a plain vector, so that a whole table, order included, is compared in one
 * step. The enumeration, function and parameter tables are also compared by address, since
 * repeated calls must return the same object. Variable lists are instead made on request from one
 * scope's current contents.
 */
#include "layout/expression/language_metadata.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velto::tolv;

using NamedValues = std::vector<std::pair<std::string, std::int32_t>>;

// Flattens an enumeration list to name and value pairs, checking on the way that each id equals
// its position. Name, type, enum name and value are dereferenced unchecked, so an enumeration
// entry must have all four.
NamedValues Values(const CVroVariablePropertyList& list) {
  NamedValues values;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CVroVariableProperty& item = *list.GetItemAt(i);
    EXPECT_EQ(item.GetId(), i);
    EXPECT_EQ(*item.GetDataType(), Vro::kLongDataType);
    EXPECT_EQ(*item.GetEnumName(), "");
    values.emplace_back(*item.GetName(), *item.GetValueAsLong());
  }
  return values;
}

TEST(LanguageMetadataEnums, EveryEnumerationListsItsValues) {
  struct Case {
    const char* name;
    // Points to the getter dedicated to this enumeration, so the lookup by name can be checked
    // against it.
    const CVroVariablePropertyList& (*direct)();
    NamedValues expected;
  };
  // A value is not its position: in "bool", "true" comes first with id 0 and value 1. Likewise the
  // alignment values start at 1, while those of placement and frame start at 0.
  const Case cases[] = {
      {"vertical",
       &CExpressionScope::GetEnumValueListForVertical,
       {{"align_fill", 1},
        {"align_center", 2},
        {"align_proportional", 3},
        {"align_top", 4},
        {"align_bottom", 5}}},
      {"placement",
       &CExpressionScope::GetEnumValueListForPlacement,
       {{"place_column", 0}, {"place_row", 1}, {"place_offscreen", 2}}},
      {"horizontal",
       &CExpressionScope::GetEnumValueListForHorizontal,
       {{"align_fill", 1},
        {"align_center", 2},
        {"align_proportional", 3},
        {"align_left", 4},
        {"align_right", 5}}},
      {"frame",
       &CExpressionScope::GetEnumValueListForFrame,
       {{"frame_none", 0}, {"frame_bevel", 1}, {"frame_rectangle", 2}}},
      {"bool", &CExpressionScope::GetEnumValueListForBool, {{"true", 1}, {"false", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CVroVariablePropertyList& byName = CExpressionScope::GetEnumValueList(c.name);
    EXPECT_EQ(&byName, &c.direct());  // one process-wide list
    EXPECT_EQ(Values(byName), c.expected);
  }
  EXPECT_STREQ(Vro::kEnumNameVertical, "vertical");
  EXPECT_STREQ(Vro::kEnumNamePlacement, "placement");
  EXPECT_STREQ(Vro::kEnumNameHorizontal, "horizontal");
  EXPECT_STREQ(Vro::kEnumNameFrame, "frame");
  EXPECT_STREQ(Vro::kEnumNameBool, "bool");
}

TEST(LanguageMetadataEnums, UnknownNamesThrow) {
  // The lookup needs the exact full name: different case, a trailing blank, a plural or the common
  // start of value names does not match.
  for (const char* name : {"Vertical", "BOOL", "", "vertical ", "align", "frames"}) {
    SCOPED_TRACE(name);
    try {
      CExpressionScope::GetEnumValueList(name);
      // Reached only when the call returns normally; without it a missing exception would let the
      // loop pass.
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Enum name not found.");
    }
  }
  // A null name is reported by the same exception type as an unknown one.
  EXPECT_THROW(CExpressionScope::GetEnumValueList(nullptr), std::invalid_argument);
}

// One parameter reduced to what callers must respect. In the tables below, required and repeated
// are never both set: {true, false} is one mandatory argument, {false, true} an optional tail of
// further ones.
struct Signature {
  Vro::DataType type;
  bool required;
  bool repeated;
  bool operator==(const Signature&) const = default;
};

// Reduces a function's parameter list to signatures and checks that parameters are anonymous, with
// empty names and enum names, so that position alone identifies them.
std::vector<Signature> Parameters(const CVroFunctionProperty& function) {
  std::vector<Signature> signature;
  const CVroVariablePropertyList* list = function.GetParameterList();
  // A function without a list yields an empty signature, the same result as one with an empty
  // list.
  if (list == nullptr) return signature;
  for (int i = 0; i < list->GetSize(); ++i) {
    const CVroVariableProperty& p = *list->GetItemAt(i);
    EXPECT_EQ(p.GetId(), i);
    EXPECT_EQ(*p.GetName(), "");
    EXPECT_EQ(*p.GetEnumName(), "");
    // The placeholder value sits in the getter that fits the type: an empty string for strings, 0
    // for numbers and also for references.
    if (*p.GetDataType() == Vro::kStringDataType) {
      EXPECT_EQ(*p.GetValueAsString(), "");
    } else {
      EXPECT_EQ(*p.GetValueAsLong(), 0);
    }
    signature.push_back({*p.GetDataType(), *p.GetRequiredFlag(), *p.GetRepeatedFlag()});
  }
  return signature;
}

TEST(LanguageMetadataFunctions, ListHoldsTheSevenSignaturesInOrder) {
  // With these shorthands {N, N, Nmore, R, Rmore} reads as at least two numbers, then at least one
  // reference. A repeated group may thus stand in the middle, not just at the end.
  constexpr Signature N{Vro::kLongDataType, true, false};
  constexpr Signature Nmore{Vro::kLongDataType, false, true};
  constexpr Signature R{Vro::kReferenceDataType, true, false};
  constexpr Signature Rmore{Vro::kReferenceDataType, false, true};
  constexpr Signature S{Vro::kStringDataType, true, false};
  struct Case {
    const char* name;
    const CVroFunctionProperty& (*direct)();
    Vro::DataType result;
    bool procedure;
    std::vector<Signature> parameters;
  };
  // Row order is part of the check, because each row is compared with the list item at the same
  // index. The functions that return no value, align_centers, step and eval, are the ones flagged
  // as procedures.
  const Case cases[] = {
      {"align_centers",
       &CExpressionScope::GetFunctionPropertyForAlignCenters,
       Vro::kNoDataType,
       true,
       {N, N, Nmore, R, Rmore}},
      {"dim", &CExpressionScope::GetFunctionPropertyForDim, Vro::kLongDataType, false, {N, N}},
      {"in", &CExpressionScope::GetFunctionPropertyForIn, Vro::kLongDataType, false, {N, N, Nmore}},
      {"max",
       &CExpressionScope::GetFunctionPropertyForMax,
       Vro::kLongDataType,
       false,
       {N, N, Nmore}},
      {"min",
       &CExpressionScope::GetFunctionPropertyForMin,
       Vro::kLongDataType,
       false,
       {N, N, Nmore}},
      {"step",
       &CExpressionScope::GetFunctionPropertyForStep,
       Vro::kNoDataType,
       true,
       {N, N, R, Rmore}},
      {"eval", &CExpressionScope::GetFunctionPropertyForEval, Vro::kNoDataType, true, {S}},
  };
  const CVroFunctionPropertyList& list = CExpressionScope::GetFunctionPropertyList();
  EXPECT_EQ(&list, &CExpressionScope::GetFunctionPropertyList());
  // A fatal check, since the loop below reads items 0 to 6 and a shorter list would be indexed
  // past its end.
  ASSERT_EQ(list.GetSize(), 7);
  for (int i = 0; i < 7; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const CVroFunctionProperty& item = *list.GetItemAt(i);
    const CVroFunctionProperty& direct = c.direct();
    EXPECT_EQ(&direct, &c.direct());
    // The listed item and the one from the dedicated getter are checked separately, as nothing
    // here requires them to be the same object.
    for (const CVroFunctionProperty* f : {&item, &direct}) {
      EXPECT_EQ(*f->GetName(), c.name);
      EXPECT_EQ(*f->GetDataType(), c.result);
      EXPECT_EQ(*f->GetEnumName(), "");
      EXPECT_EQ(*f->GetProcedureFlag(), c.procedure);
      EXPECT_EQ(Parameters(*f), c.parameters);
    }
    // Only the listed item's id is tied to its position; the direct one's is left open.
    EXPECT_EQ(item.GetId(), i);
  }
  // Names outside the seven give null, so callers of FindByName must test the result.
  EXPECT_EQ(list.FindByName("set_number"), nullptr);
  EXPECT_EQ(list.FindByName("set_string"), nullptr);
}

// Flattens a parameter list to pairs of parameter name and enum name.
std::vector<std::pair<std::string, std::string>> NamesAndEnums(
    const CVroVariablePropertyList& list) {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CVroVariableProperty& p = *list.GetItemAt(i);
    EXPECT_EQ(p.GetId(), i);
    EXPECT_EQ(*p.GetDataType(), Vro::kLongDataType);
    // Null here means that the attribute is not given, which differs from a value of 0 or a flag
    // of false. These entries describe names and types only.
    EXPECT_EQ(p.GetValueAsLong(), nullptr);
    EXPECT_EQ(p.GetRequiredFlag(), nullptr);
    EXPECT_EQ(p.GetRepeatedFlag(), nullptr);
    out.emplace_back(*p.GetName(), *p.GetEnumName());
  }
  return out;
}

TEST(LanguageMetadataParameters, ItemAndContainerListsNameTheLayoutParameters) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // The second name is the enumeration that supplies the values, empty for plain numbers. It need
  // not equal the parameter's own name: child_horizontal takes its values from "horizontal".
  const Pairs items = {{"horizontal", "horizontal"},
                       {"vertical", "vertical"},
                       {"outset", ""},
                       {"top_outset", ""},
                       {"left_outset", ""},
                       {"bottom_outset", ""},
                       {"right_outset", ""},
                       {"height", ""},
                       {"width", ""},
                       {"inset", ""},
                       {"top_inset", ""}};
  // Containers accept all eleven item parameters and add placement, the child alignments, the
  // margins and spacing, for 22 in total.
  const Pairs containers = {{"placement", "placement"},
                            {"horizontal", "horizontal"},
                            {"vertical", "vertical"},
                            {"child_horizontal", "horizontal"},
                            {"child_vertical", "vertical"},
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
                            {"top_inset", ""}};
  EXPECT_EQ(NamesAndEnums(CExpressionScope::GetCommonParameterPropertyList(false)), items);
  EXPECT_EQ(NamesAndEnums(CExpressionScope::GetCommonParameterPropertyList(true)), containers);
  EXPECT_EQ(&CExpressionScope::GetCommonParameterPropertyList(true),
            &CExpressionScope::GetCommonParameterPropertyList(true));
}

// The type follows from both fields together. A defined number with no text or empty text is a
// number; with non-empty text it has no single type. An undefined number is a string if the text
// pointer is set, even to an empty string, and has no type if it is null.
TEST(LanguageMetadataVariables, DataTypeOfAVariableRecord) {
  // A separate empty buffer, so the cases cover empty text that is not sNullString itself.
  char empty[] = "";
  char text[] = "abc";
  struct Case {
    const char* name;
    std::int32_t number;
    char* text;
    Vro::DataType expected;
  };
  const Case cases[] = {
      {"number", 5, sNullString, Vro::kLongDataType},
      {"number without text", 5, nullptr, Vro::kLongDataType},
      {"number with an empty copy", 5, empty, Vro::kLongDataType},
      {"code with its text", 0x61626364, text, Vro::kNoDataType},
      {"text", kUndefinedLong, text, Vro::kStringDataType},
      {"empty text", kUndefinedLong, empty, Vro::kStringDataType},
      {"undefined number", kUndefinedLong, sNullString, Vro::kStringDataType},
      {"nothing at all", kUndefinedLong, nullptr, Vro::kNoDataType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variable v;
    v.number = c.number;
    v.text = c.text;
    EXPECT_EQ(CExpressionScope::GetVariableDataType(v), c.expected);
  }
}

// A comparable copy of one listed variable. The optionals keep "no value" apart from 0 and from an
// empty string, which the expectations for q and u depend on.
struct Listed {
  std::string name;
  Vro::DataType type;
  std::optional<std::int32_t> number;
  std::optional<std::string> text;
  bool operator==(const Listed&) const = default;
};

// Copies a scope's listing into plain values. Only the getter matching the reported type is read,
// so a variable without a type leaves both optionals empty.
std::vector<Listed> Listing(const CExpressionScope& scope) {
  // The local list stays alive for the whole loop, because its items are reached through pointers.
  const CVroVariablePropertyList list = scope.MakeVariableList();
  std::vector<Listed> out;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CVroVariableProperty& p = *list.GetItemAt(i);
    Listed l{*p.GetName(), *p.GetDataType(), std::nullopt, std::nullopt};
    if (l.type == Vro::kLongDataType && p.GetValueAsLong()) l.number = *p.GetValueAsLong();
    if (l.type == Vro::kStringDataType && p.GetValueAsString()) l.text = *p.GetValueAsString();
    out.push_back(l);
  }
  return out;
}

TEST(LanguageMetadataVariables, ListingShowsEachKindOfVariable) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  scope.SetVariable("x", 5);
  scope.SetVariable("s", "abc");
  // The quoted code q is listed without a type. Adding 1 to the unknown name nowhere still counts
  // as success and leaves u listed as an empty string.
  ASSERT_TRUE(scope.EvaluateStatements("q = 'abcd'; u = nowhere + 1;"));
  // Buckets: q 52, s 54, u 56, x 59.
  const std::vector<Listed> expected = {
      {"q", Vro::kNoDataType, std::nullopt, std::nullopt},
      {"s", Vro::kStringDataType, std::nullopt, "abc"},
      {"u", Vro::kStringDataType, std::nullopt, ""},
      {"x", Vro::kLongDataType, 5, std::nullopt},
  };
  EXPECT_EQ(Listing(scope), expected);
}

// Listing order comes from the hash buckets, not from the order of setting: 59, 62, 71. Within
// bucket 59, baa was set after x and comes first. A change to the hash or the bucket count would
// change the expected names.
TEST(LanguageMetadataVariables, ListingFollowsBucketsThenNewestFirst) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  scope.SetVariable("width", 1);   // bucket 71
  scope.SetVariable("x", 2);       // bucket 59
  scope.SetVariable("margin", 3);  // bucket 62
  scope.SetVariable("baa", 4);     // bucket 59, after x
  std::vector<std::string> names;
  for (const Listed& l : Listing(scope)) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"baa", "x", "margin", "width"}));
  const CVroVariablePropertyList list = scope.MakeVariableList();
  // Ids number the finished listing, so baa gets 0 and width 3 although width was set first.
  for (int i = 0; i < list.GetSize(); ++i) EXPECT_EQ(list.GetItemAt(i)->GetId(), i);
}

// The first constructor argument links child to parent. The listing covers a scope's own variables
// only, so gSpace stays out until the caller lists the parent itself.
TEST(LanguageMetadataVariables, ListingLeavesOutTheParentsVariables) {
  CExpressionScope parent(nullptr, nullptr, nullptr, nullptr);
  parent.SetVariable("gSpace", 8);
  CExpressionScope child(&parent, nullptr, nullptr, nullptr);
  EXPECT_TRUE(Listing(child).empty());
  EXPECT_TRUE(Listing(CExpressionScope(nullptr, nullptr, nullptr, nullptr)).empty());
  // Setting a variable on the child adds that one entry and still brings in nothing from the
  // parent.
  child.SetVariable("own", 1);
  EXPECT_EQ(Listing(child), (std::vector<Listed>{{"own", Vro::kLongDataType, 1, std::nullopt}}));
}

}  // namespace
