/*
 * Checks that TCarbonEvent, a wrapper holding one reference to an event, agrees with the
 * platform's own event calls on creation, reference counts, typed parameters and posting.
 * Reference counts are compared inside and after a scope, which shows that the wrapper's
 * destructor gives back just what it took. Parameter tests write a value through the wrapper and
 * read type, size and value back from the same event. Each test runs between two platform resets,
 * since some of them leave a manual clock or a posted event behind.
 */
#include "controls/carbon_event.h"
#include "platform/testing/clock_testing.h"
#include "platform/testing/controls_testing.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace pt = velto::platform::testing;

class CarbonEventTest : public ::testing::Test {
 protected:
  void SetUp() override { pt::Reset(); }
  void TearDown() override { pt::Reset(); }
};

TEST_F(CarbonEventTest, NewEventCarriesClassKindCurrentTimeAndNoAttributes) {
  // The manual clock counts nanoseconds while event times are in seconds: 2,500,000,000 /
  // 1,000,000,000 = 2.5, a value a double holds exactly.
  pt::UseManualClock(2'500'000'000ull);
  TCarbonEvent event(kEventClassControl, kEventControlDraw);
  ASSERT_NE(event.GetEventRef(), nullptr);
  EXPECT_EQ(event.GetClass(), FourCC("cntl"));
  EXPECT_EQ(event.GetKind(), 4u);
  EXPECT_DOUBLE_EQ(event.GetTime(), GetCurrentEventTime());
  EXPECT_DOUBLE_EQ(event.GetTime(), 2.5);
  EXPECT_EQ(GetEventAttributes(event), kEventAttributeNone);
  // The wrapper converts to an EventRef for these calls, and the conversion adds no reference: the
  // one from creation is still the only one.
  EXPECT_EQ(GetEventRetainCount(event), 1u);
  EXPECT_EQ(event.SetTime(7.0), noErr);
  EXPECT_DOUBLE_EQ(event.GetTime(), 7.0);
}

TEST_F(CarbonEventTest, OwnedEventGoesAwayWithTheWrapper) {
  // The live count covers the whole process, so the test compares against a starting value and
  // doesn't assume zero.
  const ItemCount before = pt::LiveEventCount();
  {
    TCarbonEvent event(kEventClassCommand, kEventCommandProcess);
    EXPECT_EQ(pt::LiveEventCount(), before + 1);
  }
  EXPECT_EQ(pt::LiveEventCount(), before);
}

// Follows one event's count through each way of sharing it: 1 from CreateEvent, 2 with wrapped, 3
// with copy, 4 after the assignment to other, 5 after the explicit Retain and 4 after Release. The
// three destructors then bring it back to 1.
TEST_F(CarbonEventTest, WrappingAnExistingEventLeavesItsRetainCountAsItWas) {
  EventRef raw = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &raw), noErr);
  {
    TCarbonEvent wrapped(raw);
    EXPECT_EQ(GetEventRetainCount(raw), 2u);
    TCarbonEvent copy(wrapped);
    EXPECT_EQ(GetEventRetainCount(raw), 3u);
    // This wrapper starts with an event of its own, so the assignment below has to replace a held
    // reference and not merely fill an empty wrapper.
    TCarbonEvent other(kEventClassControl, kEventControlHit);
    other = wrapped;
    EXPECT_EQ(other.GetEventRef(), raw);
    EXPECT_EQ(GetEventRetainCount(raw), 4u);
    wrapped.Retain();
    EXPECT_EQ(GetEventRetainCount(raw), 5u);
    // An explicit Retain isn't undone by the destructor. Without this call the count would end at
    // 2 and the event would outlive the test.
    wrapped.Release();
  }
  EXPECT_EQ(GetEventRetainCount(raw), 1u);
  // The reference from CreateEvent belongs to the test, not to a wrapper, so it is released by
  // hand.
  ReleaseEvent(raw);
}

