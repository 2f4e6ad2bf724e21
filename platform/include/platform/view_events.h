// Parameters of the control events that a view of a registered class answers itself:
// drawing, hit testing, regions, sizing, bounds, highlight, focus and drag tracking.
#pragma once

#include "platform/events.h"

enum : EventParamName {
  kEventParamControlRegion = FourCC("crgn"),
  kEventParamControlOptimalBounds = FourCC("cobn"),
  kEventParamControlOptimalBaselineOffset = FourCC("cobo"),
  kEventParamAttributes = FourCC("attr"),
  kEventParamOriginalBounds = FourCC("orct"),
  kEventParamCurrentBounds = FourCC("crct"),
  kEventParamControlInvalRgn = FourCC("civr"),
  kEventParamMinimumSize = FourCC("mnsz"),
  kEventParamMaximumSize = FourCC("mxsz"),
  kEventParamControlPreviousPart = FourCC("copc"),
  kEventParamControlCurrentPart = FourCC("cnpc"),
  kEventParamControlFocusEverything = FourCC("cfev"),
  kEventParamDragRef = FourCC("drag"),
  kEventParamControlLikesDrag = FourCC("cldg"),
};

enum : EventParamType {
  typeCFURLRef = FourCC("cfur"),
};

inline constexpr OSStatus dragNotAcceptedErr = -1857;
