// Events: typed event records with retain counts, event targets with handler stacks, dispatch
// with propagation, the main queue and the application-modal loop.
#pragma once

#include "platform/cf_base.h"

using EventRef = struct OpaqueEventRef*;
using EventTargetRef = struct OpaqueEventTargetRef*;
using EventHandlerRef = struct OpaqueEventHandlerRef*;
using EventHandlerCallRef = struct OpaqueEventHandlerCallRef*;
using EventQueueRef = struct OpaqueEventQueueRef*;
using WindowRef = struct OpaqueWindowPtr*;
using ControlRef = struct OpaqueControlRef*;
using HIViewRef = ControlRef;
using HIObjectRef = ControlRef;
using MenuRef = struct OpaqueMenuRef*;
using DragRef = struct OpaqueDragRef*;
using RgnHandle = struct OpaqueRgnHandle*;

using EventTime = double;
using EventTimeout = EventTime;
using EventAttributes = UInt32;
using EventParamName = OSType;
using EventParamType = OSType;
using EventPriority = SInt16;
using EventModifiers = UInt16;
using ControlPartCode = SInt16;

constexpr EventTime kEventDurationSecond = 1.0;
// A marker, not a length of time: test for it before doing arithmetic, because adding it to an
// event time gives a moment one second earlier.
constexpr EventTime kEventDurationForever = -1.0;
constexpr EventTime kEventDurationNoWait = 0.0;

// Class and kind have to be matched together, because kind numbers are reused between classes:
// kind 1 is a raw key down, a command to process, an object construction or a control hit.
struct EventTypeSpec {
  UInt32 eventClass;
  UInt32 eventKind;
};

using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent,
                                         void* inUserData);
using EventHandlerUPP = EventHandlerProcPtr;

struct HICommand {
  UInt32 attributes;
  UInt32 commandID;
  struct {
    MenuRef menuRef;
    UInt16 menuItemIndex;
  } menu;
};

// HICommand with the control that sent it; same layout as HICommand at the front.
struct HICommandExtended {
  UInt32 attributes;
  UInt32 commandID;
  // The members share storage, so one is meaningful at a time; the kHICommandFrom bits in
  // attributes say which. Check them first: control and menu.menuRef lie at the same address, and
  // reading the wrong one yields a pointer to another kind of object.
  union {
    ControlRef control;
    WindowRef window;
    struct {
      MenuRef menuRef;
      UInt16 menuItemIndex;
    } menu;
  } source;
};

// Separate bits with the values 1, 2 and 4, to be tested with a mask and not compared with the
// whole attributes field.
enum : UInt32 {
  kHICommandFromMenu = 1u << 0,
  kHICommandFromControl = 1u << 1,
  kHICommandFromWindow = 1u << 2,
};

// Bit flags that may be combined: a monitored user event carries 1 | 8 = 9.
enum : EventAttributes {
  kEventAttributeNone = 0,
  kEventAttributeUserEvent = 1u << 0,
  kEventAttributeMonitored = 1u << 3,
};

// Ordered levels, not bits, so they are not to be combined with |.
enum : EventPriority {
  kEventPriorityLow = 0,
  kEventPriorityStandard = 1,
  kEventPriorityHigh = 2,
};

// Event classes.
enum : UInt32 {
  kEventClassMouse = FourCC("mous"),
  kEventClassKeyboard = FourCC("keyb"),
  kEventClassTextInput = FourCC("text"),
  kEventClassApplication = FourCC("appl"),
  kEventClassMenu = FourCC("menu"),
  kEventClassWindow = FourCC("wind"),
  kEventClassControl = FourCC("cntl"),
  kEventClassCommand = FourCC("cmds"),
  kEventClassHIObject = FourCC("hiob"),
  kEventClassScrollable = FourCC("scrl"),
};

// Event kinds.
enum : UInt32 {
  // Numbers are unique within a class but not across this list: 2 is kEventRawKeyRepeat,
  // kEventTextInputUnicodeForKeyEvent, kEventCommandUpdateStatus, kEventHIObjectInitialize and
  // kEventControlSimulateHit. Switch on the class first; a single switch naming two of these does
  // not compile because of the duplicate case.
  kEventRawKeyDown = 1,
  kEventRawKeyRepeat = 2,
  kEventRawKeyUp = 3,
  kEventTextInputUnicodeForKeyEvent = 2,
  kEventCommandProcess = 1,
  kEventCommandUpdateStatus = 2,
  kEventWindowActivated = 5,
  kEventWindowDeactivated = 6,
  kEventWindowShown = 24,
  kEventWindowHidden = 25,
  kEventWindowClose = 72,
  kEventWindowClosed = 73,
  kEventHIObjectConstruct = 1,
  kEventHIObjectInitialize = 2,
  kEventHIObjectDestruct = 3,
  kEventControlInitialize = 1000,
  kEventControlDispose = 1001,
  kEventControlGetOptimalBounds = 1003,
  kEventControlHit = 1,
  kEventControlSimulateHit = 2,
  kEventControlHitTest = 3,
  kEventControlDraw = 4,
  kEventControlSetFocusPart = 7,
  kEventControlGetFocusPart = 8,
  kEventControlActivate = 9,
  kEventControlDeactivate = 10,
  kEventControlClick = 13,
  kEventControlDragEnter = 18,
  kEventControlDragWithin = 19,
  kEventControlDragLeave = 20,
  kEventControlDragReceive = 21,
  kEventControlTrack = 51,
  kEventControlGetPartRegion = 101,
  kEventControlSetData = 103,
  kEventControlGetData = 104,
  kEventControlGetSizeConstraints = 105,
  kEventControlValueFieldChanged = 151,
  kEventControlBoundsChanged = 154,
  kEventControlTitleChanged = 158,
  kEventControlHiliteChanged = 160,
  kEventControlEnabledStateChanged = 161,
};

