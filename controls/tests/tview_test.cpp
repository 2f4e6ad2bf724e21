/*
 * Exercises TView through control events: two small subclasses are registered as platform classes,
 * views are created from them, and events are sent to their targets to see which status and
 * parameters come back. TPlainView shows what the base class answers by itself, while TProbeView
 * records calls and returns preset answers. A creation runs from Make through the registered
 * Construct to Initialize, and later events go mostly through Send. TProbeView::sLast links a new
 * view to its C++ object, so a test takes it right after Make. The fixture disposes of its views
 * before it resets the platform.
 */
#include "controls/tview.h"
#include "platform/testing/clock_testing.h"
#include "platform/testing/controls_testing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace pt = velto::platform::testing;

constexpr OSType kTestKind = FourCC("Tst1");

// Overrides nothing but its kind: every event keeps the platform's handling.
class TPlainView : public TView {
 public:
  explicit TPlainView(HIViewRef view) : TView(view) { ++sLive; }
  ~TPlainView() override { --sLive; }
  ControlKind GetKind() override { return {kTestKind, kTestKind}; }

  static OSStatus Construct(ControlRef view, TView** out) {
    *out = new TPlainView(view);
    return noErr;
  }
  static int sLive;
};
int TPlainView::sLive = 0;

// Records what reaches it and answers as told.
class TProbeView : public TView {
 public:
  // Drag and drop and keyboard focus are opt-in. Without the first call a drag receive event would
  // come back as eventNotHandledErr, as it does for TPlainView.
  explicit TProbeView(HIViewRef view) : TView(view) {
    ActivateInterface(kDragAndDrop);
    ActivateInterface(kKeyboardFocus);
  }
  ControlKind GetKind() override { return {kTestKind, FourCC("prob")}; }

  // A missing mark is no error: the status of the read is ignored and marker starts at 0 for that
  // case. The single value 0xBAD makes the creation fail with paramErr.
  OSStatus Initialize(TCarbonEvent& event) override {
    UInt32 marker = 0;
    event.GetParameter(FourCC("mark"), &marker);
    initMarker = marker;
    return marker == 0xBAD ? paramErr : noErr;
  }
  OSStatus ProcessCommand(const HICommand& command) override {
    calls.push_back(command.commandID);
    return noErr;
  }
  // The fractions tell truncation from rounding: 10.9, 20.7 and -3.8 must arrive as 10, 20 and -3,
  // where rounding would give 11, 21 and -4.
  OSStatus GetOptimalSize(CGSize* size, float* baseline) override {
    *size = CGSizeMake(10.9, 20.7);
    *baseline = -3.8f;
    return noErr;
  }
  Boolean DragEnter(DragRef) override { return acceptDrag; }
  OSStatus DragWithin(DragRef) override { return paramErr; }
  // Echoes the requested part only when everything is set, so the part read back tells whether the
  // flag arrived too.
  OSStatus SetFocusPart(ControlPartCode desired, RgnHandle, Boolean everything,
                        ControlPartCode* actual) override {
    *actual = everything ? desired : 0;
    return noErr;
  }
  // Writes 7 even when it returns a failure, which lets the test see whether TView holds the part
  // back in that case.
  OSStatus Track(TCarbonEvent&, ControlPartCode* part) override {
    *part = 7;
    return trackStatus;
  }

  static OSStatus Construct(ControlRef view, TView** out) {
    if (sRefuse) return memFullErr;
    // Set before Initialize runs, so sLast also moves to an object whose creation is then refused.
    // It is not cleared on destruction and may be used only while that view lives.
    sLast = new TProbeView(view);
    *out = sLast;
    return noErr;
  }

  UInt32 initMarker = 0;
  std::vector<UInt32> calls;
  bool acceptDrag = false;
  OSStatus trackStatus = noErr;
  static TProbeView* sLast;
  static bool sRefuse;
};
TProbeView* TProbeView::sLast = nullptr;
bool TProbeView::sRefuse = false;

CFStringRef PlainClass() {
  return CFSTR("org.velto.test.plain-view");
}
CFStringRef ProbeClass() {
  return CFSTR("org.velto.test.probe-view");
}

