// The base class of every CF object of the platform layer. Areas that add a CF type derive
// from CFObject, give it a type id from NewCFTypeID() and hand out pointers to it as their
// opaque reference type; CFCast checks the type before an API function touches the object.
#pragma once

#include "platform/cf_base.h"

#include <limits>

namespace velto::platform {

class CFObject {
 public:
  CFObject() = default;
  CFObject(const CFObject&) = delete;
  CFObject& operator=(const CFObject&) = delete;
  virtual ~CFObject() = default;

  virtual CFTypeID TypeID() const = 0;
  virtual bool Equals(const CFObject& other) const { return this == &other; }
  virtual CFHashCode Hash() const { return reinterpret_cast<CFHashCode>(this); }

  void Retain() const {
    if (!immortal_) ++retainCount_;
  }
  // Returns true when this was the last retain and the object must be destroyed.
  bool ReleaseAndCheckLast() const {
    if (immortal_) return false;
    return --retainCount_ == 0;
  }
  CFIndex RetainCount() const {
    return immortal_ ? std::numeric_limits<CFIndex>::max() : retainCount_;
  }
  // Constant objects (CFSTR strings, bundles) live for the whole process.
  void MakeImmortal() { immortal_ = true; }

 private:
  mutable CFIndex retainCount_ = 1;
  bool immortal_ = false;
};

// A fresh type id for a new CF type; ids are never reused.
CFTypeID NewCFTypeID();

// The object behind a reference, or null when the reference is null.
inline const CFObject* CFObjectFromRef(CFTypeRef ref) {
  return static_cast<const CFObject*>(ref);
}

// The object as the concrete type T, or null when it is null or of another type.
template <class T>
const T* CFCast(CFTypeRef ref) {
  const CFObject* object = CFObjectFromRef(ref);
  return object != nullptr ? dynamic_cast<const T*>(object) : nullptr;
}

template <class T>
T* CFCastMutable(CFTypeRef ref) {
  return const_cast<T*>(CFCast<T>(ref));
}

}  // namespace velto::platform
