// System icons are recorded references: a type and a retain count, nothing to draw.
#include "platform/controls.h"
#include "platform/testing/controls_testing.h"

#include <unordered_set>

struct OpaqueIconRef {
  OSType creator;
  OSType type;
  long retainCount = 1;
};

namespace velto::platform {
namespace {

// Membership here is the validity test: the calls below look a ref up by pointer value before
// reading through it, so a pointer that is not in the set is refused unread.
std::unordered_set<IconRef>& Icons() {
  static std::unordered_set<IconRef> icons;
  return icons;
}

}  // namespace

namespace testing {

ItemCount LiveIconCount() {
  return Icons().size();
}

OSType IconType(IconRef icon) {
  return Icons().count(icon) ? icon->type : 0;
}

}  // namespace testing
}  // namespace velto::platform

OSStatus GetIconRef(SInt16, OSType creator, OSType iconType, IconRef* theIconRef) {
  if (!theIconRef) return paramErr;
  // Each call makes a new icon, even for a creator and type asked for before; its count of 1
  // belongs to the caller.
  auto* icon = new OpaqueIconRef{creator, iconType};
  velto::platform::Icons().insert(icon);
  *theIconRef = icon;
  return noErr;
}

OSStatus RegisterIconRefFromResource(OSType creator, OSType iconType, const FSSpec* resourceFile,
                                     SInt16, IconRef* theIconRef) {
  if (resourceFile == nullptr || theIconRef == nullptr) return paramErr;
  FSRef file{};
  if (OSErr status = FSpMakeFSRef(resourceFile, &file); status != noErr) return status;
  return GetIconRef(resourceFile->vRefNum, creator, iconType, theIconRef);
}

OSStatus AcquireIconRef(IconRef theIconRef) {
  if (!velto::platform::Icons().count(theIconRef)) return paramErr;
  ++theIconRef->retainCount;
  return noErr;
}

OSStatus ReleaseIconRef(IconRef theIconRef) {
  if (!velto::platform::Icons().count(theIconRef)) return paramErr;
  // An icon acquired once counts 1, 2, then 1 and 0 over two releases. At 0 it leaves the set
  // before the delete, so the set never holds a freed pointer.
  if (--theIconRef->retainCount == 0) {
    velto::platform::Icons().erase(theIconRef);
    delete theIconRef;
  }
  return noErr;
}
