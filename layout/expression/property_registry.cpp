/*
 * Implements the descriptions of variables, functions and view types, and the lists that collect
 * them. Constructors that take arguments pass them to the setters, so the type check in SetValue
 * guards construction as well as later changes, and the data type has to be in place before a
 * value. Copy constructors start from an empty object and run the assignment of their own class,
 * which first runs the base assignment and then duplicates the optional attributes one by one. The
 * AddItem overloads build a temporary property and hand it to the list template, which stores a
 * renumbered copy.
 */
#include "layout/expression/property_registry.h"

namespace velto::tolv {

namespace {

// Each attribute copy builds the new value before the old one goes, so that copying a property
// from itself, or setting an attribute from the property's own value, keeps the value.
template <class V>
void CopyOptional(std::unique_ptr<V>& target, const V* source) {
  // A null source empties the target, so absence is copied like any other state. Otherwise the
  // target gets an object of its own, and the two properties share nothing afterwards.
  target = source == nullptr ? nullptr : std::make_unique<V>(*source);
}

// A data type that was never set gives false here, so callers can pass the getter's result without
// a null check. kNoDataType also gives false, both here and in HoldsText.
bool HoldsNumber(const Vro::DataType* type) {
  return type != nullptr && (*type == Vro::kLongDataType || *type == Vro::kReferenceDataType);
}

bool HoldsText(const Vro::DataType* type) {
  return type != nullptr && *type == Vro::kStringDataType;
}

}  // namespace

// ---- CVroProperty ----------------------------------------------------------------------------

CVroProperty::CVroProperty() = default;

CVroProperty::CVroProperty(const CVroProperty& other) : CVroProperty() {
  // The qualified name picks this class's version without virtual dispatch. The delegated default
  // constructor has already finished, so if a copy runs out of memory the destructor still
  // releases what was copied.
  CVroProperty::operator=(other);
}

CVroProperty::CVroProperty(const char* name) : CVroProperty() {
  SetName(name);
}

// Passing kNoDataType stores a type and is not the same as leaving it unset: GetDataType then
// answers non-null, and both forms of SetValue refuse a value.
CVroProperty::CVroProperty(const char* name, Vro::DataType type, const std::string& enumName)
    : CVroProperty(name) {
  SetDataType(type);
  SetEnumName(enumName);
}

CVroProperty::~CVroProperty() = default;

CVroProperty& CVroProperty::operator=(const CVroProperty& other) {
  if (this == &other) return *this;
  // The id travels with the copy, so a property copied out of a list still carries its old
  // position until AddItem gives it a new one.
  fId = other.fId;
  CopyOptional(fName, other.GetName());
  CopyOptional(fDataType, other.GetDataType());
  fEnumName = other.fEnumName;
  return *this;
}

int CVroProperty::GetId() const {
  return fId;
}
void CVroProperty::SetId(int id) {
  fId = id;
}
void CVroProperty::DestroyId() {
  // Returns to the starting value. CVroPropertyList::GetNextItem adds one to the id, so an item in
  // this state leads to position 0.
  fId = -1;
}

const std::string* CVroProperty::GetName() const {
  return fName.get();
}
void CVroProperty::SetName(const char* name) {
  // A null name is stored as an empty text, not as an absent name. FindByName therefore finds such
  // a property under "" and not under null; only DestroyName or default construction leaves the
  // name absent.
  fName = std::make_unique<std::string>(name == nullptr ? "" : name);
}
void CVroProperty::DestroyName() {
  fName.reset();
}

const Vro::DataType* CVroProperty::GetDataType() const {
  return fDataType.get();
}
void CVroProperty::SetDataType(Vro::DataType type) {
  // Only the type changes; a stored value stays as it is. After the number 5 is set and the type
  // switched to string, GetValueAsString answers null, and switching back to number makes the 5
  // readable again.
  fDataType = std::make_unique<Vro::DataType>(type);
}
void CVroProperty::DestroyDataType() {
  // A value that was set stays in memory, but both value getters throw until a matching type is
  // set again.
  fDataType.reset();
}

const std::string* CVroProperty::GetEnumName() const {
  // Unlike the other text attribute this one is a plain member, so the result is never null; an
  // enum name that was not given reads as an empty text.
  return &fEnumName;
}
void CVroProperty::SetEnumName(const std::string& enumName) {
  fEnumName = enumName;
}
void CVroProperty::DestroyEnumName() {
  fEnumName.clear();
}

// ---- CVroVariableProperty --------------------------------------------------------------------

CVroVariableProperty::CVroVariableProperty() = default;

CVroVariableProperty::CVroVariableProperty(const CVroVariableProperty& other)
    : CVroVariableProperty() {
  // Base attributes are copied here too, because the assignment calls the base assignment; the
  // delegated constructor leaves the base part empty.
  CVroVariableProperty::operator=(other);
}

CVroVariableProperty::CVroVariableProperty(const char* name) : CVroProperty(name) {}

CVroVariableProperty::CVroVariableProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName)
    : CVroProperty(name, type, enumName) {}