class TViewTest : public ::testing::Test {
 protected:
  // Registration is done once for the suite, because a second attempt for the same class is
  // answered with hiObjectClassExistsErr. The classes have to outlast the pt::Reset calls around
  // each test.
  static void SetUpTestSuite() {
    ASSERT_EQ(TView::RegisterSubclass(PlainClass(), TPlainView::Construct), noErr);
    ASSERT_EQ(TView::RegisterSubclass(ProbeClass(), TProbeView::Construct), noErr);
  }
  // sRefuse is static and would otherwise carry over from the test that sets it, making later
  // probe creations fail.
  void SetUp() override {
    pt::Reset();
    TProbeView::sRefuse = false;
  }
  // Views go before the reset, while the platform state they belong to still exists. A test that
  // disposes of a view itself must take it out of views_ first, or it would be disposed of twice.
  void TearDown() override {
    for (HIViewRef view : views_) DisposeControl(view);
    pt::Reset();
  }

  // A marker of 0 means that no mark parameter is attached. On failure the test is marked as
  // failed but goes on with a null view, so a test that cannot work without one has to assert.
  HIViewRef Make(CFStringRef cls, UInt32 marker = 0) {
    EventRef init = TView::CreateInitializationEvent();
    EXPECT_NE(init, nullptr);
    if (marker) SetEventParameter(init, FourCC("mark"), typeUInt32, sizeof(marker), &marker);
    HIViewRef view = nullptr;
    EXPECT_EQ(HIObjectCreate(cls, init, &view), noErr);
    ReleaseEvent(init);
    if (view) views_.push_back(view);
    return view;
  }

  // Sends one event of the view's and gives it back for reading what was written.
  static OSStatus Send(HIViewRef view, TCarbonEvent& event) {
    // Replaces a direct object set earlier, so this helper does not suit command events, whose
    // direct object is an HICommand.
    event.SetParameter(kEventParamDirectObject, view);
    return SendEventToEventTarget(event, GetControlEventTarget(view));
  }

  static OSStatus RequestData(HIViewRef view, OSType tag, SInt32 size, void* buffer,
                              SInt32* outSize) {
    // Sends the raw event instead of calling GetControlData, which turns eventNotHandledErr into
    // errDataNotSupported and so hides the view's own answer.
    TCarbonEvent event(kEventClassControl, kEventControlGetData);
    event.SetParameter(kEventParamControlPart, static_cast<short>(0));
    event.SetParameter(kEventParamControlDataTag, typeEnumeration, sizeof(tag), &tag);
    event.SetParameter(kEventParamControlDataBuffer, typePtr, sizeof(buffer), &buffer);
    event.SetParameter(kEventParamControlDataBufferSize, typeLongInteger, sizeof(size), &size);
    const OSStatus status = Send(view, event);
    event.GetParameter(kEventParamControlDataBufferSize, typeLongInteger, sizeof(*outSize),
                       outSize);
    return status;
  }

  std::vector<HIViewRef> views_;
};

TEST_F(TViewTest, RegisteringAClassTwiceAnswersThePlatformsStatus) {
  EXPECT_EQ(TView::RegisterSubclass(PlainClass(), TPlainView::Construct), hiObjectClassExistsErr);
}

TEST_F(TViewTest, InitializationEventIsANewObjectInitializeEvent) {
  // The clock counts nanoseconds, so 3,000,000,000 gives an event time of 3.0 seconds.
  pt::UseManualClock(3'000'000'000ull);
  EventRef event = TView::CreateInitializationEvent();
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(GetEventClass(event), FourCC("hiob"));
  EXPECT_EQ(GetEventKind(event), 2u);
  EXPECT_DOUBLE_EQ(GetEventTime(event), 3.0);
  ReleaseEvent(event);
}

TEST_F(TViewTest, ViewLivesFromCreationUntilItIsDisposedOf) {
  const int before = TPlainView::sLive;
  HIViewRef view = Make(PlainClass());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TPlainView::sLive, before + 1);
  EXPECT_TRUE(HIObjectIsOfClass(view, PlainClass()));
  // The control initialize event asked for the base behaviours: data access and regions.
  EXPECT_EQ(pt::InspectControl(view).features, 0x20040u);
  views_.clear();
  DisposeControl(view);
  EXPECT_EQ(TPlainView::sLive, before);
}