TEST_F(CarbonEventTest, WrappingTheEventBeingDispatchedKeepsItsCount) {
  // Filled in by the handler through its user data: the handler must convert to a plain function
  // pointer, so the lambda can't capture. Here inside is a difference of counts, while after is a
  // 1 or 0 flag, not a count.
  struct Seen {
    ItemCount inside = 0;
    ItemCount after = 0;
  } seen;
  auto handler = [](EventHandlerCallRef, EventRef event, void* data) -> OSStatus {
    auto* s = static_cast<Seen*>(data);
    // The dispatcher may hold references of its own during the call, so the handler measures from
    // the count it finds and doesn't expect a fixed number.
    const ItemCount before = GetEventRetainCount(event);
    {
      TCarbonEvent wrapped(event);
      s->inside = GetEventRetainCount(event) - before;
    }
    s->after = GetEventRetainCount(event) == before ? 1 : 0;
    return noErr;
  };
  const EventTypeSpec spec{kEventClassCommand, kEventCommandProcess};
  EventHandlerRef ref = nullptr;
  ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), handler, 1, &spec, &seen, &ref),
            noErr);
  TCarbonEvent event(kEventClassCommand, kEventCommandProcess);
  EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), noErr);
  EXPECT_EQ(seen.inside, 1u);
  EXPECT_EQ(seen.after, 1u);
  EXPECT_EQ(GetEventRetainCount(event), 1u);
  // The handler keeps a pointer to seen, a local variable, so it has to be removed before this
  // function returns.
  RemoveEventHandler(ref);
}

TEST_F(CarbonEventTest, AbsentParameterAnswersNotFoundAndLeavesOutputsAlone) {
  TCarbonEvent event(kEventClassControl, kEventControlHit);
  // The outputs start with recognisable values, here and for part below, so a failed query that
  // still wrote zero or a default would show.
  EventParamType type = FourCC("none");
  UInt32 size = 77;
  EXPECT_EQ(event.GetParameterType(kEventParamControlPart, &type), eventParameterNotFoundErr);
  EXPECT_EQ(event.GetParameterSize(kEventParamControlPart, &size), eventParameterNotFoundErr);
  EXPECT_EQ(type, FourCC("none"));
  EXPECT_EQ(size, 77u);
  short part = 9;
  EXPECT_EQ(event.GetParameter(kEventParamControlPart, &part), eventParameterNotFoundErr);
  EXPECT_EQ(part, 9);
}

TEST_F(CarbonEventTest, TypeAndSizeQueriesReportWhatWasStored) {
  TCarbonEvent event(kEventClassControl, kEventControlHit);
  // Three bytes match none of the typed setters' sizes, so only the call with an explicit type and
  // size can store them. Checking the last byte on the way back shows that the whole block was
  // copied.
  const UInt8 bytes[3] = {1, 2, 3};
  ASSERT_EQ(event.SetParameter(FourCC("blob"), FourCC("raw "), sizeof(bytes), bytes), noErr);
  EventParamType type = 0;
  UInt32 size = 0;
  EXPECT_EQ(event.GetParameterType(FourCC("blob"), &type), noErr);
  EXPECT_EQ(event.GetParameterSize(FourCC("blob"), &size), noErr);
  EXPECT_EQ(type, FourCC("raw "));
  EXPECT_EQ(size, sizeof(bytes));
  UInt8 back[3] = {};
  EXPECT_EQ(event.GetParameter(FourCC("blob"), FourCC("raw "), sizeof(back), back), noErr);
  EXPECT_EQ(back[2], 3);
  // Asking for another type is the platform's coercion failure, passed on unchanged.
  EXPECT_EQ(event.GetParameter(FourCC("blob"), typeUInt32, sizeof(back), back), errAECoercionFail);
}