CVroVariableProperty::CVroVariableProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName, std::int32_t value)
    : CVroProperty(name, type, enumName) {
  // The base constructor has already stored the type, which SetValue checks. With kStringDataType
  // and a number the constructor throws std::invalid_argument.
  SetValue(value);
}

// The longer forms delegate to the next shorter one and add a single flag, so a flag that is not
// passed stays absent instead of becoming false.
CVroVariableProperty::CVroVariableProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName, std::int32_t value,
                                           bool required)
    : CVroVariableProperty(name, type, enumName, value) {
  SetRequiredFlag(required);
}

CVroVariableProperty::CVroVariableProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName, std::int32_t value,
                                           bool required, bool repeated)
    : CVroVariableProperty(name, type, enumName, value, required) {
  SetRepeatedFlag(repeated);
}

CVroVariableProperty::CVroVariableProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName, const char* value)
    : CVroProperty(name, type, enumName) {
  // A null value becomes an empty text. Any type other than kStringDataType makes this throw,
  // because the constructor has always set a type by now.
  SetValue(value);
}

CVroVariableProperty::CVroVariableProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName, const char* value,
                                           bool required)
    : CVroVariableProperty(name, type, enumName, value) {
  SetRequiredFlag(required);
}

CVroVariableProperty::CVroVariableProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName, const char* value,
                                           bool required, bool repeated)
    : CVroVariableProperty(name, type, enumName, value, required) {
  SetRepeatedFlag(repeated);
}

CVroVariableProperty::~CVroVariableProperty() = default;

void CVroVariableProperty::dummy() {}

CVroVariableProperty& CVroVariableProperty::operator=(const CVroVariableProperty& other) {
  if (this == &other) return *this;
  // The qualification is essential: an unqualified call would select this same operator again and
  // recurse without end.
  CVroProperty::operator=(other);
  CopyOptional(fRepeated, other.GetRepeatedFlag());
  CopyOptional(fRequired, other.GetRequiredFlag());
  // A value the source's data type could never hand out is left behind, except a text given
  // while no data type is set: that one is kept, so the copy can later take the string type.
  const Vro::DataType* type = other.GetDataType();
  // The choice depends on the source's type, not on the target's. A source that holds the number 5
  // but has since been switched to string gives a copy without any value, even if that copy is
  // later switched back to number.
  CopyOptional(fLongValue, HoldsNumber(type) ? other.fLongValue.get() : nullptr);
  CopyOptional(fStringValue,
               type == nullptr || HoldsText(type) ? other.fStringValue.get() : nullptr);
  return *this;
}

const std::string* CVroVariableProperty::GetValueAsString() const {
  // The two outcomes differ: a wrong or unset type throws, while the right type with no value set
  // answers null. Callers have to be ready for both.
  if (!HoldsText(GetDataType())) {
    throw std::invalid_argument("Property value is not of the string data type.");
  }
  return fStringValue.get();
}

const std::int32_t* CVroVariableProperty::GetValueAsLong() const {
  if (!HoldsNumber(GetDataType())) {
    throw std::invalid_argument("Property value is not of a number data type.");
  }
  return fLongValue.get();
}

void CVroVariableProperty::SetValue(const char* value) {
  // Text is accepted before a type is chosen, whereas a number is not. It becomes readable once
  // the type is set to string.
  if (GetDataType() != nullptr && !HoldsText(GetDataType())) {
    throw std::invalid_argument("A text value needs the string data type or none.");
  }
  // The argument may point into the text held now, so it has to be copied before DestroyValue
  // frees that text. If the allocation fails, the old value is still in place.
  auto copy = std::make_unique<std::string>(value == nullptr ? "" : value);
  DestroyValue();
  fStringValue = std::move(copy);
}

