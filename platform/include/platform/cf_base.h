// Core Foundation base: reference-counted objects, ranges, allocators and comparison results.
// Every CF type of the platform layer derives from velto::platform::CFObject (cf_object.h),
// so CFRetain, CFRelease, CFEqual and CFHash work on all of them.
#pragma once

#include "platform/types.h"

using CFTypeRef = const void*;
using CFIndex = long;
using CFTypeID = unsigned long;
using CFHashCode = unsigned long;
using CFOptionFlags = unsigned long;

struct CFRange {
  CFIndex location;
  CFIndex length;
};

inline CFRange CFRangeMake(CFIndex location, CFIndex length) {
  return CFRange{location, length};
}

enum : CFIndex { kCFNotFound = -1 };

enum CFComparisonResult : CFIndex {
  kCFCompareLessThan = -1,
  kCFCompareEqualTo = 0,
  kCFCompareGreaterThan = 1,
};

// Allocators are tokens: memory always comes from the C++ runtime. kCFAllocatorNull matters as
// the deallocator of a no-copy string: the buffer is borrowed and never freed.
struct CFAllocatorToken;
using CFAllocatorRef = const CFAllocatorToken*;
extern const CFAllocatorRef kCFAllocatorDefault;  // null, as on the original platform
extern const CFAllocatorRef kCFAllocatorSystemDefault;
extern const CFAllocatorRef kCFAllocatorMalloc;
extern const CFAllocatorRef kCFAllocatorNull;

// A null argument is ignored (CFRetain returns null) instead of crashing.
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
// The number of retains held; constant objects report a large fixed count. 0 for null.
CFIndex CFGetRetainCount(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
// Equal objects are of the same type and hold the same value; two nulls are not equal.
Boolean CFEqual(CFTypeRef a, CFTypeRef b);
CFHashCode CFHash(CFTypeRef object);
