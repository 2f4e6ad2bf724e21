/*
 * Runs a multi-line text field as a user pane whose state, an STPTextPaneVars, hangs from the
 * control reference. mUPOpenControl builds that state, the text object and the event handlers;
 * mUPCloseControl takes them down and leaves the reference null, which turns the pane callbacks
 * into no-ops. The Control Manager calls the TPPane procs, which find the state through Vars and
 * hand the work to the text object, while the two Carbon event handlers receive the state as user
 * data. Focus and window activation are tracked apart, and the text object counts as active only
 * while both hold.
 */
#include "layout/widgets/mlte_edit_text.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generic/unicode/utf_conversion.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/windows.h"

namespace velto::tolv {

bool gMLTEEditTextInited = false;

namespace {

constexpr SInt16 kPaneFeatures = 0x5B6;
// The part code that stands for keyboard focus: TPPaneTrackingProc asks for it and TPPaneFocusProc
// answers with it. Hit testing reports 1 instead, so the two codes are not interchangeable.
constexpr ControlPartCode kPanePart = 100;
constexpr UInt32 kTabUnit = 9;
constexpr EventModifiers kCommandModifier = 0x100;
constexpr RGBColor kEditableBackground{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kReadOnlyBackground{0xDDDD, 0xDDDD, 0xDDDD};
constexpr SInt16 kReadOnlyTopMargin = 3;

// One set of callback pointers is shared by all controls; CreateProcs fills in whichever are still
// null each time a control is opened.
ControlUserPaneDrawProcPtr gTPDrawProc = nullptr;
ControlUserPaneHitTestProcPtr gTPHitProc = nullptr;
ControlUserPaneTrackingProcPtr gTPTrackProc = nullptr;
ControlUserPaneIdleProcPtr gTPIdleProc = nullptr;
ControlUserPaneKeyDownProcPtr gTPKeyProc = nullptr;
ControlUserPaneActivateProcPtr gTPActivateProc = nullptr;
ControlUserPaneFocusProcPtr gTPFocusProc = nullptr;
ControlUserPaneBackgroundProcPtr gTPBkgProc = nullptr;

// Gives null until mUPOpenControl has stored the state and again after mUPCloseControl, so callers
// test the result before they touch it.
STPTextPaneVars* Vars(ControlRef control) {
  return static_cast<STPTextPaneVars*>(GetControlReference(control));
}

// Top and left edges count as inside, bottom and right do not: with top 0 and bottom 10, v = 9 is
// in and v = 10 is out.
bool InRect(Point p, const Rect& r) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

void DrawFocusRing(STPTextPaneVars* varsp, bool on) {
  DrawThemeFocusRect(&varsp->fRFocusOutline, on);
}

// A file of a fresh, unguessable name in the private temporary folder; -1 when none could be
// made. The name goes to path so the file can be removed.
int MakeTemporaryFile(const char* stem, std::string& path) {
  FSRef folder{};
  if (FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &folder) != noErr) {
    return -1;
  }
  path = std::string(folder.path) + "/" + stem + ".XXXXXX";
  // mkstemp replaces the X's in place, so it needs the string's own writable buffer, and path then
  // holds the real name.
  const int fd = ::mkstemp(path.data());
  // An empty path tells the destructor that there is no file to unlink.
  if (fd < 0) path.clear();
  return fd;
}

// Owns both the open descriptor and the name, so that every early return in mUPGetContents and
// mUPSetContents closes and removes the file. Fd() is negative when creation failed, and users
// must check that first.
class TemporaryFile {
 public:
  explicit TemporaryFile(const char* stem) : fFd(MakeTemporaryFile(stem, fPath)) {}
  ~TemporaryFile() {
    if (fFd >= 0) ::close(fFd);
    if (!fPath.empty()) ::unlink(fPath.c_str());
  }
  // A copy would close the same descriptor and unlink the same name a second time.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  int Fd() const { return fFd; }