// Parameter names.
enum : EventParamName {
  // Names and types are separate sets that share some codes: 'wind' is kEventParamWindowRef,
  // typeWindowRef and also kEventClassWindow. All are plain integers to the compiler, so a name
  // and a type passed in swapped order still compile.
  kEventParamDirectObject = FourCC("----"),
  kEventParamPostTarget = FourCC("ptrg"),
  kEventParamWindowRef = FourCC("wind"),
  kEventParamControlRef = FourCC("ctrl"),
  kEventParamControlPart = FourCC("cprt"),
  kEventParamCGContextRef = FourCC("cntx"),
  kEventParamRgnHandle = FourCC("rgnh"),
  kEventParamKeyCode = FourCC("kcod"),
  kEventParamKeyMacCharCodes = FourCC("kchr"),
  kEventParamKeyModifiers = FourCC("kmod"),
  kEventParamKeyUnicodes = FourCC("kuni"),
  kEventParamTextInputSendText = FourCC("tstx"),
  kEventParamTextInputSendKeyboardEvent = FourCC("tske"),
  kEventParamMouseLocation = FourCC("mloc"),
  kEventParamHIObjectInstance = FourCC("hioi"),
  kEventParamControlFeatures = FourCC("cftr"),
};

// Parameter types.
enum : EventParamType {
  typeWildCard = FourCC("****"),
  typeBoolean = FourCC("bool"),
  typeChar = FourCC("TEXT"),
  typeUnicodeText = FourCC("utxt"),
  typeSInt16 = FourCC("shor"),
  // An alias with the same code, so a value stored as typeShortInteger reads back as typeSInt16.
  // Types with different codes do not match even at equal width: a value stored as typeSInt32
  // ('long') and requested as typeUInt32 ('magn') gives errAECoercionFail.
  typeShortInteger = typeSInt16,
  typeSInt32 = FourCC("long"),
  typeLongInteger = typeSInt32,
  typeUInt32 = FourCC("magn"),
  typeEnumeration = FourCC("enum"),
  typeQDPoint = FourCC("QDpt"),
  typeQDRectangle = FourCC("qdrt"),
  typeQDRgnHandle = FourCC("rgnh"),
  typeHIPoint = FourCC("hipt"),
  typeHISize = FourCC("hisz"),
  typeHIRect = FourCC("hirc"),
  typeHICommand = FourCC("hcmd"),
  typeEventRef = FourCC("evrf"),
  typeEventTargetRef = FourCC("etrg"),
  typeWindowRef = FourCC("wind"),
  typeControlRef = FourCC("ctrl"),
  typeMenuRef = FourCC("menu"),
  typeDragRef = FourCC("drag"),
  typeControlPartCode = FourCC("cprt"),
  typeCGContextRef = FourCC("cntx"),
  typeHIObjectRef = FourCC("hiob"),
  typeVoidPtr = FourCC("void"),
  // The trailing space belongs to the code, which needs four characters.
  typePtr = FourCC("ptr "),
  typeCFStringRef = FourCC("cfst"),
};

// Keyboard modifiers.
enum : EventModifiers {
  // Bits 8 to 12, which fit the 16-bit EventModifiers; command with shift is 0x0100 | 0x0200 =
  // 0x0300. Test single keys with a mask, since alphaLock may be set alongside them and would
  // defeat an equality test.
  cmdKey = 1u << 8,
  shiftKey = 1u << 9,
  alphaLock = 1u << 10,
  optionKey = 1u << 11,
  controlKey = 1u << 12,
};