void CVroVariableProperty::SetValue(std::int32_t value) {
  // An unset type is refused as well, so SetDataType has to come before this call.
  if (!HoldsNumber(GetDataType())) {
    throw std::invalid_argument("A number value needs the number or reference data type.");
  }
  auto copy = std::make_unique<std::int32_t>(value);
  // Clears the text slot along with the number, which keeps at most one of the two values set.
  DestroyValue();
  fLongValue = std::move(copy);
}

void CVroVariableProperty::DestroyValue() {
  fLongValue.reset();
  fStringValue.reset();
}

const bool* CVroVariableProperty::GetRequiredFlag() const {
  return fRequired.get();
}
void CVroVariableProperty::SetRequiredFlag(bool required) {
  fRequired = std::make_unique<bool>(required);
}
void CVroVariableProperty::DestroyRequiredFlag() {
  fRequired.reset();
}

const bool* CVroVariableProperty::GetRepeatedFlag() const {
  return fRepeated.get();
}
void CVroVariableProperty::SetRepeatedFlag(bool repeated) {
  fRepeated = std::make_unique<bool>(repeated);
}
void CVroVariableProperty::DestroyRepeatedFlag() {
  fRepeated.reset();
}

// ---- CVroFunctionProperty --------------------------------------------------------------------

CVroFunctionProperty::CVroFunctionProperty() = default;

CVroFunctionProperty::CVroFunctionProperty(const CVroFunctionProperty& other)
    : CVroFunctionProperty() {
  // Runs the assignment below, so an attribute added to this class has to be copied there to
  // survive either kind of copying.
  CVroFunctionProperty::operator=(other);
}

CVroFunctionProperty::CVroFunctionProperty(const char* name) : CVroProperty(name) {}

CVroFunctionProperty::CVroFunctionProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName)
    : CVroProperty(name, type, enumName) {}

CVroFunctionProperty::CVroFunctionProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName, bool procedure)
    : CVroProperty(name, type, enumName) {
  SetProcedureFlag(procedure);
}

CVroFunctionProperty::CVroFunctionProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName, bool procedure,
                                           const CVroVariablePropertyList& parameters)
    : CVroFunctionProperty(name, type, enumName, procedure) {
  SetParameterList(parameters);
}

// Defined here, where the list type is complete, because the unique_ptr to the parameter list
// needs the full type to delete it.
CVroFunctionProperty::~CVroFunctionProperty() = default;

void CVroFunctionProperty::dummy() {}

CVroFunctionProperty& CVroFunctionProperty::operator=(const CVroFunctionProperty& other) {
  if (this == &other) return *this;
  CVroProperty::operator=(other);
  CopyOptional(fProcedure, other.GetProcedureFlag());
  // Duplicates the whole list including its items and their ids; later changes to the source's
  // parameters do not reach this property.
  CopyOptional(fParameters, other.GetParameterList());
  return *this;
}

const bool* CVroFunctionProperty::GetProcedureFlag() const {
  return fProcedure.get();
}
void CVroFunctionProperty::SetProcedureFlag(bool procedure) {
  fProcedure = std::make_unique<bool>(procedure);
}
void CVroFunctionProperty::DestroyProcedureFlag() {
  fProcedure.reset();
}

const CVroVariablePropertyList* CVroFunctionProperty::GetParameterList() const {
  return fParameters.get();
}
void CVroFunctionProperty::SetParameterList(const CVroVariablePropertyList& parameters) {
  // The address is never null, so an empty list is stored as a present list of size 0. Only
  // DestroyParameterList makes the getter answer null again.
  CopyOptional(fParameters, &parameters);
}
void CVroFunctionProperty::DestroyParameterList() {
  fParameters.reset();
}

// ---- CVroViewTypeProperty --------------------------------------------------------------------

CVroViewTypeProperty::CVroViewTypeProperty() = default;

CVroViewTypeProperty::CVroViewTypeProperty(const CVroViewTypeProperty& other)
    : CVroViewTypeProperty() {
  CVroViewTypeProperty::operator=(other);
}

CVroViewTypeProperty::CVroViewTypeProperty(const char* name) : CVroProperty(name) {}

CVroViewTypeProperty::CVroViewTypeProperty(const char* name, Vro::DataType type,
                                           const std::string& enumName)
    : CVroProperty(name, type, enumName) {}

