// The multi-line text engine: text objects holding the whole text as UTF-16 with a selection,
// read-only mode, focus and active state, edit commands through their own clipboard and the
// system clipboard (the scrap), and their formatted contents saved to and read from files.
// The text view (HITextView) is a view that shows one text object; user panes take the
// procedures that let a client draw, track, type into and focus them.
#pragma once

#include "platform/controls.h"
#include "platform/memory.h"

#include <string>

using OptionBits = UInt32;

using TXNObject = struct OpaqueTXNObject*;
using TXNFrameID = UInt32;
using TXNFrameOptions = UInt32;
using TXNFrameType = UInt32;
using TXNFileType = OSType;
using TXNDataType = OSType;
using TXNPermanentTextEncodingType = UInt32;
using TXNOffset = UInt32;
using TXNObjectRefcon = void*;
using TXNControlTag = FourCharCode;
using TXNScrollBarState = UInt32;
using TXNInitOptions = UInt32;
using TextEncodingValue = UInt32;
using ScrapRef = struct OpaqueScrapRef*;

enum : TXNFrameOptions {
  kTXNShowWindowMask = 1u << 0,
  kTXNWantVScrollBarMask = 1u << 3,
  kTXNWantHScrollBarMask = 1u << 2,
  kTXNReadOnlyMask = 1u << 5,
  kTXNAlwaysWrapAtViewEdgeMask = 1u << 11,
};

enum : TXNFrameType { kTXNTextEditStyleFrameType = 1 };
enum : TXNDataType {
  kTXNUnicodeTextData = FourCC("utxt"),
  kTXNTextData = FourCC("TEXT"),
  // The engine's own format of the whole contents.
  kTXNTextensionFile = FourCC("txtn"),
};
enum : TXNPermanentTextEncodingType { kTXNSystemDefaultEncoding = 0 };
enum : TXNOffset {
  kTXNStartOffset = 0,
  kTXNEndOffset = 0x7FFFFFFF,
  kTXNUseCurrentSelection = 0xFFFFFFFF,
};
enum : TXNScrollBarState { kScrollBarsAlwaysActive = 1, kScrollBarsSyncWithFocus = 0 };
enum : TXNControlTag {
  kTXNMarginsTag = FourCC("marg"),
  kTXNDoFontSubstitution = FourCC("fSub"),
};
enum : UInt32 { kTXNBackgroundTypeRGB = 1 };

struct TXNMargins {
  SInt16 topMargin;
  SInt16 leftMargin;
  SInt16 bottomMargin;
  SInt16 rightMargin;
};

union TXNControlData {
  UInt32 uValue;
  SInt32 sValue;
  TXNMargins* marginsPtr;
};

struct TXNBackground {
  UInt32 bgType;
  RGBColor color;
};

struct TXNMacOSPreferredFontDescription {
  UInt32 fontID;
  Fixed pointSize;
  TextEncodingValue encoding;
  UInt16 fontStyle;
};

// A classic event record, as the engine's click and key calls take it.
struct EventRecord {
  UInt16 what;
  UInt32 message;
  UInt32 when;
  Point where;
  EventModifiers modifiers;
};
enum : UInt16 { mouseDown = 1, keyDown = 3 };
enum : UInt32 { charCodeMask = 0xFF, keyCodeMask = 0xFF00 };

inline constexpr OSStatus kTXNInvalidRunIndex = -22001;
inline constexpr OSStatus kTXNIllegalToCrossDataBoundariesErr = -22007;
inline constexpr OSStatus kTXNUserCanceledOperationErr = -22008;
inline constexpr OSStatus kTXNBadDefaultFileTypeWarning = -22009;
inline constexpr OSStatus kTXNInvalidFrameIDErr = -22010;
inline constexpr OSStatus kTXNCannotAddFrameErr = -22011;
inline constexpr OSStatus kTXNNoMatchErr = -22016;
inline constexpr OSStatus kTXNAttributeTagInvalidForRunErr = -22017;
inline constexpr OSStatus kTXNSomeOrAllTagsInvalidForRunErr = -22018;
inline constexpr OSStatus kTXNInvalidTXNObjectErr = -22019;
inline constexpr OSStatus kTXNNoTextInObjectErr = -22021;
inline constexpr OSStatus kTXNNotReadOnlyErr = -22022;
inline constexpr OSStatus kTXNNotEnoughMemoryErr = -22023;
inline constexpr OSStatus kTXNReadOnlyErr = -22024;
inline constexpr OSStatus kTXNFileFormatErr = -22025;

OSStatus TXNInitTextension(const TXNMacOSPreferredFontDescription* defaults, ItemCount count,
                           TXNInitOptions options);
OSStatus TXNNewObject(const void* fileSpec, WindowRef window, const Rect* frame,
                      TXNFrameOptions frameOptions, TXNFrameType frameType, TXNFileType fileType,
                      TXNPermanentTextEncodingType encoding, TXNObject* outObject,
                      TXNFrameID* outFrameID, TXNObjectRefcon refcon);
void TXNDeleteObject(TXNObject object);
OSStatus TXNSetFontDefaults(TXNObject object, ItemCount count,
                            const TXNMacOSPreferredFontDescription* fonts);
OSStatus TXNSetTXNObjectControls(TXNObject object, Boolean clearAll, ItemCount count,
                                 const TXNControlTag* tags, const TXNControlData* data);
OSStatus TXNSetBackground(TXNObject object, const TXNBackground* background);