 private:
  // Must stay declared before fFd: members are initialized in declaration order, and the
  // initializer of fFd writes the file name into fPath.
  std::string fPath;
  int fFd;
};

void CreateProcs() {
  if (!gTPDrawProc) gTPDrawProc = TPPaneDrawProc;
  if (!gTPHitProc) gTPHitProc = TPPaneHitTestProc;
  if (!gTPTrackProc) gTPTrackProc = TPPaneTrackingProc;
  if (!gTPIdleProc) gTPIdleProc = TPPaneIdleProc;
  if (!gTPKeyProc) gTPKeyProc = TPPaneKeyDownProc;
  if (!gTPActivateProc) gTPActivateProc = TPPaneActivateProc;
  if (!gTPFocusProc) gTPFocusProc = TPPaneFocusProc;
  if (!gTPBkgProc) gTPBkgProc = TPPaneBackgroundProc;
}

template <typename Proc>
void InstallProc(ControlRef control, ResType tag, Proc proc) {
  // The data is the proc pointer itself, so its address and its size are passed rather than the
  // pointer's target.
  SetControlData(control, 0, tag, sizeof(proc), &proc);
}

OSStatus PassOn(EventHandlerCallRef handler, EventRef event, void*) {
  return CallNextEventHandler(handler, event);
}

}  // namespace

// Decodes one sequence per pass of the loop: the lead byte sets how many continuation bytes must
// follow, these are gathered, and the result is checked before it is written. A null pointer gives
// an empty string whatever the length.
std::u16string UTF8ToUTF16Replacing(const char* utf8, size_t length) {
  std::u16string out;
  if (utf8 == nullptr) return out;
  // Enough for any input: sequences of one to three bytes yield one unit, four bytes yield two,
  // and a bad sequence yields one for at least one byte.
  out.reserve(length);
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  size_t i = 0;
  while (i < length) {
    const unsigned char lead = s[i];
    // need is the number of continuation bytes, cp collects the payload bits, and minimum is the
    // smallest code point that may use this length. For E2 82 AC, need is 2 and cp grows from 0x2
    // to 0x82 to 0x20AC.
    size_t need = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
      // Stray continuation bytes land here, as do C0 and C1, which could only begin overlong
      // forms, and F5 and above, which would exceed U+10FFFF.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // j ends at need + 1 only if all continuation bytes were present; otherwise it is the number
    // of bytes consumed before the break or the end of the input.
    size_t j = 1;
    for (; j <= need && i + j < length && (s[i + j] & 0xC0) == 0x80; ++j) {
      cp = (cp << 6) | (s[i + j] & 0x3F);
    }
    // Rejects in turn truncated sequences, overlong forms such as E0 80 80, values past the
    // Unicode range, and surrogates encoded as characters.
    if (j <= need || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      // The maximal prefix that could have started a character is one bad sequence.
      out.push_back(0xFFFD);
      // The byte that broke the sequence is not skipped: E2 82 41 gives one U+FFFD and then 'A'.
      i += j;
      continue;
    }
    if (cp >= 0x10000) {
      // A surrogate pair carries 20 bits, ten in each half: U+1F600 becomes 0xF600 and is written
      // as D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += need + 1;
  }
  return out;
}

// The flag is set only on success, so after a failed start the next control created tries again.
void InitializeMLTEStuff() {
  if (gMLTEEditTextInited) return;
  if (TXNInitTextension(nullptr, 0, 0) == noErr) gMLTEEditTextInited = true;
}

ControlRef CreateMLTEEditTextControl(WindowRef window, const Rect* bounds, bool readOnly,
                                     bool vScroll) {
  InitializeMLTEStuff();
  ControlRef control = nullptr;
  if (mUPCreateControl(window, bounds, readOnly, vScroll, &control) != noErr) return nullptr;
  return control;
}

// On failure the half-made control is disposed and *outControl is left untouched; on success the
// caller receives a control that is already open.
OSStatus mUPCreateControl(WindowRef window, const Rect* bounds, bool readOnly, bool vScroll,
                          ControlRef* outControl) {
  if (outControl == nullptr) return paramErr;
  static const unsigned char kEmptyTitle[] = "";
  // A user pane takes its feature bits from the initial value. The last argument starts the
  // control reference at 0, so callbacks arriving before mUPOpenControl find no state.
  ControlRef control = NewControl(window, bounds, kEmptyTitle, true, kPaneFeatures, 0,
                                  kPaneFeatures, kControlUserPaneProc, 0);
  if (control == nullptr) return paramErr;
  OSStatus status = mUPOpenControl(control, readOnly, vScroll);
  if (status != noErr) {
    DisposeControl(control);
    return status;
  }
  *outControl = control;
  return noErr;
}

// Attaches the text object and its state to an existing user pane. If the text object cannot be
// made, the state is released again but the control itself stays with the caller.
OSStatus mUPOpenControl(ControlRef control, bool readOnly, bool vScroll) {
  CreateProcs();
  // Zeroed memory matters: mUPCloseControl tests the handler references for null to learn which
  // handlers were installed. The block is given back with free, not delete.
  auto* varsp = static_cast<STPTextPaneVars*>(std::calloc(1, sizeof(STPTextPaneVars)));
  if (varsp == nullptr) return memFullErr;
  // Stored before the procs are installed, so that a callback can find its state from the first
  // call on.
  SetControlReference(control, varsp);
  varsp->fIsActive = true;
  varsp->fInFocus = false;
  varsp->fTEActive = false;
  varsp->fUserPaneRec = control;
  varsp->fOwner = GetControlOwner(control);
  varsp->fDrawingEnvironment = varsp->fOwner;

  InstallProc(control, kControlUserPaneDrawProcTag, gTPDrawProc);
  InstallProc(control, kControlUserPaneHitTestProcTag, gTPHitProc);
  InstallProc(control, kControlUserPaneTrackingProcTag, gTPTrackProc);
  InstallProc(control, kControlUserPaneIdleProcTag, gTPIdleProc);
  InstallProc(control, kControlUserPaneKeyDownProcTag, gTPKeyProc);
  InstallProc(control, kControlUserPaneActivateProcTag, gTPActivateProc);
  InstallProc(control, kControlUserPaneFocusProcTag, gTPFocusProc);
  InstallProc(control, kControlUserPaneBackgroundProcTag, gTPBkgProc);

  Rect bounds{};
  GetControlBounds(control, &bounds);
  varsp->fRTextArea = varsp->fRFocusOutline = varsp->fRTextOutline = bounds;
  varsp->fTextBackgroundRgn = nullptr;

  TXNFrameOptions options = kTXNAlwaysWrapAtViewEdgeMask;
  if (vScroll) options |= kTXNWantVScrollBarMask;
  if (readOnly) options |= kTXNReadOnlyMask;
  OSStatus status = TXNNewObject(
      nullptr, varsp->fOwner, &varsp->fRTextArea, options, kTXNTextEditStyleFrameType,
      kTXNUnicodeTextData, kTXNSystemDefaultEncoding, &varsp->fTXNRec, &varsp->fTXNFrame, varsp);
  if (status != noErr) {
    // Cleared before the free, so that callbacks during the control's later disposal see null
    // rather than freed memory.
    SetControlReference(control, nullptr);
    std::free(varsp);
    return status;
  }
  // Sizes are 16.16 fixed-point points: 11 << 16 is 720896, meaning 11 points.
  const TXNMacOSPreferredFontDescription fonts[] = {
      {0, 11 << 16, 0, 0}, {0, 13 << 16, 1, 0}, {0, 11 << 16, 126, 0}};
  TXNSetFontDefaults(varsp->fTXNRec, 3, fonts);
  if (readOnly) {
    TXNMargins margins{kReadOnlyTopMargin, 0, 0, 0};
    const TXNControlTag tag = kTXNMarginsTag;
    TXNControlData data{};
    data.marginsPtr = &margins;
    TXNSetTXNObjectControls(varsp->fTXNRec, false, 1, &tag, &data);
  }
  // Lets the engine draw characters that the chosen font lacks with another font that has them.
  const TXNControlTag substitution = kTXNDoFontSubstitution;
  TXNControlData on{};
  on.uValue = 1;
  TXNSetTXNObjectControls(varsp->fTXNRec, false, 1, &substitution, &on);
  const TXNBackground background{kTXNBackgroundTypeRGB,
                                 readOnly ? kReadOnlyBackground : kEditableBackground};
  TXNSetBackground(varsp->fTXNRec, &background);

  varsp->fFocusAdvanceUPP = NewEventHandlerUPP(FocusAdvanceOverride);
  varsp->fEditCommandUPP = NewEventHandlerUPP(EditCommandHandler);
  const EventTypeSpec textEvent{kEventClassTextInput, kEventTextInputUnicodeForKeyEvent};
  const EventTypeSpec keyEvent{kEventClassKeyboard, kEventRawKeyDown};
  // Both handlers sit on the control's own event target and receive varsp as user data, so they
  // must be removed before varsp is freed.
  InstallEventHandler(GetControlEventTarget(control), varsp->fFocusAdvanceUPP, 1, &textEvent, varsp,
                      &varsp->fFocusAdvanceHandler);
  InstallEventHandler(GetControlEventTarget(control), varsp->fEditCommandUPP, 1, &keyEvent, varsp,
                      &varsp->fEditCommandHandler);
  TPActivatePaneText(varsp, varsp->fIsActive && varsp->fInFocus);
  return noErr;
}

// Calling it twice is harmless, since the second call finds a null reference and returns noErr.
// The handlers are removed before their UPPs are disposed and before the state they point to is
// freed.
OSStatus mUPCloseControl(ControlRef control) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return noErr;
  TXNDeleteObject(varsp->fTXNRec);
  if (varsp->fFocusAdvanceHandler) RemoveEventHandler(varsp->fFocusAdvanceHandler);
  if (varsp->fEditCommandHandler) RemoveEventHandler(varsp->fEditCommandHandler);
  DisposeEventHandlerUPP(varsp->fFocusAdvanceUPP);
  DisposeEventHandlerUPP(varsp->fEditCommandUPP);
  std::free(varsp);
  SetControlReference(control, nullptr);
  return noErr;
}

// Closes first, because the state can be reached only through the control's reference, which goes
// away with the control.
OSStatus mUPDisposeControl(ControlRef control) {
  mUPCloseControl(control);
  DisposeControl(control);
  return noErr;
}

bool IsmUPControl(ControlRef) {
  return true;
}

// Replaces the whole text. byteLength counts bytes, not characters: three UTF-16 units are passed
// as 6.
OSStatus mUPSetText(ControlRef control, const UniChar* text, ByteCount byteLength) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return paramErr;
  const OSStatus status = TXNSetData(varsp->fTXNRec, kTXNUnicodeTextData, text, byteLength,
                                     kTXNStartOffset, kTXNEndOffset);
  if (status == noErr) {
    // Puts the caret at the start and scrolls it into view, so a long new text shows its
    // beginning.
    TXNSetSelection(varsp->fTXNRec, 0, 0);
    TXNShowSelection(varsp->fTXNRec, false);
  }
  return status;
}

