/*
 * Stores numbers behind the CFNumber calls: a value comes in through a raw pointer plus a type tag
 * and is kept either as a 64-bit integer or as a double. Creating and reading both turn the tag
 * into a storage kind through the same mapping, so type names of equal width share one path.
 * Reading converts to the requested kind, clamps integers that do not fit, and tells through its
 * result whether the value came through unchanged. The object has no setters, so its value is
 * fixed at construction.
 */
#include "platform/cf_number.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/cf_object.h"

namespace velto::platform {

// isFloat_ decides which of integer_ and real_ holds the value; CFNumberCreate sets the other to
// zero.
class CFNumberObject final : public CFObject {
 public:
  CFNumberObject(CFNumberType type, bool isFloat, std::int64_t integer, double real)
      : type_(type), isFloat_(isFloat), integer_(integer), real_(real) {}

  static CFTypeID StaticTypeID() {
    static const CFTypeID id = NewCFTypeID();
    return id;
  }
  CFTypeID TypeID() const override { return StaticTypeID(); }
  // The cast is unchecked, so other must already be known to be a number. One float operand is
  // enough to compare both as doubles, which makes integer 3 equal to 3.0.
  bool Equals(const CFObject& other) const override {
    const auto& n = static_cast<const CFNumberObject&>(other);
    if (isFloat_ || n.isFloat_) return Real() == n.Real();
    return integer_ == n.integer_;
  }
  CFHashCode Hash() const override {
    // A whole float hashes through its integer value, so 3.0 gets the same hash as integer 3,
    // which it equals. A value with a fraction, such as 2.5, hashes by its bit pattern.
    if (isFloat_ && real_ != std::trunc(real_)) {
      std::uint64_t bits;
      std::memcpy(&bits, &real_, sizeof(bits));
      return static_cast<CFHashCode>(bits);
    }
    return static_cast<CFHashCode>(isFloat_ ? static_cast<std::int64_t>(real_) : integer_);
  }

  CFNumberType Type() const { return type_; }
  bool IsFloat() const { return isFloat_; }
  std::int64_t Integer() const { return integer_; }
  double Real() const { return isFloat_ ? real_ : static_cast<double>(integer_); }

 private:
  CFNumberType type_;
  bool isFloat_;
  std::int64_t integer_;
  double real_;
};

}  // namespace velto::platform

using velto::platform::CFCast;
using velto::platform::CFNumberObject;

namespace {

enum class Kind { kNone, kInt8, kInt16, kInt32, kInt64, kFloat, kDouble };

Kind KindOf(CFNumberType type) {
  switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
      return Kind::kInt8;
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
      return Kind::kInt16;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
      return Kind::kInt32;
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType:
      return Kind::kInt64;
    case kCFNumberLongType:
      // The width of long depends on the platform, and it sets how many bytes are copied from or
      // to the caller's variable.
      return sizeof(long) == sizeof(std::int64_t) ? Kind::kInt64 : Kind::kInt32;
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
      return Kind::kFloat;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
      return Kind::kDouble;
  }
  return Kind::kNone;
}

// Writes the number as T and returns whether it is unchanged. As int8, 300 is stored as 127 and
// 2.9 as 2, both with a false result.
template <class T>
bool StoreInteger(const CFNumberObject& n, void* out) {
  constexpr auto lo = std::numeric_limits<T>::min();
  constexpr auto hi = std::numeric_limits<T>::max();
  T value;
  bool exact = true;
  if (n.IsFloat()) {
    // The range tests come before the cast because converting an out-of-range double to an integer
    // is undefined. For int64 the upper limit becomes 2^63 as a double, so the >= test keeps 2^63
    // itself away from the cast.
    double real = n.Real();
    if (std::isnan(real)) {
      value = 0;
      exact = false;
    } else if (real <= static_cast<double>(lo)) {
      value = lo;
      exact = real == static_cast<double>(lo);
    } else if (real >= static_cast<double>(hi)) {
      value = hi;
      exact = false;
    } else {
      value = static_cast<T>(real);
      exact = static_cast<double>(value) == real;
    }
  } else {
    std::int64_t integer = n.Integer();
    if (integer < lo) {
      value = lo;
      exact = false;
    } else if (integer > hi) {
      value = hi;
      exact = false;
    } else {
      value = static_cast<T>(integer);
    }
  }
  std::memcpy(out, &value, sizeof(value));
  return exact;
}