// Replaces [start, end) (kTXNEndOffset: to the end) with UTF-16 text ('utxt').
OSStatus TXNSetData(TXNObject object, TXNDataType type, const void* data, ByteCount size,
                    TXNOffset start, TXNOffset end);
// A new handle with the UTF-16 of [start, end); the caller disposes of it.
OSStatus TXNGetDataEncoded(TXNObject object, TXNOffset start, TXNOffset end, Handle* outData,
                           TXNDataType encoding);
ByteCount TXNDataSize(TXNObject object);
OSStatus TXNSetSelection(TXNObject object, TXNOffset start, TXNOffset end);
void TXNGetSelection(TXNObject object, TXNOffset* start, TXNOffset* end);
void TXNSelectAll(TXNObject object);
void TXNShowSelection(TXNObject object, Boolean showEnd);

void TXNActivate(TXNObject object, TXNFrameID frame, TXNScrollBarState state);
void TXNFocus(TXNObject object, Boolean becomingFocused);
void TXNSetFrameBounds(TXNObject object, SInt32 top, SInt32 left, SInt32 bottom, SInt32 right,
                       TXNFrameID frame);
// Draws into the context of the draw in progress.
void TXNDraw(TXNObject object, void* gworld);
// A mouse-down puts the insertion point at the character nearest to its point (in the frame's
// coordinates), as the text is laid out and drawn.
void TXNClick(TXNObject object, const EventRecord* event);
// Types one key: editing keys move and delete, others insert (nothing in a read-only object).
void TXNKeyDown(TXNObject object, const EventRecord* event);
void TXNIdle(TXNObject object);
void TXNAdjustCursor(TXNObject object, RgnHandle cursorRegion);

// Edit commands on the engine's own clipboard; read-only objects refuse cut, paste and clear.
OSStatus TXNCut(TXNObject object);
OSStatus TXNCopy(TXNObject object);
OSStatus TXNPaste(TXNObject object);
OSStatus TXNClear(TXNObject object);
OSStatus TXNConvertToPublicScrap();
OSStatus TXNConvertFromPublicScrap();
OSStatus ClearCurrentScrap();

// The formatted contents in the engine's own format ('txtn'), through an open file descriptor.
OSStatus TXNSave(TXNObject object, TXNFileType type, OSType resType,
                 TXNPermanentTextEncodingType encoding, const void* fileSpec, int dataFd,
                 int resourceFd);
// Reads size bytes of 'txtn' contents from the descriptor's current position into [start, end)
// (kTXNUseCurrentSelection for both: the selection).
OSStatus TXNSetDataFromFile(TXNObject object, int fd, OSType fileType, ByteCount size,
                            TXNOffset start, TXNOffset end);

// What tests see of an object.
struct TXNObjectInfo {
  std::u16string text;
  TXNOffset selectionStart;
  TXNOffset selectionEnd;
  TXNFrameOptions options;
  TXNMargins margins;
  RGBColor background;
  bool focused;
  bool active;
  bool fontSubstitution;
  Rect frame;
  ItemCount fontDefaults;
  ItemCount showSelectionCalls;
};
OSStatus TXNGetObjectInfo(TXNObject object, TXNObjectInfo* outInfo);
ItemCount TXNLiveObjectCount();

// The text view: a view showing a text object that it owns.
enum : OSType { kControlKindHITextView = FourCC("txtv") };
OSStatus HITextViewCreate(const HIRect* inBoundsRect, OptionBits inOptions,
                          TXNFrameOptions inTXNFrameOptions, HIViewRef* outTextView);
TXNObject HITextViewGetTXNObject(HIViewRef inTextView);

// User pane procedures, given with SetControlData(pane, 0, tag, sizeof(proc), &proc).
using ControlUserPaneDrawProcPtr = void (*)(ControlRef control, SInt16 part);
using ControlUserPaneHitTestProcPtr = ControlPartCode (*)(ControlRef control, Point where);
using ControlUserPaneTrackingProcPtr = ControlPartCode (*)(ControlRef control, Point startPt,
                                                           ControlActionUPP actionProc);
using ControlUserPaneIdleProcPtr = void (*)(ControlRef control);
using ControlUserPaneKeyDownProcPtr = ControlPartCode (*)(ControlRef control, SInt16 keyCode,
                                                          SInt16 charCode, SInt16 modifiers);
using ControlUserPaneActivateProcPtr = void (*)(ControlRef control, Boolean activating);
using ControlUserPaneFocusProcPtr = ControlPartCode (*)(ControlRef control, ControlPartCode action);
using ControlUserPaneBackgroundProcPtr = void (*)(ControlRef control, void* info);
enum : ResType {
  kControlUserPaneDrawProcTag = FourCC("draw"),
  kControlUserPaneHitTestProcTag = FourCC("hitt"),
  kControlUserPaneTrackingProcTag = FourCC("trak"),
  kControlUserPaneIdleProcTag = FourCC("idle"),
  kControlUserPaneKeyDownProcTag = FourCC("keyd"),
  kControlUserPaneActivateProcTag = FourCC("acti"),
  kControlUserPaneFocusProcTag = FourCC("foci"),
  kControlUserPaneBackgroundProcTag = FourCC("back"),
};
// NewControl with procedure id 256 makes a user pane whose initial value is its features.
enum : SInt16 { kControlUserPaneProc = 256 };
ControlRef NewControl(WindowRef owningWindow, const Rect* boundsRect, ConstStr255Param title,
                      Boolean visible, SInt16 initialValue, SInt16 minimumValue,
                      SInt16 maximumValue, SInt16 procID, SInt32 controlReference);