// On success the caller owns the handle and must dispose it, as mUPGetUTF8 does.
OSStatus mUPGetText(ControlRef control, Handle* outText) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr || outText == nullptr) return paramErr;
  return TXNGetDataEncoded(varsp->fTXNRec, kTXNStartOffset, kTXNEndOffset, outText,
                           kTXNUnicodeTextData);
}

OSStatus mUPSetSelection(ControlRef control, long start, long end) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return paramErr;
  // TXNOffset is unsigned, so a negative value would turn into a huge offset; it is raised to 0
  // instead, and -5 selects from the start.
  auto offset = [](long v) { return v < 0 ? TXNOffset{0} : static_cast<TXNOffset>(v); };
  return TXNSetSelection(varsp->fTXNRec, offset(start), offset(end));
}

// A length of zero or less sets an empty text. The size is turned from units back into bytes for
// mUPSetText.
OSStatus mUPSetTextFromUTF8(ControlRef control, const char* utf8, long length) {
  const std::u16string text =
      UTF8ToUTF16Replacing(utf8, length > 0 ? static_cast<size_t>(length) : 0);
  return mUPSetText(control, reinterpret_cast<const UniChar*>(text.data()),
                    text.size() * sizeof(char16_t));
}

OSStatus mUPSetTextFromUTF8(ControlRef control, const std::string& utf8) {
  return mUPSetTextFromUTF8(control, utf8.data(), static_cast<long>(utf8.size()));
}

