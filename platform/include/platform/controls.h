// Controls and views: the standard controls, values, titles, frames relative to the embedder,
// command ids and control ids, font style records, control data tags, properties, embedding,
// own versus effective visibility and activation.
#pragma once

#include "platform/cf_string.h"
#include "platform/cgimage.h"
#include "platform/drawing.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/windows.h"

using ControlKeyFilterResult = SInt16;
using ControlContentType = SInt16;
using ControlSliderOrientation = UInt16;
using ControlTabSize = UInt16;
using ControlTabDirection = UInt16;
using DataBrowserViewStyle = OSType;
using ResType = FourCharCode;
using PropertyCreator = OSType;
using PropertyTag = OSType;
using IconRef = struct OpaqueIconRef*;
using ControlActionUPP = void (*)(ControlRef, ControlPartCode);

enum : ControlPartCode {
  kControlNoPart = 0,
  kControlLabelPart = 1,
  kControlMenuPart = 2,
  kControlEditTextPart = 5,
  kControlButtonPart = 10,
  kControlCheckBoxPart = 11,
  kControlRadioButtonPart = 11,
  kControlUpButtonPart = 20,
  kControlDownButtonPart = 21,
  kControlPageUpPart = 22,
  kControlPageDownPart = 23,
  kControlListBoxPart = 24,
  kControlIndicatorPart = 129,
  kControlDisabledPart = 254,
  kControlInactivePart = 255,
  kControlFocusNextPart = -1,
  kControlFocusPrevPart = -2,
};

enum : ControlKeyFilterResult {
  kControlKeyFilterBlockKey = 0,
  kControlKeyFilterPassKey = 1,
};

using ControlKeyFilterProcPtr = ControlKeyFilterResult (*)(ControlRef inControl, SInt16* ioKeyCode,
                                                           SInt16* ioCharCode,
                                                           EventModifiers* ioModifiers);
using ControlKeyFilterUPP = ControlKeyFilterProcPtr;
using ControlEditTextValidationProcPtr = void (*)(ControlRef inControl);
using ControlEditTextValidationUPP = ControlEditTextValidationProcPtr;

inline ControlKeyFilterUPP NewControlKeyFilterUPP(ControlKeyFilterProcPtr proc) {
  return proc;
}
inline ControlEditTextValidationUPP NewControlEditTextValidationUPP(
    ControlEditTextValidationProcPtr proc) {
  return proc;
}

struct ControlKind {
  OSType signature;
  OSType kind;
};

enum : OSType {
  kControlKindSignatureStandard = FourCC("plat"),
  kControlKindPushButton = FourCC("push"),
  kControlKindCheckBox = FourCC("cbox"),
  kControlKindRadioButton = FourCC("rdio"),
  kControlKindRadioGroup = FourCC("rgrp"),
  kControlKindGroupBox = FourCC("grpb"),
  kControlKindSlider = FourCC("sldr"),
  kControlKindSeparator = FourCC("sepa"),
  kControlKindPicture = FourCC("pict"),
  kControlKindIcon = FourCC("icon"),
  kControlKindScrollBar = FourCC("sbar"),
  kControlKindProgressBar = FourCC("prgb"),
  kControlKindDataBrowser = FourCC("datb"),
  kControlKindTabs = FourCC("tabs"),
  kControlKindStaticText = FourCC("stxt"),
  kControlKindEditUnicodeText = FourCC("eutx"),
  kControlKindUserPane = FourCC("upan"),
  kControlKindRoot = FourCC("root"),
  kControlKindContentView = FourCC("cnvw"),
};

// Font style records: the flags say which fields apply.
enum : SInt16 {
  kControlUseFontMask = 0x0001,
  kControlUseFaceMask = 0x0002,
  kControlUseSizeMask = 0x0004,
  kControlUseForeColorMask = 0x0008,
  kControlUseBackColorMask = 0x0010,
  kControlUseModeMask = 0x0020,
  kControlUseJustMask = 0x0040,
  kControlUseAllMask = 0x00FF,
};

enum : SInt16 {
  kControlFontBigSystemFont = -1,
  kControlFontSmallSystemFont = -2,
  kControlFontSmallBoldSystemFont = -3,
};

struct ControlFontStyleRec {
  SInt16 flags;
  SInt16 font;
  SInt16 size;
  SInt16 style;
  SInt16 mode;
  SInt16 just;
  RGBColor foreColor;
  RGBColor backColor;
};

