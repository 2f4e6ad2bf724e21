// The vocabulary with which the layout language describes itself: variables and parameters,
// functions and procedures, view types, and lists of each. Every optional attribute lives on the
// heap and may be absent; getters answer null for an absent attribute.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velto::tolv {
namespace Vro {

// A property can also have no data type at all, which differs from kNoDataType: without a type a
// text value is accepted, with kNoDataType neither a text nor a number is.
enum DataType : std::uint8_t {
  kNoDataType = 0,         // neither a plain number nor a plain text
  kLongDataType = 1,       // a number
  kReferenceDataType = 2,  // an "&" argument: a variable that receives a number
  kStringDataType = 3,     // a text
};

}  // namespace Vro

// Declared ahead because function and view type properties point to this list, while the list
// stores CVroVariableProperty by value and can only be defined after that class.
class CVroVariablePropertyList;

// Common part of the descriptions: id, name, data type and enum name. Copies are deep, so no two
// properties share an attribute.
class CVroProperty {
 public:
  CVroProperty();
  CVroProperty(const CVroProperty& other);
  explicit CVroProperty(const char* name);
  CVroProperty(const char* name, Vro::DataType type, const std::string& enumName);
  virtual ~CVroProperty();

  // Being pure, this keeps the base class abstract; a derived class has to override it before a
  // CVroPropertyList can store its objects by value.
  virtual void dummy() = 0;
  // Derived classes declare their assignment with their own parameter type, which overloads this
  // one and does not override it. Assigning through CVroProperty references therefore copies only
  // the attributes held here.
  virtual CVroProperty& operator=(const CVroProperty& other);

  virtual int GetId() const;
  virtual void SetId(int id);
  virtual void DestroyId();

  virtual const std::string* GetName() const;
  virtual void SetName(const char* name);
  virtual void DestroyName();

  virtual const Vro::DataType* GetDataType() const;
  virtual void SetDataType(Vro::DataType type);
  virtual void DestroyDataType();

  // Never null, in contrast to GetName and GetDataType; test for an empty text instead.
  virtual const std::string* GetEnumName() const;
  virtual void SetEnumName(const std::string& enumName);
  virtual void DestroyEnumName();

 private:
  // Position in the owning list, or -1 while the property has not been given one.
  int fId = -1;
  std::unique_ptr<std::string> fName;
  std::unique_ptr<Vro::DataType> fDataType;
  std::string fEnumName;
};

// Adds a value and two flags. At most one of the number and the text is set at a time, and the
// data type decides which of them can be read.
class CVroVariableProperty : public CVroProperty {
 public:
  CVroVariableProperty();
  CVroVariableProperty(const CVroVariableProperty& other);
  explicit CVroVariableProperty(const char* name);
  CVroVariableProperty(const char* name, Vro::DataType type, const std::string& enumName);
  CVroVariableProperty(const char* name, Vro::DataType type, const std::string& enumName,
                       std::int32_t value);
  CVroVariableProperty(const char* name, Vro::DataType type, const std::string& enumName,
                       std::int32_t value, bool required);
  CVroVariableProperty(const char* name, Vro::DataType type, const std::string& enumName,
                       std::int32_t value, bool required, bool repeated);
  CVroVariableProperty(const char* name, Vro::DataType type, const std::string& enumName,
                       const char* value);
  CVroVariableProperty(const char* name, Vro::DataType type, const std::string& enumName,
                       const char* value, bool required);
  CVroVariableProperty(const char* name, Vro::DataType type, const std::string& enumName,
                       const char* value, bool required, bool repeated);
  ~CVroVariableProperty() override;

  void dummy() override;
  using CVroProperty::operator=;
  virtual CVroVariableProperty& operator=(const CVroVariableProperty& other);

  // A text value is readable only with the data type string, a number only with the data type
  // number or reference; any other request throws std::invalid_argument.
  virtual const std::string* GetValueAsString() const;
  virtual const std::int32_t* GetValueAsLong() const;
  virtual void SetValue(const char* value);
  virtual void SetValue(std::int32_t value);
  // Removes the value whatever its type and leaves the data type alone, so it does not throw on a
  // mismatch.
  virtual void DestroyValue();

  virtual const bool* GetRequiredFlag() const;
  virtual void SetRequiredFlag(bool required);
  virtual void DestroyRequiredFlag();

  virtual const bool* GetRepeatedFlag() const;
  virtual void SetRepeatedFlag(bool repeated);
  virtual void DestroyRepeatedFlag();

 private:
  std::unique_ptr<std::int32_t> fLongValue;
  std::unique_ptr<std::string> fStringValue;
  // Three states: null when not stated, otherwise true or false. Test the pointer before reading
  // the flag.
  std::unique_ptr<bool> fRequired;
  std::unique_ptr<bool> fRepeated;
};