TEST_F(TViewTest, InitializeSeesTheCreationsEventAndMayRefuse) {
  HIViewRef view = Make(ProbeClass(), 0x600D);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TProbeView::sLast->initMarker, 0x600Du);

  EventRef init = TView::CreateInitializationEvent();
  const UInt32 bad = 0xBAD;
  SetEventParameter(init, FourCC("mark"), typeUInt32, sizeof(bad), &bad);
  HIViewRef refused = nullptr;
  EXPECT_EQ(HIObjectCreate(ProbeClass(), init, &refused), paramErr);
  EXPECT_EQ(refused, nullptr);
  ReleaseEvent(init);
}

TEST_F(TViewTest, FailingConstructMakesNoView) {
  TProbeView::sRefuse = true;
  const ItemCount before = pt::LiveControlCount();
  EventRef init = TView::CreateInitializationEvent();
  HIViewRef view = nullptr;
  EXPECT_EQ(HIObjectCreate(ProbeClass(), init, &view), memFullErr);
  ReleaseEvent(init);
  // The live count shows that no half-made control stays behind, which the status alone could not
  // tell.
  EXPECT_EQ(pt::LiveControlCount(), before);
}

TEST_F(TViewTest, ViewThatOverridesNothingLeavesEventsToThePlatform) {
  HIViewRef view = Make(PlainClass());
  ASSERT_NE(view, nullptr);

  TCarbonEvent hitTest(kEventClassControl, kEventControlHitTest);
  hitTest.SetParameter(kEventParamMouseLocation, CGPointMake(1, 1));
  EXPECT_EQ(Send(view, hitTest), noErr);
  // Starts at 99, so the expected 0 must have been written: the hit test is answered although the
  // class overrides nothing.
  short part = 99;
  EXPECT_EQ(hitTest.GetParameter(kEventParamControlPart, &part), noErr);
  EXPECT_EQ(part, 0);

  EXPECT_TRUE(pt::DrawView(view).empty());

  const UInt32 leftAlone[] = {kEventControlHit,           kEventControlActivate,
                              kEventControlTrack,         kEventControlValueFieldChanged,
                              kEventControlBoundsChanged, kEventControlGetSizeConstraints,
                              kEventControlGetPartRegion, kEventControlGetOptimalBounds,
                              kEventControlSetData,       kEventControlTitleChanged};
  // These events have to come back unhandled, because an answer of noErr would tell the platform
  // to skip its default handling.
  for (UInt32 kind : leftAlone) {
    SCOPED_TRACE(kind);
    TCarbonEvent event(kEventClassControl, kind);
    EXPECT_EQ(Send(view, event), eventNotHandledErr);
  }
  SInt32 size = 0;
  UInt32 word = 0;
  // One unknown tag seen from both sides: the raw event stays unhandled, and GetControlData
  // reports that as errDataNotSupported.
  EXPECT_EQ(RequestData(view, FourCC("what"), sizeof(word), &word, &size), eventNotHandledErr);
  EXPECT_EQ(GetControlData(view, 0, FourCC("what"), sizeof(word), &word, nullptr),
            errDataNotSupported);
}

TEST_F(TViewTest, KindDataAnswersSizeQueriesAndRefusesWrongSizes) {
  HIViewRef view = Make(PlainClass());
  SInt32 size = 0;
  // A null buffer asks for the size alone; 8 is two four-byte codes, signature and kind.
  EXPECT_EQ(RequestData(view, FourCC("kind"), 0, nullptr, &size), noErr);
  EXPECT_EQ(size, 8);
  UInt32 small = 0;
  size = 0;
  EXPECT_EQ(RequestData(view, FourCC("kind"), sizeof(small), &small, &size), errDataSizeMismatch);
  EXPECT_EQ(small, 0u);
  ControlKind kind{};
  EXPECT_EQ(GetControlData(view, 0, FourCC("kind"), sizeof(kind), &kind, nullptr), noErr);
  EXPECT_EQ(kind.signature, kTestKind);
  EXPECT_EQ(kind.kind, kTestKind);
}