TEST_F(CarbonEventTest, BoolAndUnsignedCharShareTheBooleanParameter) {
  TCarbonEvent event(kEventClassControl, kEventControlSetFocusPart);
  ASSERT_EQ(event.SetParameter(FourCC("cfev"), true), noErr);
  unsigned char asByte = 0;
  EXPECT_EQ(event.GetParameter(FourCC("cfev"), &asByte), noErr);
  EXPECT_EQ(asByte, 1);
  // A nonzero byte other than 1 must still read as true. Copying the 2 straight into a bool would
  // give it an invalid representation, so the getter has to convert.
  ASSERT_EQ(event.SetParameter(FourCC("cfev"), static_cast<unsigned char>(2)), noErr);
  bool asBool = false;
  EXPECT_EQ(event.GetParameter(FourCC("cfev"), &asBool), noErr);
  EXPECT_TRUE(asBool);
  ASSERT_EQ(event.SetParameter(FourCC("cfev"), false), noErr);
  // asBool is still true from the step before, so a getter that wrote nothing would fail the next
  // check.
  EXPECT_EQ(event.GetParameter(FourCC("cfev"), &asBool), noErr);
  EXPECT_FALSE(asBool);
}

// Each typed setter stores its own type code and the size of its value, and the matching getter
// reads it back.
TEST_F(CarbonEventTest, TypedParametersUseTheirTypeCodesAndSizes) {
  // One row for each typed overload. The lambdas are needed because the overload is chosen by the
  // argument's static type, which a table of plain values couldn't carry.
  struct Case {
    const char* what;
    EventParamType type;
    UInt32 size;
    std::function<OSStatus(TCarbonEvent&)> set;
    std::function<bool(TCarbonEvent&)> readsBack;
  };
  const EventParamName n = FourCC("parm");
  // Made-up addresses: the test only stores and compares these handles, so no real object is
  // needed. They must never reach a call that follows the pointer.
  auto window = reinterpret_cast<WindowRef>(0x1234);
  auto control = reinterpret_cast<ControlRef>(0x2345);
  auto menu = reinterpret_cast<MenuRef>(0x3456);
  auto drag = reinterpret_cast<DragRef>(0x4567);
  auto region = reinterpret_cast<RgnHandle>(0x5678);
  const HICommand command{0, FourCC("ok  "), {nullptr, 3}};
  const Case cases[] = {
      {"point", typeQDPoint, sizeof(Point),
       [&](TCarbonEvent& e) {
         // Point lists v before h, so this is v 3 and h 4; two different values make a swap
         // visible.
         return e.SetParameter(n, Point{3, 4});
       },
       [&](TCarbonEvent& e) {
         Point p{};
         return e.GetParameter(n, &p) == noErr && p.v == 3 && p.h == 4;
       }},
      {"cgpoint", typeHIPoint, sizeof(CGPoint),
       [&](TCarbonEvent& e) { return e.SetParameter(n, CGPointMake(1.5, 2.5)); },
       [&](TCarbonEvent& e) {
         CGPoint p{};
         return e.GetParameter(n, &p) == noErr && p.x == 1.5 && p.y == 2.5;
       }},
      {"rect", typeQDRectangle, sizeof(Rect),
       [&](TCarbonEvent& e) {
         // Rect is ordered top, left, bottom, right. Checking the first and last fields shows that
         // the full structure came back.
         return e.SetParameter(n, Rect{1, 2, 3, 4});
       },
       [&](TCarbonEvent& e) {
         Rect r{};
         return e.GetParameter(n, &r) == noErr && r.top == 1 && r.right == 4;
       }},
      {"cgrect", typeHIRect, sizeof(CGRect),
       [&](TCarbonEvent& e) { return e.SetParameter(n, CGRectMake(1, 2, 3, 4)); },
       [&](TCarbonEvent& e) {
         CGRect r{};
         return e.GetParameter(n, &r) == noErr && r.size.height == 4;
       }},
      {"cgsize", typeHISize, sizeof(CGSize),
       [&](TCarbonEvent& e) { return e.SetParameter(n, CGSizeMake(5, 6)); },
       [&](TCarbonEvent& e) {
         CGSize s{};
         return e.GetParameter(n, &s) == noErr && s.width == 5 && s.height == 6;
       }},
      {"region", typeQDRgnHandle, sizeof(RgnHandle),
       [&](TCarbonEvent& e) { return e.SetParameter(n, region); },
       [&](TCarbonEvent& e) {
         RgnHandle r = nullptr;
         return e.GetParameter(n, &r) == noErr && r == region;
       }},
      {"window", typeWindowRef, sizeof(WindowRef),
       [&](TCarbonEvent& e) { return e.SetParameter(n, window); },
       [&](TCarbonEvent& e) {
         WindowRef w = nullptr;
         return e.GetParameter(n, &w) == noErr && w == window;
       }},
      {"control", typeControlRef, sizeof(ControlRef),
       [&](TCarbonEvent& e) { return e.SetParameter(n, control); },
       [&](TCarbonEvent& e) {
         ControlRef c = nullptr;
         return e.GetParameter(n, &c) == noErr && c == control;
       }},
      {"menu", typeMenuRef, sizeof(MenuRef),
       [&](TCarbonEvent& e) { return e.SetParameter(n, menu); },
       [&](TCarbonEvent& e) {
         MenuRef m = nullptr;
         return e.GetParameter(n, &m) == noErr && m == menu;
       }},
      {"drag", typeDragRef, sizeof(DragRef),
       [&](TCarbonEvent& e) { return e.SetParameter(n, drag); },
       [&](TCarbonEvent& e) {
         DragRef d = nullptr;
         return e.GetParameter(n, &d) == noErr && d == drag;
       }},
      {"uint32", typeUInt32, sizeof(UInt32),
       [&](TCarbonEvent& e) { return e.SetParameter(n, UInt32{0xDEADBEEF}); },
       [&](TCarbonEvent& e) {
         // All four bytes differ and the top bit is set, so a narrowed or reordered value can't
         // compare equal.
         UInt32 v = 0;
         return e.GetParameter(n, &v) == noErr && v == 0xDEADBEEF;
       }},
      {"command", typeHICommand, sizeof(HICommand),
       [&](TCarbonEvent& e) { return e.SetParameter(n, command); },
       [&](TCarbonEvent& e) {
         HICommand c{};
         return e.GetParameter(n, &c) == noErr && c.commandID == FourCC("ok  ") &&
                c.menu.menuItemIndex == 3;
       }},
      {"part", typeControlPartCode, sizeof(short),
       [&](TCarbonEvent& e) { return e.SetParameter(n, static_cast<short>(-2)); },
       [&](TCarbonEvent& e) {
         // A negative part code shows that the sign survives being stored in two bytes.
         short p = 0;
         return e.GetParameter(n, &p) == noErr && p == -2;
       }},
      {"boolean", typeBoolean, 1, [&](TCarbonEvent& e) { return e.SetParameter(n, true); },
       [&](TCarbonEvent& e) {
         bool b = false;
         return e.GetParameter(n, &b) == noErr && b;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row uses the same parameter name, so a fresh event keeps the previous row's value from
    // answering for this one.
    TCarbonEvent event(kEventClassControl, kEventControlHit);
    // If the setter fails there is nothing to read back, so the test stops here; the checks after
    // it carry on, to report every mismatch in the row.
    ASSERT_EQ(c.set(event), noErr);
    EventParamType type = 0;
    UInt32 size = 0;
    EXPECT_EQ(event.GetParameterType(n, &type), noErr);
    EXPECT_EQ(event.GetParameterSize(n, &size), noErr);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.size);
    EXPECT_TRUE(c.readsBack(event));
  }
}

TEST_F(CarbonEventTest, PostToQueueHandsTheEventToTheQueue) {
  TCarbonEvent event(kEventClassCommand, kEventCommandProcess);
  EXPECT_EQ(event.PostToQueue(GetMainEventQueue(), kEventPriorityStandard), noErr);
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1u);
  // The queue takes a reference of its own next to the wrapper's, 1 + 1 = 2, so the posted event
  // stays valid after the wrapper is gone.
  EXPECT_EQ(GetEventRetainCount(event), 2u);
  // Posting the same event twice is refused by the queue, and the status comes back as it is.
  EXPECT_EQ(event.PostToQueue(GetMainEventQueue(), kEventPriorityStandard), eventAlreadyPostedErr);
}

}  // namespace