template <class T>
bool StoreReal(const CFNumberObject& n, void* out) {
  T value = static_cast<T>(n.IsFloat() ? n.Real() : static_cast<double>(n.Integer()));
  std::memcpy(out, &value, sizeof(value));
  // Exactness is tested by converting back: integer 16777217 is stored in a float as 16777216, so
  // the result is false. NaN differs even from itself and needs its own test.
  if (n.IsFloat()) return std::isnan(n.Real()) || static_cast<double>(value) == n.Real();
  return static_cast<std::int64_t>(value) == n.Integer();
}

}  // namespace

CFTypeID CFNumberGetTypeID() {
  return CFNumberObject::StaticTypeID();
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void* valuePtr) {
  if (valuePtr == nullptr) return nullptr;
  // The tag also fixes how many bytes are read from valuePtr. It is kept as passed, so
  // CFNumberGetType later returns the same alias. An unknown tag yields null.
  switch (KindOf(theType)) {
    case Kind::kInt8: {
      std::int8_t v;
      std::memcpy(&v, valuePtr, sizeof(v));
      return new CFNumberObject(theType, false, v, 0);
    }
    case Kind::kInt16: {
      std::int16_t v;
      std::memcpy(&v, valuePtr, sizeof(v));
      return new CFNumberObject(theType, false, v, 0);
    }
    case Kind::kInt32: {
      std::int32_t v;
      std::memcpy(&v, valuePtr, sizeof(v));
      return new CFNumberObject(theType, false, v, 0);
    }
    case Kind::kInt64: {
      std::int64_t v;
      std::memcpy(&v, valuePtr, sizeof(v));
      return new CFNumberObject(theType, false, v, 0);
    }
    case Kind::kFloat: {
      float v;
      std::memcpy(&v, valuePtr, sizeof(v));
      return new CFNumberObject(theType, true, 0, v);
    }
    case Kind::kDouble: {
      double v;
      std::memcpy(&v, valuePtr, sizeof(v));
      return new CFNumberObject(theType, true, 0, v);
    }
    case Kind::kNone:
      break;
  }
  return nullptr;
}

CFNumberType CFNumberGetType(CFNumberRef number) {
  const CFNumberObject* n = CFCast<CFNumberObject>(number);
  return n != nullptr ? n->Type() : kCFNumberSInt32Type;
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
  const CFNumberObject* n = CFCast<CFNumberObject>(number);
  return n != nullptr && n->IsFloat();
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr) {
  const CFNumberObject* n = CFCast<CFNumberObject>(number);
  // These failures, like an unknown type, leave the output untouched, whereas an inexact
  // conversion returns false after writing it.
  if (n == nullptr || valuePtr == nullptr) return false;
  switch (KindOf(theType)) {
    case Kind::kInt8:
      return StoreInteger<std::int8_t>(*n, valuePtr);
    case Kind::kInt16:
      return StoreInteger<std::int16_t>(*n, valuePtr);
    case Kind::kInt32:
      return StoreInteger<std::int32_t>(*n, valuePtr);
    case Kind::kInt64:
      return StoreInteger<std::int64_t>(*n, valuePtr);
    case Kind::kFloat:
      return StoreReal<float>(*n, valuePtr);
    case Kind::kDouble:
      return StoreReal<double>(*n, valuePtr);
    case Kind::kNone:
      break;
  }
  return false;
}