// out is emptied first, so after a failure it holds no stale text.
OSStatus mUPGetUTF8(ControlRef control, std::string& out) {
  out.clear();
  Handle text = nullptr;
  const OSStatus status = mUPGetText(control, &text);
  if (status != noErr) return status;
  const Size units = GetHandleSize(text) / static_cast<Size>(sizeof(UniChar));
  // The units are copied out before the handle is disposed, since *text points into its block.
  std::basic_string<unsigned short> utf16(reinterpret_cast<const unsigned short*>(*text),
                                          static_cast<size_t>(units));
  DisposeHandle(text);
  out = velto::ruk::gen::convert_utf(utf16, true);
  return status;
}

// Has the engine save its own file format to a temporary file, then reads that back into a new
// handle. *outData is written only on success, and the handle then belongs to the caller.
OSStatus mUPGetContents(ControlRef control, Handle* outData) {
  if (outData == nullptr) return paramErr;
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return paramErr;
  TemporaryFile file("mUPGetContents");
  if (file.Fd() < 0) return ioErr;
  OSStatus status = TXNSave(varsp->fTXNRec, kTXNTextensionFile, 0, kTXNSystemDefaultEncoding,
                            nullptr, file.Fd(), 0);
  if (status != noErr) return status;
  // Seeking to the end yields the length; the rewind is needed because reading starts at the
  // current offset.
  const off_t length = ::lseek(file.Fd(), 0, SEEK_END);
  if (length < 0 || ::lseek(file.Fd(), 0, SEEK_SET) != 0) return ioErr;
  Handle data = NewHandle(static_cast<Size>(length));
  if (data == nullptr) return memFullErr;
  // read may return less than was asked for, so the loop continues from done. An end of file
  // before length bytes counts as an error, and the partial handle is disposed.
  size_t done = 0;
  while (done < static_cast<size_t>(length)) {
    const ssize_t got = ::read(file.Fd(), *data + done, static_cast<size_t>(length) - done);
    if (got <= 0) {
      DisposeHandle(data);
      return ioErr;
    }
    done += static_cast<size_t>(got);
  }
  *outData = data;
  return noErr;
}