enum : ControlContentType {
  kControlContentTextOnly = 0,
  kControlContentIconSuiteRes = 1,
  kControlContentCIconRes = 2,
  kControlContentPictRes = 3,
  kControlContentICONRes = 4,
  kControlContentIconRef = 132,
  kControlContentCGImageRef = 134,
};

struct ControlButtonContentInfo {
  ControlContentType contentType;
  union {
    SInt16 resID;
    IconRef iconRef;
    CGImageRef imageRef;  // retained by the control that holds it
    void* handle;
  } u;
};

struct ControlTabEntry {
  ControlButtonContentInfo* icon;
  CFStringRef name;
  Boolean enabled;
};

enum : ControlTabSize { kControlTabSizeLarge = 0, kControlTabSizeSmall = 1 };
enum : ControlTabDirection { kControlTabDirectionNorth = 0, kControlTabDirectionSouth = 1 };
enum : ControlSliderOrientation {
  kControlSliderPointsDownOrRight = 0,
  kControlSliderPointsUpOrLeft = 1,
  kControlSliderDoesNotPoint = 2,
};
enum : DataBrowserViewStyle {
  kDataBrowserListView = FourCC("lstv"),
  kDataBrowserColumnView = FourCC("clmv"),
};

// User pane and custom view features.
enum : UInt32 {
  kControlSupportsEmbedding = 1u << 1,
  kControlSupportsFocus = 1u << 2,
  kControlWantsIdle = 1u << 3,
  kControlWantsActivate = 1u << 4,
  kControlHandlesTracking = 1u << 5,
  kControlSupportsDataAccess = 1u << 6,
  kControlGetsFocusOnClick = 1u << 8,
  kControlSupportsGetRegion = 1u << 17,
};

// Control data tags.
enum : ResType {
  kControlFontStyleTag = FourCC("font"),
  kControlEditTextTextTag = FourCC("text"),
  kControlEditTextCFStringTag = FourCC("cfst"),
  kControlEditTextSelectionTag = FourCC("sele"),
  kControlEditTextKeyFilterTag = FourCC("fltr"),
  kControlEditTextValidationProcTag = FourCC("vali"),
  kControlEditTextPasswordCFStringTag = FourCC("pwds"),
  kControlEditTextLockedTag = FourCC("lock"),
  kControlStaticTextTextTag = FourCC("text"),
  kControlStaticTextCFStringTag = FourCC("cfst"),
  kControlProgressBarIndeterminateTag = FourCC("inde"),
  kControlTabEnabledFlagTag = FourCC("enab"),
  kControlIconContentTag = FourCC("cont"),
  kControlPictureContentTag = FourCC("cont"),
};

struct ControlEditTextSelectionRec {
  SInt16 selStart;
  SInt16 selEnd;
};

inline constexpr OSStatus errUnknownControl = -30584;
inline constexpr OSStatus errCouldntSetFocus = -30585;
inline constexpr OSStatus errNoRootControl = -30586;
inline constexpr OSStatus errRootAlreadyExists = -30587;
inline constexpr OSStatus errInvalidPartCode = -30588;
inline constexpr OSStatus errControlIsNotEmbedder = -30590;
inline constexpr OSStatus errDataNotSupported = -30581;
inline constexpr OSStatus errDataSizeMismatch = -30591;
inline constexpr OSStatus errControlHiddenOrDisabled = -30592;
inline constexpr OSStatus errCantEmbedIntoSelf = -30594;
inline constexpr OSStatus errCantEmbedRoot = -30595;
inline constexpr OSStatus controlPropertyInvalid = -5603;
inline constexpr OSStatus controlPropertyNotFoundErr = -5604;

// Creation. Every control is made in the window's content view with its frame as given;
// embedding moves it into another control keeping the frame numbers (relative to the embedder).
OSStatus CreatePushButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                 ControlRef* outControl);
OSStatus CreateCheckBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                               SInt32 initialValue, Boolean autoToggle, ControlRef* outControl);
OSStatus CreateRadioButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                  SInt32 initialValue, Boolean autoToggle, ControlRef* outControl);
OSStatus CreateRadioGroupControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl);
OSStatus CreateGroupBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                               Boolean primary, ControlRef* outControl);
OSStatus CreateSliderControl(WindowRef window, const Rect* boundsRect, SInt32 value, SInt32 minimum,
                             SInt32 maximum, ControlSliderOrientation orientation,
                             UInt16 numTickMarks, Boolean liveTracking,
                             ControlActionUPP liveTrackingProc, ControlRef* outControl);
