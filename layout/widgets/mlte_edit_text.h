// The multi-line, word-wrapping Unicode edit control: a user pane whose drawing, clicks, keys,
// focus and activation go to a text object of the platform's text engine. Tab moves the focus
// on, command keys edit through the clipboard, and the whole formatted contents can go out and
// in through short-lived files in this process's private temporary folder.
#pragma once

#include <string>

#include "platform/controls.h"
#include "platform/text_view.h"

namespace velto::tolv {

struct STPTextPaneVars {
  TXNObject fTXNRec;
  TXNFrameID fTXNFrame;
  ControlRef fUserPaneRec;
  WindowRef fOwner;
  WindowRef fDrawingEnvironment;  // the port made current before drawing calls
  bool fInFocus;
  bool fIsActive;
  bool fTEActive;
  Rect fRTextArea;
  Rect fRFocusOutline;
  Rect fRTextOutline;
  RgnHandle fTextBackgroundRgn;
  EventHandlerUPP fFocusAdvanceUPP;
  EventHandlerUPP fEditCommandUPP;
  EventHandlerRef fFocusAdvanceHandler;
  EventHandlerRef fEditCommandHandler;
};

enum : short { kMUPCut = 1, kMUPCopy = 2, kMUPPaste = 3, kMUPClear = 4 };

extern bool gMLTEEditTextInited;

ControlRef CreateMLTEEditTextControl(WindowRef window, const Rect* bounds, bool readOnly,
                                     bool vScroll);
void InitializeMLTEStuff();
OSStatus mUPCreateControl(WindowRef window, const Rect* bounds, bool readOnly, bool vScroll,
                          ControlRef* outControl);
OSStatus mUPOpenControl(ControlRef control, bool readOnly, bool vScroll);
OSStatus mUPCloseControl(ControlRef control);
OSStatus mUPDisposeControl(ControlRef control);
bool IsmUPControl(ControlRef control);
OSStatus mUPSetText(ControlRef control, const UniChar* text, ByteCount byteLength);
OSStatus mUPGetText(ControlRef control, Handle* outText);
OSStatus mUPSetSelection(ControlRef control, long start, long end);
// Bytes that are not UTF-8 become U+FFFD, one for each bad sequence.
OSStatus mUPSetTextFromUTF8(ControlRef control, const char* utf8, long length);
OSStatus mUPSetTextFromUTF8(ControlRef control, const std::string& utf8);
OSStatus mUPGetUTF8(ControlRef control, std::string& out);
OSStatus mUPGetContents(ControlRef control, Handle* outData);
OSStatus mUPSetContents(ControlRef control, Handle data);
OSStatus mUPDoEditCommand(ControlRef control, short command);
void TPActivatePaneText(STPTextPaneVars* varsp, bool setActive);
void TPFocusPaneText(STPTextPaneVars* varsp, bool setFocus);
EventHandlerUPP GetMLTEEditeTextEventHandlerProc();

void TPPaneDrawProc(ControlRef control, SInt16 part);
ControlPartCode TPPaneHitTestProc(ControlRef control, Point where);
ControlPartCode TPPaneTrackingProc(ControlRef control, Point startPt, ControlActionUPP action);
void TPPaneIdleProc(ControlRef control);
ControlPartCode TPPaneKeyDownProc(ControlRef control, SInt16 keyCode, SInt16 charCode,
                                  SInt16 modifiers);
void TPPaneActivateProc(ControlRef control, Boolean activating);
ControlPartCode TPPaneFocusProc(ControlRef control, ControlPartCode action);
void TPPaneBackgroundProc(ControlRef control, void* info);
OSStatus FocusAdvanceOverride(EventHandlerCallRef handler, EventRef event, void* userData);
OSStatus EditCommandHandler(EventHandlerCallRef handler, EventRef event, void* userData);

// UTF-8 to UTF-16 where each ill-formed sequence becomes one U+FFFD.
std::u16string UTF8ToUTF16Replacing(const char* utf8, size_t length);

}  // namespace velto::tolv
