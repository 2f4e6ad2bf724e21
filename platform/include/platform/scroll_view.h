// The scroll view: it shows one scrollable subview through a vertical and/or horizontal scroll
// bar, asks it for its image, view and line sizes and origin ('scrl' 1) whenever it says they
// changed ('scrl' 2), and scrolls it with scroll-to events ('scrl' 10) kept within the image.
#pragma once

#include "platform/controls.h"

using OptionBits = UInt32;

enum : OptionBits {
  kHIScrollViewOptionsVertScroll = 1u << 0,
  kHIScrollViewOptionsHorizScroll = 1u << 1,
  kHIScrollViewOptionsAllowGrow = 1u << 2,
};

enum : UInt32 {
  kEventScrollableGetInfo = 1,
  kEventScrollableInfoChanged = 2,
  kEventScrollableScrollTo = 10,
};

enum : EventParamName {
  kEventParamImageSize = FourCC("imsz"),
  kEventParamViewSize = FourCC("vwsz"),
  kEventParamLineSize = FourCC("lnsz"),
  kEventParamOrigin = FourCC("orgn"),
};

using HIScrollViewAction = UInt32;
enum : HIScrollViewAction {
  kHIScrollViewScrollToTop = 1u << 0,
  kHIScrollViewScrollToBottom = 1u << 1,
  kHIScrollViewScrollToLeft = 1u << 2,
  kHIScrollViewScrollToRight = 1u << 3,
  kHIScrollViewPageUp = 1u << 4,
  kHIScrollViewPageDown = 1u << 5,
  kHIScrollViewPageLeft = 1u << 6,
  kHIScrollViewPageRight = 1u << 7,
};

enum : OSType { kControlKindHIScrollView = FourCC("scrl") };

// The width of a scroll bar; the scrollable subview fills the rest of the scroll view.
inline constexpr SInt16 kScrollBarWidth = 15;

OSStatus HIScrollViewCreate(OptionBits inOptions, HIViewRef* outView);
OSStatus HIScrollViewNavigate(HIViewRef inView, HIScrollViewAction inAction);
Boolean HIScrollViewCanNavigate(HIViewRef inView, HIScrollViewAction inAction);

// What the scroll view last learnt from its subview (for tests and pictures).
struct HIScrollViewInfo {
  CGSize imageSize;
  CGSize viewSize;
  CGSize lineSize;
  CGPoint origin;
};
OSStatus HIScrollViewGetInfo(HIViewRef inView, HIScrollViewInfo* outInfo);