OSStatus CreateSeparatorControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl);
OSStatus CreatePictureControl(WindowRef window, const Rect* boundsRect,
                              const ControlButtonContentInfo* content, Boolean dontTrack,
                              ControlRef* outControl);
OSStatus CreateIconControl(WindowRef window, const Rect* boundsRect,
                           const ControlButtonContentInfo* content, Boolean dontTrack,
                           ControlRef* outControl);
OSStatus CreateScrollBarControl(WindowRef window, const Rect* boundsRect, SInt32 value,
                                SInt32 minimum, SInt32 maximum, SInt32 viewSize,
                                Boolean liveTracking, ControlActionUPP liveTrackingProc,
                                ControlRef* outControl);
OSStatus CreateProgressBarControl(WindowRef window, const Rect* boundsRect, SInt32 value,
                                  SInt32 minimum, SInt32 maximum, Boolean indeterminate,
                                  ControlRef* outControl);
OSStatus CreateDataBrowserControl(WindowRef window, const Rect* boundsRect,
                                  DataBrowserViewStyle style, ControlRef* outControl);
OSStatus CreateTabsControl(WindowRef window, const Rect* boundsRect, ControlTabSize size,
                           ControlTabDirection direction, UInt16 numTabs,
                           const ControlTabEntry* tabArray, ControlRef* outControl);
OSStatus CreateStaticTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                 const ControlFontStyleRec* style, ControlRef* outControl);
OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                      Boolean isPassword, const ControlFontStyleRec* style,
                                      ControlRef* outControl);
OSStatus CreateUserPaneControl(WindowRef window, const Rect* boundsRect, UInt32 features,
                               ControlRef* outControl);
// Disposes of the control and everything embedded in it.
void DisposeControl(ControlRef control);

// A value of the client's, as wide as a pointer.
using SRefCon = void*;
void SetControlReference(ControlRef control, SRefCon data);
SRefCon GetControlReference(ControlRef control);

OSStatus GetControlKind(ControlRef control, ControlKind* outKind);
WindowRef GetControlOwner(ControlRef control);
OSStatus GetControlFeatures(ControlRef control, UInt32* outFeatures);

// Values. The 16-bit forms clip to the 16-bit range; values are kept between minimum and
// maximum.
SInt16 GetControlValue(ControlRef control);
void SetControlValue(ControlRef control, SInt16 value);
SInt16 GetControlMinimum(ControlRef control);
void SetControlMinimum(ControlRef control, SInt16 minimum);
SInt16 GetControlMaximum(ControlRef control);
void SetControlMaximum(ControlRef control, SInt16 maximum);
SInt32 GetControl32BitValue(ControlRef control);
void SetControl32BitValue(ControlRef control, SInt32 value);
SInt32 GetControl32BitMinimum(ControlRef control);
void SetControl32BitMinimum(ControlRef control, SInt32 minimum);
SInt32 GetControl32BitMaximum(ControlRef control);
void SetControl32BitMaximum(ControlRef control, SInt32 maximum);
SInt32 GetControlViewSize(ControlRef control);
void SetControlViewSize(ControlRef control, SInt32 viewSize);

OSStatus SetControlTitleWithCFString(ControlRef control, CFStringRef title);
// A new reference the caller releases.
OSStatus CopyControlTitleAsCFString(ControlRef control, CFStringRef* outTitle);

// Frames relative to the embedder.
Rect* GetControlBounds(ControlRef control, Rect* outBounds);
void SetControlBounds(ControlRef control, const Rect* bounds);
void MoveControl(ControlRef control, SInt16 h, SInt16 v);
void SizeControl(ControlRef control, SInt16 w, SInt16 h);

OSStatus SetControlCommandID(ControlRef control, UInt32 commandID);
OSStatus GetControlCommandID(ControlRef control, UInt32* outCommandID);
OSStatus SetControlID(ControlRef control, const ControlID* id);
OSStatus GetControlID(ControlRef control, ControlID* outID);
// Pre-order search of the window's controls for the first with that id.
OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl);

OSStatus SetControlFontStyle(ControlRef control, const ControlFontStyleRec* style);

// Data tags: errDataNotSupported for a tag the control does not answer, errDataSizeMismatch
// for a buffer of the wrong size. A CFString read is a new reference the caller releases.
OSStatus SetControlData(ControlRef control, ControlPartCode part, ResType tagName, Size size,
                        const void* data);
OSStatus GetControlData(ControlRef control, ControlPartCode part, ResType tagName, Size bufferSize,
                        void* buffer, Size* actualSize);