// The reverse of mUPGetContents: the bytes go to a temporary file from which the engine loads
// them. The handle stays the caller's and gets its earlier lock state back.
OSStatus mUPSetContents(ControlRef control, Handle data) {
  if (data == nullptr) return paramErr;
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return paramErr;
  TemporaryFile file("mUPSetContents");
  if (file.Fd() < 0) return ioErr;
  const SignedByte state = HGetState(data);
  // Keeps the block from moving while *data is used as a write buffer.
  HLock(data);
  const Size size = GetHandleSize(data);
  size_t done = 0;
  OSStatus status = noErr;
  while (done < static_cast<size_t>(size)) {
    const ssize_t written = ::write(file.Fd(), *data + done, static_cast<size_t>(size) - done);
    if (written <= 0) {
      status = ioErr;
      break;
    }
    done += static_cast<size_t>(written);
  }
  HSetState(data, state);
  if (status != noErr) return status;
  // Writing left the offset at the end, and the engine is to read from the beginning.
  if (::lseek(file.Fd(), 0, SEEK_SET) != 0) return ioErr;
  // The loaded data takes the place of the current selection, not of the whole text as in
  // mUPSetText.
  return TXNSetDataFromFile(varsp->fTXNRec, file.Fd(), kTXNTextensionFile,
                            static_cast<ByteCount>(size), kTXNUseCurrentSelection,
                            kTXNUseCurrentSelection);
}

