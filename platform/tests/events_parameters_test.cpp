/*
 * Exercises event objects from creation to release: typed parameters stored and read back by name,
 * reference counts, copies and times. The tests share event_, which SetUp creates with one
 * reference and TearDown releases before checking that no event is left alive, so a test that
 * makes further events has to release them itself. Values go in through SetEventParameter and come
 * back through GetEventParameter, where the result code, type, size and bytes are checked
 * separately. Times are tested on a manual clock so that the expected seconds are exact.
 */
#include "platform/testing/clock_testing.h"
#include "support/platform_fixture.h"

#include <cstring>

namespace velto::platform::testing {
namespace {

class EventParameters : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_EQ(CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, 0, &event_), noErr);
  }
  void TearDown() override {
    // Released before the count is taken: zero is reached only if the test has also let go of
    // every extra reference and copy it made.
    ReleaseEvent(event_);
    EXPECT_EQ(LiveEventCount(), 0u);
    PlatformTest::TearDown();
  }
  EventRef event_ = nullptr;
};

TEST_F(EventParameters, EachTypeRoundTripsWithItsOwnSize) {
  struct Case {
    EventParamType type;
    std::vector<unsigned char> bytes;
  };
  // Serves only as a pattern of pointer-sized bytes. The same address stands in for a control, a
  // window and a context, which works because the test compares bytes and never follows the
  // pointer.
  void* pointer = &event_;
  std::vector<unsigned char> pointerBytes(sizeof(pointer));
  std::memcpy(pointerBytes.data(), &pointer, sizeof(pointer));
  HICommand command{kHICommandFromControl, 42, {nullptr, 0}};
  std::vector<unsigned char> commandBytes(sizeof(command));
  std::memcpy(commandBytes.data(), &command, sizeof(command));
  // The byte counts differ on purpose: 1 for the Boolean, 2 for the part code, 4 for the number,
  // the full structure for the command. The text is two 16-bit units, "hi", and so takes 4 bytes.
  const std::vector<Case> cases = {
      {typeBoolean, {1}},
      {typeUInt32, {1, 2, 3, 4}},
      {typeControlPartCode, {0x81, 0}},
      {typeControlRef, pointerBytes},
      {typeWindowRef, pointerBytes},
      {typeCGContextRef, pointerBytes},
      {typeHICommand, commandBytes},
      {typeUnicodeText, {'h', 0, 'i', 0}},
  };
  // All cases use the same parameter name, so from the second one on each store also replaces a
  // value of another type and often another size.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_EQ(SetEventParameter(event_, kEventParamDirectObject, c.type,
                                static_cast<UInt32>(c.bytes.size()), c.bytes.data()),
              noErr);
    // The 0xEE filling makes bytes that the call fails to write show up in the comparison below.
    std::vector<unsigned char> out(c.bytes.size(), 0xEE);
    EventParamType actualType = 0;
    UInt32 actualSize = 0;
    EXPECT_EQ(GetEventParameter(event_, kEventParamDirectObject, c.type, &actualType,
                                static_cast<UInt32>(out.size()), &actualSize, out.data()),
              noErr);
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(actualType, c.type);
    EXPECT_EQ(actualSize, c.bytes.size());
  }
}

