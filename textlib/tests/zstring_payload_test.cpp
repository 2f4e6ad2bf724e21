/*
 * Checks when strings share a payload and when they part. Copying a ZString adds a reference to
 * one counted payload, an edit that changes the text moves the edited string to a new one, and
 * empty strings meet in a single shared payload. Most tests compare data pointers or reference
 * counts instead of text, because equal text says nothing about sharing. The rest cover payload
 * validation and the growth of the buffer class.
 */
#include "korvan/zstring.h"
#include "korvan_private/buffer.h"
#include "korvan_private/ref_count_obj.h"
#include "textlib_test_helpers.h"

#include <gtest/gtest.h>

namespace {

using korvan_private::ByteRun;
using korvan_private::ByteRunValue;
using korvan_private::UnicodeRun;
using korvan_private::ZString;
using namespace textlib_test;

TEST(ZStringPayload, CopiesShareOnePayloadAndCountIt) {
  ZString a = Z(u"shared");
  // A raw pointer that holds no reference, so the counts below are those of the strings alone. It
  // stays usable because a lives to the end of the test.
  ByteRunValue* payload = a.GetRun().GetValue();
  EXPECT_EQ(payload->GetReferenceCount(), 1u);
  EXPECT_FALSE(payload->IsShared());
  {
    ZString b = a;
    ZString c;
    c = b;
    EXPECT_EQ(payload->GetReferenceCount(), 3u);
    EXPECT_TRUE(payload->IsShared());
    EXPECT_EQ(b.GetData(), a.GetData());
    ZString& self = c;  // through a reference: clang warns of a plain c = c
    // Self-assignment must not drop the reference before taking it again, and the count has to
    // stay at 3.
    c = self;
    EXPECT_EQ(payload->GetReferenceCount(), 3u);
  }
  EXPECT_EQ(payload->GetReferenceCount(), 1u);
}

TEST(ZStringPayload, EditsGiveTheEditedStringANewPayload) {
  ZString original = Z(u"  text  ");
  ZString copy = original;
  copy.TrimBlanks();
  EXPECT_EQ(Text(original), u"  text  ");
  EXPECT_EQ(Text(copy), u"text");
  EXPECT_NE(copy.GetData(), original.GetData());
  EXPECT_EQ(original.GetRun().GetValue()->GetReferenceCount(), 1u);
}

TEST(ZStringPayload, EditsThatChangeNothingKeepThePayload) {
  ZString s = Z(u"plain");
  // The address is the evidence: an edit that rebuilt identical text would pass a text comparison
  // and still cost an allocation and end the sharing.
  const unsigned short* before = s.GetData();
  s.TrimBlanks();
  s.TrimEllipsis();
  s.RemoveAccelerators();
  s.RemoveBadFilenameCharacters();
  s.ChangeNewLineCharacter();
  s.Replace(1, Z(u"x"));
  EXPECT_FALSE(s.RemoveExtension());
  EXPECT_EQ(s.GetData(), before);
}

TEST(ZStringPayload, EveryEmptyStringSharesTheEmptyPayload) {
  const ByteRunValue* empty = UnicodeRun::EmptyRunInstance().GetValue();
  ZString a;
  ZString b = Z(u"x");
  b.Clear();
  ZString c = Z(u"   ");
  c.TrimBlanks();
  for (const ZString* s : {&a, &b, &c}) {
    EXPECT_EQ(s->GetRun().GetValue(), empty);
    // Empty strings have null data, so code that reads the data has to go by the length.
    EXPECT_EQ(s->GetData(), nullptr);
  }
}

TEST(ZStringPayload, RunsAreEqualByPayloadNotByContents) {
  const unsigned char bytes[] = {1, 2};
  // Same bytes, two payloads: runs compare by identity. To compare text, use the ZString
  // operators.
  ByteRun a(bytes, 2), b(bytes, 2);
  ByteRun a2 = a;
  EXPECT_TRUE(a == a2);
  EXPECT_TRUE(a != b);
  // Any two empty payloads have no data and so count as equal.
  EXPECT_TRUE(ByteRun(nullptr, 0) == ByteRun(bytes, 0));
}

TEST(ZStringPayload, ComparisonUsesTheCompareProcOnlyForDifferentPayloads) {
  ZString a = Z(u"same"), b = Z(u"same");
  EXPECT_EQ(a.CompareTo(b), 0);
  EXPECT_TRUE(ZString() == ZString());
  EXPECT_LT(Z(u"ab"), Z(u"abc"));
  EXPECT_EQ(Z(u"ab").CompareTo(Z(u"abc")), -1);
  EXPECT_EQ(Z(u"b").CompareTo(Z(u"a")), 1);
  EXPECT_GE(Z(u"b"), Z(u"a"));
}

TEST(ZStringPayload, ValidatePointerRefusesNullAndDeadPayloads) {
  EXPECT_EQ(ErrorOf([] { ByteRunValue::ValidatePointer(nullptr); }), kPARM);
  // A new payload starts with no reference and is refused until something holds it. The pair below
  // takes the count to one and back to zero, as a last owner would, and the pointer is not used
  // afterwards.
  ByteRunValue* unreferenced = ByteRunValue::FindOrMake(nullptr, 0, 0);
  EXPECT_EQ(ErrorOf([&] { ByteRunValue::ValidatePointer(unreferenced); }), kPARM);
  unreferenced->AddReference();
  unreferenced->RemoveReference();
  EXPECT_EQ(ErrorOf([] { Z(u"live").Validate(); }), 0);
}

TEST(ZStringPayload, BufferGrowsByHalfAndAlwaysGrows) {
  korvan_private::Buffer<unsigned short> buffer;
  EXPECT_EQ(buffer.Capacity(), 256u);
  // Capacity grows by half until the request fits: 256 becomes 384. For 577 one step gives 576,
  // one short, so a second step gives 864.
  buffer.Grow(257);
  EXPECT_EQ(buffer.Capacity(), 384u);
  buffer.Grow(577);
  EXPECT_EQ(buffer.Capacity(), 864u);
  // Half of 0 or 1 rounds down to 0, so growth by half alone would never get anywhere from these
  // sizes.
  for (std::uint32_t start : {0u, 1u}) {
    korvan_private::Buffer<unsigned char> small(start);
    small.Grow(2);
    EXPECT_GE(small.Capacity(), 2u);
    small.Append('a');
    small.Append('b');
    small.Append('c');
    EXPECT_EQ(small.Length(), 3u);
  }
}

TEST(ZStringPayload, PublicCopiesShareAndEditIndependently) {
  korvan::ZString a;
  const unsigned short units[] = {'a', '.', 't', 'x', 't'};
  a.MakeFromUnicode(units, 5);
  korvan::ZString b(a);
  const unsigned short* dataA = nullptr;
  const unsigned short* dataB = nullptr;
  unsigned long length = 0;
  a.GetInternalData(&dataA, &length);
  b.GetInternalData(&dataB, &length);
  EXPECT_EQ(dataA, dataB);
  // b moves to a payload of its own, holding "a" with length 1, while a keeps its five units.
  EXPECT_TRUE(b.RemoveExtension());
  b.GetInternalData(&dataB, &length);
  EXPECT_EQ(length, 1u);
  a.GetInternalData(&dataA, &length);
  EXPECT_EQ(length, 5u);
  korvan::ZString& self = b;
  b = self;
  a = b;
  EXPECT_EQ(a, b);
}

}  // namespace
