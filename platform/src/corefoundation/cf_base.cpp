/*
 * Supplies the allocator constants, the type ID counter and the retain, release, equality and hash
 * calls shared by CF objects. The object calls deal with null themselves, then turn the ref into
 * its CFObject and rely on that object's count and overridden methods.
 */
#include "platform/cf_base.h"
#include "platform/cf_object.h"

namespace {
struct AllocatorTokens {
  // Distinct addresses, so kCFAllocatorNull can be told apart from the others.
  char system;
  char malloc;
  char null;
};
AllocatorTokens gAllocators;
}  // namespace

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault =
    reinterpret_cast<CFAllocatorRef>(&gAllocators.system);
const CFAllocatorRef kCFAllocatorMalloc = reinterpret_cast<CFAllocatorRef>(&gAllocators.malloc);
const CFAllocatorRef kCFAllocatorNull = reinterpret_cast<CFAllocatorRef>(&gAllocators.null);

namespace velto::platform {

CFTypeID NewCFTypeID() {
  // Numbering starts at 1, which leaves 0 free as the type ID reported for a null ref.
  static CFTypeID next = 1;
  return next++;
}

}  // namespace velto::platform

using velto::platform::CFObjectFromRef;

CFTypeRef CFRetain(CFTypeRef object) {
  if (object != nullptr) CFObjectFromRef(object)->Retain();
  return object;
}

void CFRelease(CFTypeRef object) {
  if (object == nullptr) return;
  const velto::platform::CFObject* cf = CFObjectFromRef(object);
  // Whoever drops the last reference deletes the object, so the ref must not be used after that.
  if (cf->ReleaseAndCheckLast()) delete cf;
}

CFIndex CFGetRetainCount(CFTypeRef object) {
  return object != nullptr ? CFObjectFromRef(object)->RetainCount() : 0;
}

CFTypeID CFGetTypeID(CFTypeRef object) {
  return object != nullptr ? CFObjectFromRef(object)->TypeID() : 0;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
  // Null equals nothing, not even another null.
  if (a == nullptr || b == nullptr) return false;
  if (a == b) return true;
  const velto::platform::CFObject* x = CFObjectFromRef(a);
  const velto::platform::CFObject* y = CFObjectFromRef(b);
  // Types are compared first, so an Equals override may cast its argument to its own class.
  return x->TypeID() == y->TypeID() && x->Equals(*y);
}

CFHashCode CFHash(CFTypeRef object) {
  return object != nullptr ? CFObjectFromRef(object)->Hash() : 0;
}