// Adds the procedure flag and an owned parameter list, either of which may be absent.
class CVroFunctionProperty : public CVroProperty {
 public:
  CVroFunctionProperty();
  CVroFunctionProperty(const CVroFunctionProperty& other);
  explicit CVroFunctionProperty(const char* name);
  CVroFunctionProperty(const char* name, Vro::DataType type, const std::string& enumName);
  CVroFunctionProperty(const char* name, Vro::DataType type, const std::string& enumName,
                       bool procedure);
  CVroFunctionProperty(const char* name, Vro::DataType type, const std::string& enumName,
                       bool procedure, const CVroVariablePropertyList& parameters);
  ~CVroFunctionProperty() override;

  void dummy() override;
  using CVroProperty::operator=;
  virtual CVroFunctionProperty& operator=(const CVroFunctionProperty& other);

  // True for a procedure, which returns nothing.
  virtual const bool* GetProcedureFlag() const;
  virtual void SetProcedureFlag(bool procedure);
  virtual void DestroyProcedureFlag();

  virtual const CVroVariablePropertyList* GetParameterList() const;
  // Stores a copy, so passing the list obtained from this property's own GetParameterList is
  // allowed.
  virtual void SetParameterList(const CVroVariablePropertyList& parameters);
  virtual void DestroyParameterList();

 private:
  std::unique_ptr<bool> fProcedure;
  std::unique_ptr<CVroVariablePropertyList> fParameters;
};

// Adds only an owned parameter list to the common attributes.
class CVroViewTypeProperty : public CVroProperty {
 public:
  CVroViewTypeProperty();
  CVroViewTypeProperty(const CVroViewTypeProperty& other);
  explicit CVroViewTypeProperty(const char* name);
  CVroViewTypeProperty(const char* name, Vro::DataType type, const std::string& enumName);
  CVroViewTypeProperty(const char* name, const CVroVariablePropertyList& parameters);
  ~CVroViewTypeProperty() override;

  void dummy() override;
  using CVroProperty::operator=;
  virtual CVroViewTypeProperty& operator=(const CVroViewTypeProperty& other);

  virtual const CVroVariablePropertyList* GetParameterList() const;
  virtual void SetParameterList(const CVroVariablePropertyList& parameters);
  virtual void DestroyParameterList();

 private:
  std::unique_ptr<CVroVariablePropertyList> fParameters;
};

// An ordered list owning copies of its items. An item's id is its position in the list, set when
// it is appended; the item passed in keeps its own id.
template <class T>
class CVroPropertyList {
 public:
  CVroPropertyList() = default;
  CVroPropertyList(const CVroPropertyList&) = default;
  virtual ~CVroPropertyList() = default;

  virtual void dummy() {}
  virtual CVroPropertyList& operator=(const CVroPropertyList& other) {
    // Ids are copied with the items, and since the order is the same they still match the
    // positions.
    fItems = other.fItems;
    return *this;
  }
  virtual CVroPropertyList operator+(const CVroPropertyList& other) const {
    CVroPropertyList sum(*this);
    sum.AppendAll(other);
    return sum;
  }

  virtual int GetSize() const { return static_cast<int>(fItems.size()); }
  virtual void Erase() { fItems.clear(); }

  // Appends a copy whose id is the size before the append: in a list of two items the new one gets
  // id 2. Other ways of adding items end here, which keeps ids equal to positions.
  virtual void AddItem(const T& item) {
    T copy(item);
    copy.SetId(GetSize());
    fItems.push_back(copy);
  }
  virtual void AddItem(const char* name) { AddItem(T(name)); }
  virtual void AddItem(const char* name, Vro::DataType type, const std::string& enumName) {
    AddItem(T(name, type, enumName));
  }
  virtual void AddItems(const T* items, int count) {
    // Tested before the count, so a null array throws even with a count of 0.
    if (items == nullptr) throw std::invalid_argument("Property item array is null.");
    // A negative count is treated as nothing to add; it must not reach the pointer arithmetic
    // below.
    if (count <= 0) return;
    // The array may lie inside this very list, which the appends below can reallocate.
    const std::vector<T> staged(items, items + count);
    for (const T& item : staged) AddItem(item);
  }