inline constexpr OSStatus eventAlreadyPostedErr = -9860;
inline constexpr OSStatus eventTargetBusyErr = -9861;
inline constexpr OSStatus eventClassInvalidErr = -9862;
inline constexpr OSStatus eventClassIncorrectErr = -9864;
inline constexpr OSStatus eventHandlerAlreadyInstalledErr = -9866;
inline constexpr OSStatus eventInternalErr = -9868;
inline constexpr OSStatus eventKindIncorrectErr = -9869;
inline constexpr OSStatus eventParameterNotFoundErr = -9870;
// The status a handler returns to decline an event, so that dispatch can go on to the next
// handler. Returning noErr instead claims the event and ends its propagation.
inline constexpr OSStatus eventNotHandledErr = -9874;
inline constexpr OSStatus eventLoopTimedOutErr = -9875;
inline constexpr OSStatus eventLoopQuitErr = -9876;
inline constexpr OSStatus eventNotInQueueErr = -9877;
inline constexpr OSStatus errAECoercionFail = -1700;
// A parameter buffer smaller than the stored value: nothing is written.
inline constexpr OSStatus kPlatformBufferTooSmallErr = -29001;
// The modal loop found its queue empty and nobody left to act: it returns instead of blocking.
inline constexpr OSStatus kPlatformNoMoreInputErr = -29000;

// Event records.
OSStatus CreateEvent(CFAllocatorRef inAllocator, UInt32 inClassID, UInt32 inKind, EventTime inWhen,
                     EventAttributes inAttributes, EventRef* outEvent);
// Yields a second event with its own reference to release, whereas RetainEvent adds a reference to
// the same event.
EventRef CopyEvent(EventRef inOther);
EventRef RetainEvent(EventRef inEvent);
void ReleaseEvent(EventRef inEvent);
ItemCount GetEventRetainCount(EventRef inEvent);
UInt32 GetEventClass(EventRef inEvent);
UInt32 GetEventKind(EventRef inEvent);
EventTime GetEventTime(EventRef inEvent);
OSStatus SetEventTime(EventRef inEvent, EventTime inTime);
EventAttributes GetEventAttributes(EventRef inEvent);
// inPtr is the address of the value and inSize its size in bytes. For reference types pass the
// address of the variable, such as &window with sizeof(WindowRef); passing window itself also
// compiles, because it converts to const void*, but it points at the wrong bytes.
OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType,
                           UInt32 inSize, const void* inPtr);
// Absent: eventParameterNotFoundErr; another stored type: errAECoercionFail; a buffer smaller
// than the value: kPlatformBufferTooSmallErr. Nothing is written on any failure. typeWildCard
// answers the stored type and size (and the bytes when a buffer is given).
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, UInt32 inBufferSize,
                           UInt32* outActualSize, void* outData);
OSStatus RemoveEventParameter(EventRef inEvent, EventParamName inName);

// The clock of event times, in seconds.
EventTime GetCurrentEventTime();

// Targets and handlers.
EventTargetRef GetApplicationEventTarget();
EventTargetRef GetWindowEventTarget(WindowRef inWindow);
EventTargetRef GetControlEventTarget(ControlRef inControl);
// HIObjectRef and ControlRef are the same type here, so the compiler accepts a control in either
// call.
EventTargetRef HIObjectGetEventTarget(HIObjectRef inObject);

// EventHandlerUPP is an alias of the plain function pointer type, so the compiler does not tell a
// wrapped handler from a bare function.
EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr inProc);
void DisposeEventHandlerUPP(EventHandlerUPP inUPP);
// inNumTypes counts the entries of inList, not bytes: two class and kind pairs make 2. inUserData
// comes back to the handler as an untyped pointer, so what it points at has to outlive the
// installed handler. Keep outRef if the handler is to be removed or its event types changed later.
OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler,
                             ItemCount inNumTypes, const EventTypeSpec* inList, void* inUserData,
                             EventHandlerRef* outRef);
OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef);
OSStatus AddEventTypesToHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes,
                                const EventTypeSpec* inList);
OSStatus RemoveEventTypesFromHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes,
                                     const EventTypeSpec* inList);
// Meant to be called from inside a handler, with the call reference that handler was given. It
// lets the remaining handlers run first, so the caller can act on their status before returning
// its own.
OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);
// Dispatches at once and returns the handlers' status, unlike PostEventToQueue, which leaves the
// event for a later turn of the loop.
OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget);

// The main queue and the modal loop.
EventQueueRef GetMainEventQueue();
EventQueueRef GetCurrentEventQueue();
OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority);
OSStatus RemoveEventFromQueue(EventQueueRef inQueue, EventRef inEvent);
ItemCount GetNumEventsInQueue(EventQueueRef inQueue);
// Does not return until the loop ends, so QuitAppModalLoopForWindow has to be called for the same
// window from code the loop itself runs, typically a handler. Without a display, post the events
// before starting: an empty queue ends the loop with kPlatformNoMoreInputErr, which callers should
// tell apart from a normal quit.
OSStatus RunAppModalLoopForWindow(WindowRef inWindow);
OSStatus QuitAppModalLoopForWindow(WindowRef inWindow);