TEST_F(EventParameters, FailuresAreDistinctAndWriteNothing) {
  const UInt32 stored = 0x11223344;
  ASSERT_EQ(SetEventParameter(event_, kEventParamKeyModifiers, typeUInt32, sizeof(stored), &stored),
            noErr);
  struct Case {
    const char* what;
    EventParamName name;
    EventParamType type;
    UInt32 bufferSize;
    OSStatus expected;
  };
  // Each row differs from the stored parameter in one respect only: the name, the type, or a
  // buffer of 2 bytes for a 4-byte value. That ties each error code to a single cause.
  const Case cases[] = {
      {"absent", kEventParamKeyCode, typeUInt32, 4, eventParameterNotFoundErr},
      {"wrong type", kEventParamKeyModifiers, typeSInt32, 4, errAECoercionFail},
      {"buffer too small", kEventParamKeyModifiers, typeUInt32, 2, kPlatformBufferTooSmallErr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // These markers match neither the stored value 0x11223344 nor its type and size of 4, so a
    // write to an output before the failure is noticed would be seen.
    UInt32 out = 0xDEADBEEF;
    EventParamType actualType = 0xAAAA;
    UInt32 actualSize = 0xBBBB;
    EXPECT_EQ(
        GetEventParameter(event_, c.name, c.type, &actualType, c.bufferSize, &actualSize, &out),
        c.expected);
    EXPECT_EQ(out, 0xDEADBEEFu);
    EXPECT_EQ(actualType, 0xAAAAu);
    EXPECT_EQ(actualSize, 0xBBBBu);
  }
}

TEST_F(EventParameters, WildCardReportsTypeAndSizeWithoutBuffer) {
  const Point where{3, 4};
  SetEventParameter(event_, kEventParamMouseLocation, typeQDPoint, sizeof(where), &where);
  EventParamType type = 0;
  UInt32 size = 0;
  // With the wild card the call takes whatever type is stored. A null buffer of size 0 is no error
  // here, which lets a caller learn the size first and allocate afterwards.
  EXPECT_EQ(
      GetEventParameter(event_, kEventParamMouseLocation, typeWildCard, &type, 0, &size, nullptr),
      noErr);
  EXPECT_EQ(type, typeQDPoint);
  EXPECT_EQ(size, sizeof(Point));
  // The wild card relaxes the type, not the name: a parameter that was never set is still reported
  // as not found.
  EXPECT_EQ(GetEventParameter(event_, kEventParamKeyCode, typeWildCard, &type, 0, &size, nullptr),
            eventParameterNotFoundErr);
}

TEST_F(EventParameters, ReplacingAndRemovingParameters) {
  const Boolean on = 1;
  const UInt32 number = 7;
  SetEventParameter(event_, kEventParamDirectObject, typeBoolean, sizeof(on), &on);
  // A name holds one value whatever its type, so the number replaces the Boolean. That is why a
  // single removal below empties the name and the second one finds nothing.
  SetEventParameter(event_, kEventParamDirectObject, typeUInt32, sizeof(number), &number);
  UInt32 out = 0;
  EXPECT_EQ(GetEventParameter(event_, kEventParamDirectObject, typeUInt32, nullptr, sizeof(out),
                              nullptr, &out),
            noErr);
  EXPECT_EQ(out, 7u);
  EXPECT_EQ(RemoveEventParameter(event_, kEventParamDirectObject), noErr);
  EXPECT_EQ(RemoveEventParameter(event_, kEventParamDirectObject), eventParameterNotFoundErr);
  // The wild card is a way of asking, not a type a value can have, so storing under it is refused.
  // So is a size of 4 with no data to copy from.
  EXPECT_EQ(SetEventParameter(event_, kEventParamDirectObject, typeWildCard, 0, nullptr), paramErr);
  EXPECT_EQ(SetEventParameter(event_, kEventParamDirectObject, typeUInt32, 4, nullptr), paramErr);
}

TEST_F(EventParameters, RetainCountsAndCopies) {
  EXPECT_EQ(GetEventRetainCount(event_), 1u);
  // Retaining hands back the same reference, not a new object, and the count goes from 1 to 2 and
  // back to 1 with the release.
  EXPECT_EQ(RetainEvent(event_), event_);
  EXPECT_EQ(GetEventRetainCount(event_), 2u);
  ReleaseEvent(event_);
  EXPECT_EQ(GetEventRetainCount(event_), 1u);

  const UInt32 number = 9;
  SetEventParameter(event_, kEventParamKeyCode, typeUInt32, sizeof(number), &number);
  // The copy is an event of its own: its count starts at 1 whatever the original's is, and it
  // carries the class and the parameter 9 with it.
  EventRef copy = CopyEvent(event_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(GetEventRetainCount(copy), 1u);
  EXPECT_EQ(GetEventClass(copy), kEventClassControl);
  UInt32 out = 0;
  GetEventParameter(copy, kEventParamKeyCode, typeUInt32, nullptr, sizeof(out), nullptr, &out);
  EXPECT_EQ(out, 9u);
  ReleaseEvent(copy);
  // Only event_ is left, which shows that the copy went away with its single reference.
  EXPECT_EQ(LiveEventCount(), 1u);
  // A released event is no longer known: calls on it are refused, not undefined.
  EXPECT_EQ(GetEventRetainCount(copy), 0u);
  EXPECT_EQ(SetEventTime(copy, 1), paramErr);
}

TEST_F(EventParameters, EventTimesComeFromTheInjectableClock) {
  // The clock counts nanoseconds while event times are seconds, so 2,500,000,000 reads as 2.5.
  UseManualClock(2'500'000'000);
  EXPECT_DOUBLE_EQ(GetCurrentEventTime(), 2.5);
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(),
              kEventAttributeUserEvent, &event);
  // Half a second passes after the event was made. The current time moves to 3.0, but the event
  // keeps the 2.5 it was given until SetEventTime changes it.
  AdvanceNanoseconds(500'000'000);
  EXPECT_DOUBLE_EQ(GetEventTime(event), 2.5);
  EXPECT_DOUBLE_EQ(GetCurrentEventTime(), 3.0);
  EXPECT_EQ(GetEventAttributes(event), kEventAttributeUserEvent);
  SetEventTime(event, 10);
  EXPECT_DOUBLE_EQ(GetEventTime(event), 10);
  ReleaseEvent(event);
}

}  // namespace
}  // namespace velto::platform::testing
