/*
 * Checks the records that describe variables, functions and view types, and the lists that hold
 * them. An attribute that was not given reads as a null pointer, apart from the id, which is -1,
 * and the enum name, which is empty. A variable's data type decides which kind of value may be set
 * and read, so many tests set a type just before reading. Lists store their own copies and number
 * them by position, and these ids are what stepping from one item to the next relies on. The
 * copying tests change or empty the source afterwards to show that nothing is shared.
 */
#include "layout/expression/property_registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace velto::tolv;

// Walks the list with the iteration calls, while Names goes by index, so a test that uses both
// also checks that the two orders agree.
std::vector<int> Ids(const CVroVariablePropertyList& list) {
  std::vector<int> ids;
  for (const CVroVariableProperty* item = list.GetFirstItem(); item != nullptr;
       item = list.GetNextItem(item)) {
    ids.push_back(item->GetId());
  }
  return ids;
}

std::vector<std::string> Names(const CVroVariablePropertyList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetSize(); ++i) {
    const std::string* name = list.GetItemAt(i)->GetName();
    names.push_back(name == nullptr ? "<none>" : *name);
  }
  return names;
}

// ---- attributes -----------------------------------------------------------------------------

TEST(PropertyRegistryAttributes, FreshPropertyHasNothingButAnEmptyEnumName) {
  CVroVariableProperty p;
  EXPECT_EQ(p.GetId(), -1);
  EXPECT_EQ(p.GetName(), nullptr);
  EXPECT_EQ(p.GetDataType(), nullptr);
  // The enum name is the exception among the text attributes: it can be read through the pointer
  // even on a fresh property, where the name would be null.
  ASSERT_NE(p.GetEnumName(), nullptr);
  EXPECT_EQ(*p.GetEnumName(), "");
  EXPECT_EQ(p.GetRequiredFlag(), nullptr);
  EXPECT_EQ(p.GetRepeatedFlag(), nullptr);
}

TEST(PropertyRegistryAttributes, SettersReplaceAndDestroyersRemove) {
  // Long and reference are both numeric types, so the value 7 given here stays legal when the type
  // is switched further down.
  CVroVariableProperty p("width", Vro::kLongDataType, "horizontal", 7, true, false);
  EXPECT_EQ(*p.GetName(), "width");
  EXPECT_EQ(*p.GetDataType(), Vro::kLongDataType);
  EXPECT_EQ(*p.GetEnumName(), "horizontal");
  EXPECT_EQ(*p.GetValueAsLong(), 7);
  EXPECT_TRUE(*p.GetRequiredFlag());
  EXPECT_FALSE(*p.GetRepeatedFlag());

  p.SetId(4);
  p.SetName(nullptr);
  p.SetDataType(Vro::kReferenceDataType);
  p.SetEnumName("vertical");
  // The flags have three states: null for not given, and true or false once set. Setting false is
  // therefore not the same as destroying the flag.
  p.SetRequiredFlag(false);
  p.SetRepeatedFlag(true);
  EXPECT_EQ(p.GetId(), 4);
  EXPECT_EQ(*p.GetName(), "");  // a null name is stored as an empty one
  EXPECT_EQ(*p.GetDataType(), Vro::kReferenceDataType);
  EXPECT_EQ(*p.GetEnumName(), "vertical");
  EXPECT_FALSE(*p.GetRequiredFlag());
  EXPECT_TRUE(*p.GetRepeatedFlag());

  p.DestroyId();
  p.DestroyName();
  p.DestroyEnumName();
  p.DestroyRequiredFlag();
  p.DestroyRepeatedFlag();
  // The value goes before the data type on purpose. GetValueAsLong throws on a property without a
  // type, so the check that the value is gone needs the type still in place.
  p.DestroyValue();
  EXPECT_EQ(p.GetId(), -1);
  EXPECT_EQ(p.GetName(), nullptr);
  EXPECT_EQ(*p.GetEnumName(), "");
  EXPECT_EQ(p.GetRequiredFlag(), nullptr);
  EXPECT_EQ(p.GetRepeatedFlag(), nullptr);
  EXPECT_EQ(p.GetValueAsLong(), nullptr);
  p.DestroyDataType();
  EXPECT_EQ(p.GetDataType(), nullptr);
}