// No data type is set on this path, so GetDataType answers null for a view type built from a name
// and parameters.
CVroViewTypeProperty::CVroViewTypeProperty(const char* name,
                                           const CVroVariablePropertyList& parameters)
    : CVroProperty(name) {
  SetParameterList(parameters);
}

CVroViewTypeProperty::~CVroViewTypeProperty() = default;

void CVroViewTypeProperty::dummy() {}

CVroViewTypeProperty& CVroViewTypeProperty::operator=(const CVroViewTypeProperty& other) {
  if (this == &other) return *this;
  CVroProperty::operator=(other);
  CopyOptional(fParameters, other.GetParameterList());
  return *this;
}

const CVroVariablePropertyList* CVroViewTypeProperty::GetParameterList() const {
  return fParameters.get();
}
void CVroViewTypeProperty::SetParameterList(const CVroVariablePropertyList& parameters) {
  CopyOptional(fParameters, &parameters);
}
void CVroViewTypeProperty::DestroyParameterList() {
  fParameters.reset();
}

// ---- Named lists -----------------------------------------------------------------------------

CVroVariablePropertyList::CVroVariablePropertyList(const CVroVariableProperty* items, int count) {
  // The items are renumbered from 0 whatever ids they carry. A null array throws, and a count of
  // zero or less leaves the list empty.
  AddItems(items, count);
}

CVroVariablePropertyList CVroVariablePropertyList::operator+(
    const CVroVariablePropertyList& other) const {
  // Starting from a copy leaves both operands untouched. Adding lists of 2 and 3 items keeps ids 0
  // and 1 and gives the appended items 2, 3 and 4.
  CVroVariablePropertyList sum(*this);
  sum.AppendAll(other);
  return sum;
}

void CVroVariablePropertyList::AddItem(const char* name, Vro::DataType type,
                                       const std::string& enumName, const char* value) {
  // The temporary is complete before the list is touched, so a value that does not fit the type
  // throws and leaves the list unchanged. The temporary selects the inherited overload, which
  // assigns the id.
  AddItem(CVroVariableProperty(name, type, enumName, value));
}

void CVroVariablePropertyList::AddItem(const char* name, Vro::DataType type,
                                       const std::string& enumName, std::int32_t value) {
  // Needs a number or reference type; with any other type the constructor throws before anything
  // is appended.
  AddItem(CVroVariableProperty(name, type, enumName, value));
}

void CVroVariablePropertyList::AddItem(const char* name, Vro::DataType type,
                                       const std::string& enumName, const char* value,
                                       bool required) {
  AddItem(CVroVariableProperty(name, type, enumName, value, required));
}

void CVroVariablePropertyList::AddItem(const char* name, Vro::DataType type,
                                       const std::string& enumName, std::int32_t value,
                                       bool required) {
  AddItem(CVroVariableProperty(name, type, enumName, value, required));
}

void CVroVariablePropertyList::AddItem(const char* name, Vro::DataType type,
                                       const std::string& enumName, const char* value,
                                       bool required, bool repeated) {
  AddItem(CVroVariableProperty(name, type, enumName, value, required, repeated));
}

void CVroVariablePropertyList::AddItem(const char* name, Vro::DataType type,
                                       const std::string& enumName, std::int32_t value,
                                       bool required, bool repeated) {
  AddItem(CVroVariableProperty(name, type, enumName, value, required, repeated));
}

CVroFunctionPropertyList::CVroFunctionPropertyList(const CVroFunctionProperty* items, int count) {
  AddItems(items, count);
}

void CVroFunctionPropertyList::AddItem(const char* name, Vro::DataType type,
                                       const std::string& enumName, bool procedure) {
  AddItem(CVroFunctionProperty(name, type, enumName, procedure));
}

void CVroFunctionPropertyList::AddItem(const char* name, Vro::DataType type,
                                       const std::string& enumName, bool procedure,
                                       const CVroVariablePropertyList* parameters) {
  // Checked before the dereference in the next statement; the list stays as it was when this
  // throws.
  if (parameters == nullptr) throw std::invalid_argument("Parameter list is null.");
  AddItem(CVroFunctionProperty(name, type, enumName, procedure, *parameters));
}

void CVroViewTypePropertyList::AddItem(const char* name,
                                       const CVroVariablePropertyList& parameters) {
  // The parameters are copied into the temporary and again into the stored item, so the caller's
  // list can be changed or destroyed afterwards.
  AddItem(CVroViewTypeProperty(name, parameters));
}

}  // namespace velto::tolv
