/*
 * Adjusts the reference a control holds on its icon or CGImage content; contents of other types
 * pass through both functions untouched, so calls must pair up one retain to one release.
 */
#include "windows/window_internal.h"

namespace velto::platform {

void RetainContent(const ControlButtonContentInfo& content) {
  if (content.contentType == kControlContentIconRef) AcquireIconRef(content.u.iconRef);
  if (content.contentType == kControlContentCGImageRef) CGImageRetain(content.u.imageRef);
}

void ReleaseContent(const ControlButtonContentInfo& content) {
  if (content.contentType == kControlContentIconRef) ReleaseIconRef(content.u.iconRef);
  if (content.contentType == kControlContentCGImageRef) CGImageRelease(content.u.imageRef);
}

}  // namespace velto::platform