// ---- value rules ----------------------------------------------------------------------------

TEST(PropertyRegistryValues, DataTypeDecidesWhichValuesMaySetAndGet) {
  struct Case {
    const char* name;
    std::optional<Vro::DataType> type;
    // True means the call goes through, false that it throws std::invalid_argument. The set
    // columns are tried before the get columns, on the same property.
    bool setLong, setText, getLong, getText;
  };
  const Case cases[] = {
      {"no type", std::nullopt, false, true, false, false},
      {"neither", Vro::kNoDataType, false, false, false, false},
      {"number", Vro::kLongDataType, true, false, true, false},
      {"reference", Vro::kReferenceDataType, true, false, true, false},
      {"string", Vro::kStringDataType, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVroVariableProperty p("v");
    if (c.type) p.SetDataType(*c.type);
    // The explicit std::int32_t picks the numeric overload of SetValue; a string literal or a null
    // pointer goes to the text overload.
    if (c.setLong) {
      EXPECT_NO_THROW(p.SetValue(std::int32_t{3}));
    } else {
      EXPECT_THROW(p.SetValue(std::int32_t{3}), std::invalid_argument);
    }
    if (c.setText) {
      EXPECT_NO_THROW(p.SetValue("t"));
    } else {
      EXPECT_THROW(p.SetValue("t"), std::invalid_argument);
    }
    if (c.getLong) {
      EXPECT_NO_THROW(p.GetValueAsLong());
    } else {
      EXPECT_THROW(p.GetValueAsLong(), std::invalid_argument);
    }
    if (c.getText) {
      EXPECT_NO_THROW(p.GetValueAsString());
    } else {
      EXPECT_THROW(p.GetValueAsString(), std::invalid_argument);
    }
  }
}

TEST(PropertyRegistryValues, ConstructorWithAValueTheTypeRefusesThrows) {
  // The constructor keeps the same rules as SetValue: a text does not fit a long, and a number
  // does not fit a string even with a flag behind it.
  EXPECT_THROW(CVroVariableProperty("a", Vro::kLongDataType, "", "text"), std::invalid_argument);
  EXPECT_THROW(CVroVariableProperty("a", Vro::kStringDataType, "", 5, true), std::invalid_argument);
  EXPECT_NO_THROW(CVroVariableProperty("a", Vro::kStringDataType, "", "text", true, true));
}

// A property holds one value at a time. Switching the type alone does not bring an older value of
// the other kind back, because storing a number has removed the text, and storing a text has
// removed the number.
TEST(PropertyRegistryValues, NewValueReplacesBothOldValues) {
  CVroVariableProperty p("v");
  // Allowed because no type is set yet; with a long type in place this text would be refused.
  p.SetValue("first");
  p.SetDataType(Vro::kLongDataType);
  p.SetValue(std::int32_t{9});
  p.SetDataType(Vro::kStringDataType);
  EXPECT_EQ(p.GetValueAsString(), nullptr);  // the text went when the number came
  // Null counts as a text here and is stored as an empty one, so it also pushes out the 9. That is
  // why the numeric read at the end finds nothing.
  p.SetValue(nullptr);
  ASSERT_NE(p.GetValueAsString(), nullptr);
  EXPECT_EQ(*p.GetValueAsString(), "");
  p.SetDataType(Vro::kLongDataType);
  EXPECT_EQ(p.GetValueAsLong(), nullptr);
}

// ---- copying --------------------------------------------------------------------------------

TEST(PropertyRegistryCopy, CopyTakesEveryAttributeAndDropsWhatTheSourceLacks) {
  CVroVariableProperty source("margin", Vro::kLongDataType, "frame", 12, true, false);
  source.SetId(3);
  const CVroVariableProperty copy(source);
  EXPECT_EQ(copy.GetId(), 3);
  EXPECT_EQ(*copy.GetName(), "margin");
  EXPECT_EQ(*copy.GetDataType(), Vro::kLongDataType);
  EXPECT_EQ(*copy.GetEnumName(), "frame");
  EXPECT_EQ(*copy.GetValueAsLong(), 12);
  EXPECT_TRUE(*copy.GetRequiredFlag());
  EXPECT_FALSE(*copy.GetRepeatedFlag());

  // The target starts with every attribute filled, so an assignment that copied only what the
  // source has would leave old ones such as "margin" behind.
  CVroVariableProperty target(source);
  target = CVroVariableProperty();
  EXPECT_EQ(target.GetId(), -1);
  EXPECT_EQ(target.GetName(), nullptr);
  EXPECT_EQ(target.GetDataType(), nullptr);
  EXPECT_EQ(*target.GetEnumName(), "");
  EXPECT_EQ(target.GetRequiredFlag(), nullptr);
  EXPECT_EQ(target.GetRepeatedFlag(), nullptr);
  // The assignment removed the type, and without one the read would throw. Setting it again shows
  // that the old 12 is really gone and not just hidden.
  target.SetDataType(Vro::kLongDataType);
  EXPECT_EQ(target.GetValueAsLong(), nullptr);
}

// The text is stored before any type is known, so copying may not go through GetValueAsString,
// which throws in that state. Once the copy gets its type, the text can be read.
TEST(PropertyRegistryCopy, CopyKeepsATextGivenWithoutDataType) {
  CVroVariableProperty source("label");
  source.SetValue("Name:");
  CVroVariableProperty copy(source);
  copy.SetDataType(Vro::kStringDataType);
  ASSERT_NE(copy.GetValueAsString(), nullptr);
  EXPECT_EQ(*copy.GetValueAsString(), "Name:");
}

TEST(PropertyRegistryCopy, BaseAssignmentCopiesOnlyTheBasePart) {
  CVroVariableProperty source("x", Vro::kLongDataType, "e", 1, true);
  CVroVariableProperty target("y", Vro::kLongDataType, "", 2);
  // The cast selects the assignment of the base class. Name and enum name belong to that part and
  // change to "x" and "e", while the value stays 2 and the required flag of the source is not
  // taken over.
  static_cast<CVroProperty&>(target) = source;
  EXPECT_EQ(*target.GetName(), "x");
  EXPECT_EQ(*target.GetEnumName(), "e");
  EXPECT_EQ(*target.GetValueAsLong(), 2);
  EXPECT_EQ(target.GetRequiredFlag(), nullptr);
}

TEST(PropertyRegistryCopy, SelfAssignmentAndSettingFromOwnValueKeepTheValue) {
  CVroVariablePropertyList params;
  params.AddItem("p", Vro::kLongDataType, "", 1);

  // The long text needs storage of its own, so an assignment that released the target before
  // reading the source would lose it.
  CVroVariableProperty text("name", Vro::kStringDataType, "enum",
                            "a text long enough to be on the heap");
  text.SetRequiredFlag(true);
  CVroVariableProperty& alias = text;
  text = alias;
  EXPECT_EQ(*text.GetName(), "name");
  EXPECT_EQ(*text.GetValueAsString(), "a text long enough to be on the heap");
  EXPECT_TRUE(*text.GetRequiredFlag());

  // Each setter is handed a pointer or reference into the very attribute it replaces. It has to
  // take its copy before it lets go of the old one, or it would read released memory.
  text.SetName(text.GetName()->c_str());
  text.SetEnumName(*text.GetEnumName());
  text.SetValue(text.GetValueAsString()->c_str());
  EXPECT_EQ(*text.GetName(), "name");
  EXPECT_EQ(*text.GetEnumName(), "enum");
  EXPECT_EQ(*text.GetValueAsString(), "a text long enough to be on the heap");

  CVroFunctionProperty function("f", Vro::kLongDataType, "", false, params);
  CVroFunctionProperty& functionAlias = function;
  function = functionAlias;
  // The argument is the list that the call replaces, so the same order holds here: copy first,
  // then drop the old list.
  function.SetParameterList(*function.GetParameterList());
  ASSERT_NE(function.GetParameterList(), nullptr);
  EXPECT_EQ(function.GetParameterList()->GetSize(), 1);
  EXPECT_EQ(*function.GetParameterList()->GetItemAt(0)->GetName(), "p");

  CVroViewTypeProperty view("button", params);
  CVroViewTypeProperty& viewAlias = view;
  view = viewAlias;
  view.SetParameterList(*view.GetParameterList());
  EXPECT_EQ(view.GetParameterList()->GetSize(), 1);
}

TEST(PropertyRegistryCopy, FunctionAndViewTypeOwnDeepCopiesOfTheirParameterLists) {
  CVroVariablePropertyList params;
  params.AddItem("a", Vro::kLongDataType, "", 0, true, false);
  CVroFunctionProperty function("min", Vro::kLongDataType, "", false, params);
  CVroViewTypeProperty view("slider", params);
  // Added after both constructors have run. The sizes stay at 1, which shows that function and
  // view copied the list and do not point to it.
  params.AddItem("b");
  EXPECT_EQ(function.GetParameterList()->GetSize(), 1);
  EXPECT_EQ(view.GetParameterList()->GetSize(), 1);
  EXPECT_FALSE(*function.GetProcedureFlag());

  CVroFunctionProperty functionCopy(function);
  // Removing the list and the flag from the source must leave the copy made just before untouched.
  // The source is then used in its emptied state for the assignment below.
  function.DestroyParameterList();
  function.DestroyProcedureFlag();
  ASSERT_NE(functionCopy.GetParameterList(), nullptr);
  EXPECT_EQ(*functionCopy.GetParameterList()->GetItemAt(0)->GetName(), "a");
  ASSERT_NE(functionCopy.GetProcedureFlag(), nullptr);

  functionCopy = function;  // the source lacks both now
  EXPECT_EQ(functionCopy.GetParameterList(), nullptr);
  EXPECT_EQ(functionCopy.GetProcedureFlag(), nullptr);

  CVroViewTypeProperty viewCopy(view);
  // Assigning from a view type without parameters has to remove the list that the target already
  // holds.
  viewCopy = CVroViewTypeProperty("empty");
  EXPECT_EQ(viewCopy.GetParameterList(), nullptr);
  EXPECT_EQ(*viewCopy.GetName(), "empty");
}

// ---- lists ----------------------------------------------------------------------------------

TEST(PropertyRegistryList, AddedItemsAreNumberedByPositionAndTheOriginalKeepsItsId) {
  CVroVariablePropertyList list;
  CVroVariableProperty item("first");
  // The copy in the list gets 0, its position, in place of 41. Only the copy is renumbered, as the
  // check on item shows.
  item.SetId(41);
  list.AddItem(item);
  list.AddItem("second");
  list.AddItem("third", Vro::kStringDataType, "e", "text");
  EXPECT_EQ(item.GetId(), 41);
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(list.GetNextItem(list.GetItemAt(2)), nullptr);
  // Passing null gives the first item, so a loop may start from a null pointer. The cast is needed
  // to choose the pointer form of GetNextItem.
  EXPECT_EQ(list.GetNextItem(static_cast<const CVroVariableProperty*>(nullptr)),
            list.GetFirstItem());
  // An item that never was in a list has the id -1 and leads to the first item.
  EXPECT_EQ(list.GetNextItem(CVroVariableProperty("stranger")), list.GetItemAt(0));
}

TEST(PropertyRegistryList, OutOfRangeIndexesThrow) {
  CVroVariablePropertyList list;
  EXPECT_EQ(list.GetFirstItem(), nullptr);
  // Id -1 leads to position 0, which does not exist in an empty list. The answer is null and not
  // an error.
  EXPECT_EQ(list.GetNextItem(CVroVariableProperty()), nullptr);  // id -1 in an empty list
  list.AddItem("a");
  list.AddItem("b");
  EXPECT_THROW(list.GetItemAt(-1), std::invalid_argument);
  EXPECT_THROW(list.GetItemAt(2), std::invalid_argument);

  // With two items the ids -1, 0 and 1 are acceptable, so -2 and 2 are the nearest ones refused.
  // INT_MAX has no successor in an int, so the range has to be checked before 1 is added.
  for (int id : {-2, 2, 7, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(id);
    CVroVariableProperty item("x");
    item.SetId(id);
    EXPECT_THROW(list.GetNextItem(item), std::invalid_argument);
  }
}

TEST(PropertyRegistryList, SumRenumbersAndLeavesOperandsAlone) {
  CVroVariablePropertyList left;
  left.AddItem("a");
  left.AddItem("b");
  CVroVariablePropertyList right;
  right.AddItem("c");
  right.AddItem("d");
  const CVroVariablePropertyList sum = left + right;
  EXPECT_EQ(Names(sum), (std::vector<std::string>{"a", "b", "c", "d"}));
  // The items from the right come in with ids 0 and 1 and get 2 and 3 in the sum, while the
  // operands keep theirs.
  EXPECT_EQ(Ids(sum), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Ids(left), (std::vector<int>{0, 1}));
  EXPECT_EQ(Ids(right), (std::vector<int>{0, 1}));
  EXPECT_EQ(Names(left + left), (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST(PropertyRegistryList, AssignmentCopiesItemsWithTheirIds) {
  CVroVariablePropertyList source;
  source.AddItem("a");
  source.AddItem("b");
  CVroVariablePropertyList target;
  // The old item must disappear, since assignment replaces the contents and does not append to
  // them.
  target.AddItem("z");
  target = source;
  EXPECT_EQ(Names(target), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Ids(target), (std::vector<int>{0, 1}));
  target.Erase();
  EXPECT_EQ(target.GetSize(), 0);
  EXPECT_EQ(source.GetSize(), 2);
}

TEST(PropertyRegistryList, FindByNameTakesTheEarliestMatchExactly) {
  CVroVariablePropertyList list;
  list.AddItem("margin", Vro::kLongDataType, "", 1);
  list.AddItem(CVroVariableProperty());  // unnamed
  list.AddItem("margin", Vro::kLongDataType, "", 2);
  list.AddItem(CVroVariableProperty());
  ASSERT_NE(list.FindByName("margin"), nullptr);
  EXPECT_EQ(list.FindByName("margin")->GetId(), 0);
  // Null looks for an item without a name. There are two, at 1 and 3, and the earlier one wins,
  // just as "margin" gives 0 and not 2.
  EXPECT_EQ(list.FindByName(nullptr)->GetId(), 1);
  EXPECT_EQ(list.FindByName("Margin"), nullptr);
  EXPECT_EQ(list.FindByName("marg"), nullptr);
  EXPECT_EQ(CVroVariablePropertyList().FindByName(nullptr), nullptr);
}

TEST(PropertyRegistryList, AddItemsAppendsACountOfItems) {
  const CVroVariableProperty items[] = {CVroVariableProperty("a"), CVroVariableProperty("b"),
                                        CVroVariableProperty("c")};
  CVroVariablePropertyList list(items, 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b"}));
  list.AddItems(items, 0);
  // A negative count adds nothing, like zero, but a null array is refused even when the count is
  // zero.
  list.AddItems(items, -3);
  EXPECT_EQ(list.GetSize(), 2);
  EXPECT_THROW(list.AddItems(nullptr, 1), std::invalid_argument);
  EXPECT_THROW(list.AddItems(nullptr, 0), std::invalid_argument);
  EXPECT_THROW(CVroVariablePropertyList(nullptr, 1), std::invalid_argument);

  // Items taken from the list itself survive its growth.
  list.AddItems(list.GetItemAt(0), 2);
  // The pointer to the first item is read as an array of two, so both a and b are appended,
  // numbered 2 and 3. Growing the list may not invalidate the items while they are being copied.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "a", "b"}));
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 3}));
}

TEST(PropertyRegistryList, VariableListLongFormsBuildItemsWithTheirFlags) {
  CVroVariablePropertyList list;
  list.AddItem("t", Vro::kStringDataType, "", "x");
  list.AddItem("n", Vro::kLongDataType, "", 4);
  list.AddItem("tr", Vro::kStringDataType, "", "y", true);
  list.AddItem("nr", Vro::kReferenceDataType, "", 5, false);
  list.AddItem("trr", Vro::kStringDataType, "", "z", true, true);
  list.AddItem("nrr", Vro::kLongDataType, "", 6, false, true);
  // The refused item leaves no trace: the list still has the six added before it.
  EXPECT_THROW(list.AddItem("bad", Vro::kLongDataType, "", "text"), std::invalid_argument);
  ASSERT_EQ(list.GetSize(), 6);

  struct Expected {
    const char* name;
    const char* text;
    std::int32_t number;
    // An empty optional means that the flag was not passed, which must read back as a null pointer
    // and not as false.
    std::optional<bool> required, repeated;
  };
  const Expected expected[] = {
      {"t", "x", 0, std::nullopt, std::nullopt},
      {"n", nullptr, 4, std::nullopt, std::nullopt},
      {"tr", "y", 0, true, std::nullopt},
      {"nr", nullptr, 5, false, std::nullopt},
      {"trr", "z", 0, true, true},
      {"nrr", nullptr, 6, false, true},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const CVroVariableProperty* item = list.FindByName(e.name);
    ASSERT_NE(item, nullptr);
    // The text decides which getter is called, because the wrong one would throw for the item's
    // type. In rows with a text the number 0 is unused.
    if (e.text != nullptr) {
      EXPECT_EQ(*item->GetValueAsString(), e.text);
    } else {
      EXPECT_EQ(*item->GetValueAsLong(), e.number);
    }
    const bool* required = item->GetRequiredFlag();
    const bool* repeated = item->GetRepeatedFlag();
    EXPECT_EQ(required ? std::optional<bool>(*required) : std::nullopt, e.required);
    EXPECT_EQ(repeated ? std::optional<bool>(*repeated) : std::nullopt, e.repeated);
  }
}

TEST(PropertyRegistryList, FunctionListRefusesANullParameterListAndCopiesAGivenOne) {
  CVroFunctionPropertyList functions;
  // A null list pointer is an error here, unlike leaving the argument out as the "step" entry
  // does. The throw happens without anything being added.
  EXPECT_THROW(functions.AddItem("f", Vro::kLongDataType, "", false, nullptr),
               std::invalid_argument);
  EXPECT_EQ(functions.GetSize(), 0);

  CVroVariablePropertyList params;
  params.AddItem(nullptr, Vro::kLongDataType, "", 0, true, false);
  functions.AddItem("dim", Vro::kLongDataType, "", false, &params);
  functions.AddItem("step", Vro::kNoDataType, "", true);
  // Erased while the functions list is still in use, so the size of 1 below can only come from a
  // copy.
  params.Erase();
  ASSERT_EQ(functions.GetSize(), 2);
  EXPECT_EQ(functions.GetItemAt(0)->GetParameterList()->GetSize(), 1);
  // A function added without parameters has no list at all, which is different from having an
  // empty one.
  EXPECT_EQ(functions.GetItemAt(1)->GetParameterList(), nullptr);
  EXPECT_TRUE(*functions.GetItemAt(1)->GetProcedureFlag());
  EXPECT_EQ(functions.FindByName("step")->GetId(), 1);

  const CVroFunctionPropertyList copied(functions);
  EXPECT_EQ(copied.GetItemAt(0)->GetParameterList()->GetSize(), 1);
}

TEST(PropertyRegistryList, ViewTypeListCarriesParameterLists) {
  CVroVariablePropertyList params;
  params.AddItem("name", Vro::kStringDataType, "", "");
  CVroViewTypePropertyList views;
  views.AddItem("button", params);
  views.AddItem("group");
  ASSERT_EQ(views.GetSize(), 2);
  EXPECT_EQ(*views.GetItemAt(0)->GetParameterList()->GetItemAt(0)->GetName(), "name");
  EXPECT_EQ(views.GetItemAt(1)->GetParameterList(), nullptr);
  // Both sides are pointers to the items held by the list, so this compares identity and not just
  // equal contents.
  EXPECT_EQ(views.GetNextItem(views.GetItemAt(0)), views.GetItemAt(1));
}

}  // namespace