TEST_F(TViewTest, AutoInvalidateFlagsRedrawAfterTheirChangeWhateverTheAnswer) {
  struct Case {
    UInt32 kind;
    UInt32 flag;
  };
  const Case cases[] = {
      {kEventControlActivate, 0x1},          {kEventControlDeactivate, 0x1},
      {kEventControlHiliteChanged, 0x2},     {kEventControlEnabledStateChanged, 0x4},
      {kEventControlValueFieldChanged, 0x8}, {kEventControlTitleChanged, 0x10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (bool set : {false, true}) {
      HIViewRef fresh = Make(ProbeClass());
      TView* object = TProbeView::sLast;
      if (set) object->ChangeAutoInvalidateFlags(c.flag, 0);
      // Counted after the flag is set, so a redraw caused by the creation or by the change of
      // flags is not taken for the event's.
      const unsigned long before = pt::NeedsDisplayCount(fresh);
      TCarbonEvent event(kEventClassControl, c.kind);
      EXPECT_EQ(Send(fresh, event), eventNotHandledErr);
      EXPECT_EQ(pt::NeedsDisplayCount(fresh) - before, set ? 1u : 0u);
      // Other flags never react to this change.
      object->ChangeAutoInvalidateFlags(0x1F & ~c.flag, c.flag);
      // For flag 0x4 the call above sets 0x1B and clears 0x4. The view then carries the other four
      // flags but not this one, and the count must stand still.
      TCarbonEvent again(kEventClassControl, c.kind);
      Send(fresh, again);
      EXPECT_EQ(pt::NeedsDisplayCount(fresh) - before, set ? 1u : 0u);
    }
  }
}

TEST_F(TViewTest, ChangingFlagsSetsThenClears) {
  Make(ProbeClass());
  TView* object = TProbeView::sLast;
  EXPECT_EQ(object->GetAutoInvalidateFlags(), 0u);
  object->ChangeAutoInvalidateFlags(0x3, 0);
  // Setting comes first: 0x3 with 0x8 added is 0xB, and dropping 0x1 leaves 0xA. A bit in both
  // arguments therefore ends up clear, as with 0x4 below; clearing first would give 0xE.
  object->ChangeAutoInvalidateFlags(0x8, 0x1);
  EXPECT_EQ(object->GetAutoInvalidateFlags(), 0xAu);
  object->ChangeAutoInvalidateFlags(0x4, 0x4);
  EXPECT_EQ(object->GetAutoInvalidateFlags(), 0xAu);
}

TEST_F(TViewTest, OptimalBoundsKeepTheTopLeftAndTruncateTheSize) {
  HIViewRef view = Make(ProbeClass());
  const Rect frame{7, 5, 50, 60};
  SetControlBounds(view, &frame);
  TCarbonEvent event(kEventClassControl, kEventControlGetOptimalBounds);
  EXPECT_EQ(Send(view, event), noErr);
  Rect bounds{};
  EXPECT_EQ(event.GetParameter(FourCC("cobn"), &bounds), noErr);
  EXPECT_EQ(bounds.top, 7);
  EXPECT_EQ(bounds.left, 5);
  // 7 + 20 is 27 and 5 + 10 is 15; the old extent of the frame plays no part.
  EXPECT_EQ(bounds.bottom, 27);
  EXPECT_EQ(bounds.right, 15);
  SInt16 baseline = 0;
  EXPECT_EQ(GetEventParameter(event, FourCC("cobo"), typeShortInteger, nullptr, sizeof(baseline),
                              nullptr, &baseline),
            noErr);
  EXPECT_EQ(baseline, -3);
}

TEST_F(TViewTest, RefusedDragIsNotHandledAndSaysNothing) {
  HIViewRef view = Make(ProbeClass());
  TCarbonEvent refused(kEventClassControl, kEventControlDragEnter);
  EXPECT_EQ(Send(view, refused), eventNotHandledErr);
  Boolean likes = 0;
  EXPECT_EQ(refused.GetParameter(FourCC("cldg"), &likes), eventParameterNotFoundErr);

  TProbeView::sLast->acceptDrag = true;
  TCarbonEvent accepted(kEventClassControl, kEventControlDragEnter);
  EXPECT_EQ(Send(view, accepted), noErr);
  EXPECT_EQ(accepted.GetParameter(FourCC("cldg"), &likes), noErr);
  EXPECT_EQ(likes, 1);

  // The answer of drag within is not passed on; drag receive's default refuses the drop.
  TCarbonEvent within(kEventClassControl, kEventControlDragWithin);
  EXPECT_EQ(Send(view, within), noErr);
  TCarbonEvent receive(kEventClassControl, kEventControlDragReceive);
  EXPECT_EQ(Send(view, receive), dragNotAcceptedErr);
}

TEST_F(TViewTest, DragEventsReachOnlyViewsThatAskedForThem) {
  HIViewRef view = Make(PlainClass());
  TCarbonEvent receive(kEventClassControl, kEventControlDragReceive);
  // A probe view answers this event with dragNotAcceptedErr. Here the drag interface was not
  // activated, so that default is not reached.
  EXPECT_EQ(Send(view, receive), eventNotHandledErr);
}

TEST_F(TViewTest, CommandWithoutDirectObjectAnswersTheReadFailure) {
  HIViewRef view = Make(ProbeClass());
  TCarbonEvent bare(kEventClassCommand, kEventCommandProcess);
  // Sent without the Send helper, which would put the view in as direct object and hide the
  // missing command.
  EXPECT_EQ(SendEventToEventTarget(bare, GetControlEventTarget(view)), eventParameterNotFoundErr);
  EXPECT_TRUE(TProbeView::sLast->calls.empty());

  TCarbonEvent command(kEventClassCommand, kEventCommandProcess);
  command.SetParameter(kEventParamDirectObject, HICommand{0, FourCC("save"), {nullptr, 0}});
  EXPECT_EQ(SendEventToEventTarget(command, GetControlEventTarget(view)), noErr);
  EXPECT_EQ(TProbeView::sLast->calls, std::vector<UInt32>{FourCC("save")});
}

TEST_F(TViewTest, FocusRequestNeedsItsPartAndWritesTheActualOne) {
  HIViewRef view = Make(ProbeClass());
  TCarbonEvent missing(kEventClassControl, kEventControlSetFocusPart);
  EXPECT_EQ(Send(view, missing), eventParameterNotFoundErr);

  for (bool everything : {false, true}) {
    TCarbonEvent event(kEventClassControl, kEventControlSetFocusPart);
    event.SetParameter(kEventParamControlPart, static_cast<short>(-1));
    if (everything) event.SetParameter(FourCC("cfev"), true);
    EXPECT_EQ(Send(view, event), noErr);
    // The reply overwrites the part parameter of the request: without cfev, which then counts as
    // false, the -1 sent in must turn into 0.
    short actual = 42;
    EXPECT_EQ(event.GetParameter(kEventParamControlPart, &actual), noErr);
    EXPECT_EQ(actual, everything ? -1 : 0);
  }
}

TEST_F(TViewTest, TrackWritesThePartOnlyOnSuccess) {
  HIViewRef view = Make(ProbeClass());
  for (OSStatus answer : {noErr, paramErr}) {
    TProbeView::sLast->trackStatus = answer;
    TCarbonEvent event(kEventClassControl, kEventControlTrack);
    EXPECT_EQ(Send(view, event), answer);
    short part = 0;
    // On failure there is nothing to read, so the status is ignored and part keeps its 0, although
    // Track did write 7.
    event.GetParameter(kEventParamControlPart, &part);
    EXPECT_EQ(part, answer == noErr ? 7 : 0);
  }
}

TEST_F(TViewTest, AccessorsReachTheView) {
  WindowRef window = nullptr;
  const Rect windowBounds{50, 50, 250, 350};
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &windowBounds, &window), noErr);
  HIViewRef view = Make(ProbeClass());
  TView* object = TProbeView::sLast;
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  ASSERT_EQ(HIViewAddSubview(content, view), noErr);
  EXPECT_EQ(object->SetFrame(CGRectMake(10, 20, 30, 40)), noErr);
  EXPECT_EQ(object->Frame().origin.x, 10);
  EXPECT_EQ(object->Bounds().size.height, 40);
  EXPECT_EQ(object->GetOwner(), window);
  object->SetMaximum(9);
  object->SetValue(5);
  EXPECT_EQ(object->GetValue(), 5);
  EXPECT_EQ(object->GetMaximum(), 9);
  EXPECT_EQ(object->Hide(), noErr);
  EXPECT_FALSE(object->IsVisible());
  const unsigned long before = pt::NeedsDisplayCount(object->GetViewRef());
  EXPECT_EQ(object->Invalidate(), noErr);
  EXPECT_EQ(pt::NeedsDisplayCount(object->GetViewRef()), before + 1);
  // Taken out before the window goes, because views_ still lists the view and TearDown will
  // dispose of it.
  EXPECT_EQ(object->RemoveFromSuperView(), noErr);
  EXPECT_EQ(HIViewGetSuperview(view), nullptr);
  DisposeWindow(window);
}

}  // namespace