  virtual const T* GetItemAt(int index) const {
    if (index < 0 || index >= GetSize()) {
      throw std::invalid_argument("Property list index out of range.");
    }
    // Points into the vector's storage, so a later append, Erase or assignment can leave the
    // pointer dangling.
    return &fItems[static_cast<std::size_t>(index)];
  }
  virtual const T* GetFirstItem() const { return fItems.empty() ? nullptr : &fItems.front(); }
  virtual const T* GetNextItem(const T& item) const {
    // Widened before adding, because an id of INT_MAX plus one would overflow an int.
    const long long next = static_cast<long long>(item.GetId()) + 1;
    // Has to come before the range check. With three items, id 1 leads to item 2, id 2 is the last
    // and gives null, and id 3 makes next 4 and throws. Only the id is used, so a copy of an item
    // works as well as the stored one.
    if (next == GetSize()) return nullptr;
    if (next < 0 || next > GetSize()) {
      throw std::invalid_argument("Property list index out of range.");
    }
    return &fItems[static_cast<std::size_t>(next)];
  }
  virtual const T* GetNextItem(const T* item) const {
    // Lets a loop start from null and feed each result back in until null returns; the same null
    // that ends one pass would begin another.
    return item == nullptr ? GetFirstItem() : GetNextItem(*item);
  }
  // A null name finds the first item that has no name.
  virtual const T* FindByName(const char* name) const {
    for (const T& item : fItems) {
      const std::string* itemName = item.GetName();
      // An absent item name is ruled out before the comparison, which would otherwise dereference
      // null. Matching is exact and case-sensitive, and the first of several equal names wins.
      if (name == nullptr ? itemName == nullptr : itemName != nullptr && *itemName == name) {
        return &item;
      }
    }
    return nullptr;
  }

 protected:
  void AppendAll(const CVroPropertyList& other) {
    // The count is read once, so the loop would end even if the list were appended to itself and
    // grew along the way.
    const int count = other.GetSize();
    for (int i = 0; i < count; ++i) AddItem(*other.GetItemAt(i));
  }

 private:
  // Items are stored by value, so growth can move them to new addresses while their ids stay
  // valid.
  std::vector<T> fItems;
};

class CVroVariablePropertyList : public CVroPropertyList<CVroVariableProperty> {
 public:
  using Base = CVroPropertyList<CVroVariableProperty>;

  CVroVariablePropertyList() = default;
  CVroVariablePropertyList(const CVroVariablePropertyList&) = default;
  CVroVariablePropertyList(const CVroVariableProperty* items, int count);
  CVroVariablePropertyList& operator=(const CVroVariablePropertyList&) = default;

  using Base::operator+;
  // Returns the derived type, which SetParameterList requires; the inherited operator would give
  // only the base list.
  virtual CVroVariablePropertyList operator+(const CVroVariablePropertyList& other) const;

  using Base::AddItem;
  virtual void AddItem(const char* name, Vro::DataType type, const std::string& enumName,
                       const char* value);
  virtual void AddItem(const char* name, Vro::DataType type, const std::string& enumName,
                       std::int32_t value);
  virtual void AddItem(const char* name, Vro::DataType type, const std::string& enumName,
                       const char* value, bool required);
  virtual void AddItem(const char* name, Vro::DataType type, const std::string& enumName,
                       std::int32_t value, bool required);
  virtual void AddItem(const char* name, Vro::DataType type, const std::string& enumName,
                       const char* value, bool required, bool repeated);
  virtual void AddItem(const char* name, Vro::DataType type, const std::string& enumName,
                       std::int32_t value, bool required, bool repeated);
};

// Uses the inherited operator+, so the sum of two such lists has the base template type and not
// this class.
class CVroFunctionPropertyList : public CVroPropertyList<CVroFunctionProperty> {
 public:
  using Base = CVroPropertyList<CVroFunctionProperty>;

  CVroFunctionPropertyList() = default;
  CVroFunctionPropertyList(const CVroFunctionPropertyList&) = default;
  CVroFunctionPropertyList(const CVroFunctionProperty* items, int count);
  CVroFunctionPropertyList& operator=(const CVroFunctionPropertyList&) = default;

  using Base::AddItem;
  virtual void AddItem(const char* name, Vro::DataType type, const std::string& enumName,
                       bool procedure);
  // The list is copied into the new item; a null list throws std::invalid_argument.
  virtual void AddItem(const char* name, Vro::DataType type, const std::string& enumName,
                       bool procedure, const CVroVariablePropertyList* parameters);
};

class CVroViewTypePropertyList : public CVroPropertyList<CVroViewTypeProperty> {
 public:
  using Base = CVroPropertyList<CVroViewTypeProperty>;

  CVroViewTypePropertyList() = default;
  CVroViewTypePropertyList(const CVroViewTypePropertyList&) = default;
  CVroViewTypePropertyList& operator=(const CVroViewTypePropertyList&) = default;

  using Base::AddItem;
  virtual void AddItem(const char* name, const CVroVariablePropertyList& parameters);
};

}  // namespace velto::tolv