// Runs one clipboard command on the current selection. Commands it does not know do nothing and
// still return noErr.
OSStatus mUPDoEditCommand(ControlRef control, short command) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return paramErr;
  TXNObject object = varsp->fTXNRec;
  TXNOffset start = 0, end = 0;
  TXNGetSelection(object, &start, &end);
  TXNObjectInfo info{};
  TXNGetObjectInfo(object, &info);
  const bool readOnly = (info.options & kTXNReadOnlyMask) != 0;
  switch (command) {
    case kMUPCut:
      // The clipboard keeps what it had unless something is really cut.
      if (readOnly || start == end) return noErr;
      // The old scrap is cleared before the cut, and the engine's private scrap is published after
      // it, so other programs can paste the text.
      ClearCurrentScrap();
      TXNCut(object);
      TXNConvertToPublicScrap();
      break;
    case kMUPCopy:
      if (start == end) return noErr;
      ClearCurrentScrap();
      TXNCopy(object);
      TXNConvertToPublicScrap();
      break;
    case kMUPPaste:
      // Text copied in another program lies in the public scrap, so it must be brought into the
      // engine's scrap before the paste.
      TXNConvertFromPublicScrap();
      TXNPaste(object);
      break;
    case kMUPClear:
      TXNClear(object);
      break;
    default:
      break;
  }
  return noErr;
}

// Acts only on a change, so callers may pass the wanted state freely. They pass fIsActive &&
// fInFocus, which keeps fTEActive equal to that combination.
void TPActivatePaneText(STPTextPaneVars* varsp, bool setActive) {
  if (varsp->fTEActive == setActive) return;
  varsp->fTEActive = setActive;
  TXNActivate(varsp->fTXNRec, varsp->fTXNFrame, kScrollBarsAlwaysActive);
  if (varsp->fInFocus) TXNFocus(varsp->fTXNRec, setActive);
}

// fInFocus is changed here and nowhere else once the control is open; callers update the
// activation afterwards, because it depends on this flag.
void TPFocusPaneText(STPTextPaneVars* varsp, bool setFocus) {
  if (varsp->fInFocus == setFocus) return;
  varsp->fInFocus = setFocus;
  TXNFocus(varsp->fTXNRec, setFocus);
}

// The UPP is made on the first call and the same one is returned from then on, so callers share it
// and must not dispose it.
EventHandlerUPP GetMLTEEditeTextEventHandlerProc() {
  static EventHandlerUPP proc = NewEventHandlerUPP(PassOn);
  return proc;
}

void TPPaneDrawProc(ControlRef control, SInt16) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return;
  // The pane keeps the bounds it was opened with.
  SetControlBounds(control, &varsp->fRTextArea);
  varsp->fRFocusOutline = varsp->fRTextOutline = varsp->fRTextArea;
  const Rect& r = varsp->fRTextArea;
  TXNSetFrameBounds(varsp->fTXNRec, r.top, r.left, r.bottom, r.right, varsp->fTXNFrame);
  TXNDraw(varsp->fTXNRec, nullptr);
  if (varsp->fIsActive && varsp->fInFocus) DrawFocusRing(varsp, true);
}

ControlPartCode TPPaneHitTestProc(ControlRef control, Point where) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return 0;
  return InRect(where, varsp->fRTextArea) ? 1 : 0;
}

// Takes the focus before passing on the click, so the engine handles it as a focused field.
// SetKeyboardFocus leads back into TPPaneFocusProc with kPanePart, which sets fInFocus.
ControlPartCode TPPaneTrackingProc(ControlRef control, Point startPt, ControlActionUPP) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return 0;
  if (!varsp->fInFocus) {
    ClearKeyboardFocus(varsp->fOwner);
    SetKeyboardFocus(varsp->fOwner, control, kPanePart);
  }
  if (TPPaneHitTestProc(control, startPt) == 1) {
    const EventRecord click{mouseDown, 0, 0, startPt, 0};
    TXNClick(varsp->fTXNRec, &click);
  }
  return 0;
}

void TPPaneIdleProc(ControlRef control) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr || !varsp->fIsActive) return;
  if (varsp->fInFocus) TXNIdle(varsp->fTXNRec);
}

// Rebuilds a classic event record from the separate arguments, as the engine takes keys in that
// form. Without focus the key is ignored.
ControlPartCode TPPaneKeyDownProc(ControlRef control, SInt16 keyCode, SInt16 charCode,
                                  SInt16 modifiers) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr || !varsp->fInFocus) return 0;
  // Seconds become sixtieths of a second, rounded by the added half: 10.0 gives 600.5, stored as
  // 600. The fmod below wraps at 2^32, as converting a larger double to UInt32 would be undefined.
  const double ticks = GetCurrentEventTime() * 60 + 0.5;
  const EventRecord key{keyDown,
                        static_cast<UInt32>(keyCode) * 256 + (static_cast<UInt32>(charCode) & 0xFF),
                        static_cast<UInt32>(std::fmod(std::max(ticks, 0.0), 4294967296.0)),
                        Point{0, 0}, static_cast<EventModifiers>(modifiers)};
  TXNKeyDown(varsp->fTXNRec, &key);
  return 0;
}

