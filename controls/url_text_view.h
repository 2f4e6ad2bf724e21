// A hyperlink: one line of text in the link colour, underlined, that answers a click or the
// space key by posting a command to its window or by opening its URL. Clients use the five
// plain functions; the class is the view's implementation.
#pragma once

#include "controls/tview.h"
#include "platform/cf_url.h"

// Control data of the view: its URL and its text, each a retained reference.
enum : OSType {
  kHIURLTextViewURLTag = FourCC("URL "),
  kHIURLTextViewTextTag = FourCC("cfst"),
};

// The frame is required; url, text and window may be null. The view is made outside any
// window: the caller adds it to a superview and shows it.
OSStatus HIURLTextViewCreate(const HIRect* frame, CFURLRef url, CFStringRef text, WindowRef window,
                             UInt32 commandID, HIViewRef* outView);
OSStatus HIURLTextViewSetURL(HIViewRef view, CFURLRef url);
// The caller receives its own reference (null when the view has no URL).
OSStatus HIURLTextViewCopyURL(HIViewRef view, CFURLRef* outURL);
OSStatus HIURLTextViewSetText(HIViewRef view, CFStringRef text);
// The stored text only, not the one shown for a URL.
OSStatus HIURLTextViewCopyText(HIViewRef view, CFStringRef* outText);

class TURLTextView : public TView {
 public:
  static CFStringRef ClassID();
  static OSStatus RegisterClass();
  static OSStatus Construct(ControlRef inView, TView** outObject);
  static EventRef CreateInitializationEvent(CFURLRef inURL, CFStringRef inText);
  static OSStatus Create(HIViewRef* outView, const HIRect* inFrame, CFURLRef inURL,
                         CFStringRef inText, WindowRef inWindow, UInt32 inCommandID);
  static OSStatus PostCommandEventToWindow(WindowRef inWindow, UInt32 inCommandID);

  explicit TURLTextView(HIViewRef inView);
  ~TURLTextView() override;

  ControlKind GetKind() override;
  OSStatus ControlHit(ControlPartCode inPart, UInt32 inModifiers) override;
  void Draw(RgnHandle inLimitRgn, CGContextRef inContext) override;
  OSStatus GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize,
                   void* inPtr) override;
  ControlPartCode HitTest(const CGPoint& inWhere) override;
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  OSStatus SetData(OSType inTag, ControlPartCode inPart, Size inSize, const void* inPtr) override;
  OSStatus SetFocusPart(ControlPartCode inDesiredFocus, RgnHandle inInvalidRgn,
                        Boolean inFocusEverything, ControlPartCode* outActualFocus) override;
  OSStatus TextInput(TCarbonEvent& inEvent) override;
  OSStatus GetOptimalSize(CGSize* outSize, float* outBaseLine) override;

  // The text shown: the stored text, else one made from the URL; a new reference or null.
  CFStringRef CopyText();
  // The shown text's box at the origin of the bounds (the whole bounds without a text).
  CGRect TextBounds(short* outBaseline);

 private:
  static bool sRegistered;
  // Handed from Create to the initialization of the view it is making.
  static UInt32 sCommand;
  static WindowRef fWindow;

  UInt32 fCommandID = 0;
  WindowRef fOwnerWindow = nullptr;
  CFURLRef fURL = nullptr;
  CFStringRef fText = nullptr;
};