OSStatus GetControlDataSize(ControlRef control, ControlPartCode part, ResType tagName,
                            Size* outMaxSize);

OSStatus SetControlProperty(ControlRef control, PropertyCreator creator, PropertyTag tag,
                            UInt32 size, const void* data);
OSStatus GetControlProperty(ControlRef control, PropertyCreator creator, PropertyTag tag,
                            UInt32 bufferSize, UInt32* actualSize, void* buffer);
OSStatus GetControlPropertySize(ControlRef control, PropertyCreator creator, PropertyTag tag,
                                UInt32* size);
OSStatus RemoveControlProperty(ControlRef control, PropertyCreator creator, PropertyTag tag);

// Embedding.
OSStatus EmbedControl(ControlRef control, ControlRef container);
OSStatus GetSuperControl(ControlRef control, ControlRef* outParent);
OSStatus CountSubControls(ControlRef control, UInt16* outNumChildren);
OSStatus GetIndexedSubControl(ControlRef control, UInt16 index, ControlRef* outSubControl);

// Visibility: IsControlVisible answers the effective state (the control and every embedder
// visible), HIViewIsLatentlyVisible the control's own flag.
void ShowControl(ControlRef control);
void HideControl(ControlRef control);
OSStatus SetControlVisibility(ControlRef control, Boolean visible, Boolean draw);
Boolean IsControlVisible(ControlRef control);
// Activation is inherited: a control inside an inactive embedder is inactive too.
OSStatus ActivateControl(ControlRef control);
OSStatus DeactivateControl(ControlRef control);
Boolean IsControlActive(ControlRef control);
OSStatus EnableControl(ControlRef control);
OSStatus DisableControl(ControlRef control);
Boolean IsControlEnabled(ControlRef control);
void HiliteControl(ControlRef control, ControlPartCode part);
ControlPartCode GetControlHilite(ControlRef control);
void Draw1Control(ControlRef control);

// The same objects seen as views.
OSStatus HIViewAddSubview(HIViewRef parent, HIViewRef newChild);
OSStatus HIViewRemoveFromSuperview(HIViewRef view);
HIViewRef HIViewGetSuperview(HIViewRef view);
HIViewRef HIViewGetFirstSubview(HIViewRef view);
HIViewRef HIViewGetNextView(HIViewRef view);
OSStatus HIViewGetFrame(HIViewRef view, CGRect* outRect);
OSStatus HIViewSetFrame(HIViewRef view, const CGRect* rect);
OSStatus HIViewGetBounds(HIViewRef view, CGRect* outRect);
OSStatus HIViewSetBoundsOrigin(HIViewRef view, CGFloat x, CGFloat y);
OSStatus HIViewSetVisible(HIViewRef view, Boolean visible);
Boolean HIViewIsVisible(HIViewRef view);
Boolean HIViewIsLatentlyVisible(HIViewRef view);
OSStatus HIViewSetNeedsDisplay(HIViewRef view, Boolean needsDisplay);
ControlPartCode HIViewGetFocusPart(HIViewRef view);
WindowRef HIViewGetWindow(HIViewRef view);
// Point-based hit testing, in window content coordinates. FindControlUnderMouse finds the
// deepest visible control under the point (inactive and disabled ones too, with no part) and
// the part there; null outside every control. HIViewGetSubviewHit finds the topmost visible
// subview of the view whose frame holds the point (in the view's coordinates), the deepest one
// when inDeep is set; null when there is none.
ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode* outPart);
OSStatus HIViewGetSubviewHit(HIViewRef inView, const HIPoint* inPoint, Boolean inDeep,
                             HIViewRef* outView);
// The whole click a user would make: hit, tracking, the control's reaction and its events.
OSStatus HIViewSimulateClick(HIViewRef view, ControlPartCode part, UInt32 modifiers,
                             ControlPartCode* outPartClicked);

// System icons, by type.
enum : OSType { kSystemIconsCreator = FourCC("macs") };
enum : SInt16 { kOnSystemDisk = -32768 };
OSStatus GetIconRef(SInt16 vRefNum, OSType creator, OSType iconType, IconRef* theIconRef);
// An icon of the type from an icon resource file; fnfErr when the file does not exist.
OSStatus RegisterIconRefFromResource(OSType creator, OSType iconType, const FSSpec* resourceFile,
                                     SInt16 resourceID, IconRef* theIconRef);
OSStatus AcquireIconRef(IconRef theIconRef);
OSStatus ReleaseIconRef(IconRef theIconRef);