// Leaves fInFocus alone when the window is deactivated, so the field resumes with its focus and
// ring when the window becomes active again.
void TPPaneActivateProc(ControlRef control, Boolean activating) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return;
  varsp->fIsActive = activating != 0;
  TPActivatePaneText(varsp, varsp->fIsActive && varsp->fInFocus);
  if (varsp->fInFocus) DrawFocusRing(varsp, varsp->fIsActive);
}

// Applies the focus request, then brings activation and ring into line with it, and reports the
// part that now has the focus, or 0 for none.
ControlPartCode TPPaneFocusProc(ControlRef control, ControlPartCode action) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return 0;
  if (action == kPanePart) {
    if (!varsp->fInFocus) TPFocusPaneText(varsp, true);
  } else if (action == kControlFocusNextPart || action == kControlFocusPrevPart) {
    // The pane has a single focusable part, so moving to the next or previous part either enters
    // it or leaves it.
    TPFocusPaneText(varsp, !varsp->fInFocus);
  } else if (varsp->fInFocus) {
    TPFocusPaneText(varsp, false);
  }
  // Must follow the focus change, since it reads the new fInFocus.
  TPActivatePaneText(varsp, varsp->fIsActive && varsp->fInFocus);
  DrawFocusRing(varsp, varsp->fIsActive && varsp->fInFocus);
  return varsp->fInFocus ? kPanePart : 0;
}

void TPPaneBackgroundProc(ControlRef control, void*) {
  STPTextPaneVars* varsp = Vars(control);
  if (varsp == nullptr) return;
  Rect bounds{};
  GetControlBounds(control, &bounds);
  InvalWindowRect(varsp->fOwner, &bounds);
}

// Turns a typed tab into a move to the next control. Returning eventNotHandledErr lets other input
// travel on to the normal text handling.
OSStatus FocusAdvanceOverride(EventHandlerCallRef, EventRef event, void* userData) {
  auto* varsp = static_cast<STPTextPaneVars*>(userData);
  UInt32 size = 0;
  // With no buffer this call only asks for the size; input of more than one UTF-16 unit cannot be
  // a lone tab and is passed on.
  OSStatus status = GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr,
                                      0, &size, nullptr);
  if (status != noErr) return status;
  if (size != sizeof(UniChar)) return eventNotHandledErr;
  UniChar unit = 0;
  if (GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr, sizeof(unit),
                        nullptr, &unit) != noErr ||
      unit != kTabUnit) {
    return eventNotHandledErr;
  }
  AdvanceKeyboardFocus(varsp->fOwner);
  return noErr;
}

// Maps Command with a letter to select all, cut, copy, paste or clear. These return noErr even if
// the command had nothing to do, so the key is not also typed as text.
OSStatus EditCommandHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto* varsp = static_cast<STPTextPaneVars*>(userData);
  // Stays 0 if the event carries no character, which matches no case below.
  char character = 0;
  GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof(character),
                    nullptr, &character);
  UInt32 modifiers = 0;
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr,
                    &modifiers);
  if ((modifiers & kCommandModifier) == 0) return eventNotHandledErr;
  ControlRef control = varsp->fUserPaneRec;
  switch (character) {
    case 'a':
      // The end lies past any real text, so the selection reaches from the start to the end.
      mUPSetSelection(control, 0, 0x7FFFFFFF);
      return noErr;
    case 'x':
      mUPDoEditCommand(control, kMUPCut);
      return noErr;
    case 'c':
      mUPDoEditCommand(control, kMUPCopy);
      return noErr;
    case 'v':
      mUPDoEditCommand(control, kMUPPaste);
      return noErr;
    case 'b':
      mUPDoEditCommand(control, kMUPClear);
      return noErr;
    default:
      return eventNotHandledErr;
  }
}

}  // namespace velto::tolv
