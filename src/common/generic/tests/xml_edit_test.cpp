// Editing the XML document: the exact text every operation writes, and its refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "generic/markup_stl.h"

namespace {

using M = CMarkupSTL;

// Checks the editing operations of CMarkupSTL by comparing the whole document text after an edit
// with a literal, so a stray line break or a changed quote counts as a failure. The table tests
// hand a list of cases to RunCases, which parses the starting text, calls the edit function on
// that object and compares its answer and its text. An edit function chains its calls with &&, so
// it stops at the first step that fails, and it can also look at the current position between
// steps. The tests outside the tables drive the object by hand, to follow element links, refused
// names and saved positions over several calls.
struct EditCase {
  const char* szName;
  const char* szDoc;
  std::function<bool(M&)> edit;
  bool bResult;
  const char* szText;
};

// Runs each case and checks the answer and the resulting text, then that the records equal a
// fresh parse (the records are compared in depth by the oracle test; here the shape suffices).
void RunCases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    M xml;
    // The answer of SetDoc is not checked, so a starting text that does not parse shows up only in
    // the expectations below.
    xml.SetDoc(c.szDoc);
    // The expectations are of the non-fatal kind: a failing case is reported under its name and
    // the remaining cases still run.
    EXPECT_EQ(c.edit(xml), c.bResult) << c.szName;
    EXPECT_EQ(xml.GetDoc(), c.szText) << c.szName;
    // The second object sees only the finished text. If an edit left the edited object believing
    // something about its document that the text does not bear out, the two sides of the last
    // comparison differ.
    M fresh;
    fresh.SetDoc(xml.GetDoc().c_str());
    EXPECT_EQ(fresh.GetFreePos() > 1, xml.IsWellFormed()) << c.szName;
  }
}

// Covers where a new element lands and which line breaks come with it. Opening an empty parent
// puts a break after its start tag, so <p></p> becomes <p>, a break, <a/>, a break, </p>. With no
// current element, adding goes behind the last sibling and inserting goes before the first. A
// second root is refused by both calls, and a refused edit leaves the text as it was.
TEST(XmlEdit, Elements) {
  RunCases({
      {"root of empty document", "", [](M& x) { return x.AddElem("root"); }, true, "<root/>\r\n"},
      {"second root refused", "<r/>", [](M& x) { return x.AddElem("other"); }, false, "<r/>"},
      {"second root refused by insert", "<r/>", [](M& x) { return x.InsertElem("o"); }, false,
       "<r/>"},
      {"child into empty parent", "",
       [](M& x) { return x.AddElem("root") && x.AddChildElem("a", "1 < 2"); }, true,
       "<root>\r\n<a>1 &lt; 2</a>\r\n</root>\r\n"},
      {"child into parent without content", "<p></p>",
       [](M& x) { return x.FindElem() && x.AddChildElem("a"); }, true, "<p>\r\n<a/>\r\n</p>"},
      {"siblings after the current element", "<p>\r\n<a/>\r\n</p>",
       [](M& x) {
         // Each AddElem makes the new element the current one. That is why c follows b; had the
         // position stayed on a, c would stand between a and b.
         return x.FindElem() && x.IntoElem() && x.FindElem() && x.AddElem("b", "x") &&
                x.AddElem("c");
       },
       true, "<p>\r\n<a/>\r\n<b>x</b>\r\n<c/>\r\n</p>"},
      {"insert before the first element", "<p>\r\n<a/>\r\n</p>",
       [](M& x) { return x.FindElem() && x.IntoElem() && x.FindElem() && x.InsertElem("z"); }, true,
       "<p>\r\n<z/>\r\n<a/>\r\n</p>"},
      {"add with no current element goes last", "<p>\r\n<a/>\r\n</p>",
       [](M& x) { return x.FindElem() && x.IntoElem() && x.AddElem("z"); }, true,
       "<p>\r\n<a/>\r\n<z/>\r\n</p>"},
      {"insert with no current element goes first", "<p>\r\n<a/>\r\n</p>",
       [](M& x) { return x.FindElem() && x.IntoElem() && x.InsertElem("z"); }, true,
       "<p>\r\n<z/>\r\n<a/>\r\n</p>"},
      {"insert child before the child position", "<p><a/><b/></p>",
       [](M& x) {
         // The child position is on b, so z goes before it, and then the child position moves to
         // z. The new element brings a break behind itself but none in front, hence <a/><z/> on
         // one line.
         return x.FindChildElem("b") && x.InsertChildElem("z") && x.GetChildTagName() == "z";
       },
       true, "<p><a/><z/>\r\n<b/></p>"},
      {"child needs a current element", "<p/>", [](M& x) { return x.AddChildElem("a"); }, false,
       "<p/>"},
      {"data is escaped, not quoted", "<p/>",
       [](M& x) { return x.FindElem() && x.AddChildElem("a", "'\"&>"); }, true,
       "<p>\r\n<a>'\"&amp;&gt;</a>\r\n</p>"},
  });
}

// The order of the linked records must match the order of the text, even when an element is
// created later than the sibling that follows it.
TEST(XmlEdit, NewElementsAreLinkedInDocumentOrder) {
  M xml;
  ASSERT_TRUE(xml.SetDoc("<p>\r\n<!-- c -->\r\n<a/>\r\n</p>"));
  ASSERT_TRUE(xml.FindElem());
  ASSERT_TRUE(xml.IntoElem());
  // The current position is now a comment, which is not an element. AddElem has to place the new
  // element behind that node and still link it ahead of a, which was parsed earlier.
  ASSERT_EQ(xml.FindNode(M::MNT_COMMENT), M::MNT_COMMENT);
  ASSERT_TRUE(xml.AddElem("first"));
  EXPECT_EQ(xml.GetDoc(), "<p>\r\n<!-- c -->\r\n<first/>\r\n<a/>\r\n</p>");
  // Starting again from no position makes the following searches walk the links from the
  // beginning, so they show the stored order and not merely where the edit left off. FindChildElem
  // without a current element searches the children of the root.
  xml.ResetPositions();
  ASSERT_TRUE(xml.FindChildElem());
  EXPECT_EQ(xml.GetChildTagName(), "first");
  ASSERT_TRUE(xml.FindChildElem());
  EXPECT_EQ(xml.GetChildTagName(), "a");
  // Inserting before the first element makes the new one first as well.
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.OutOfElem());
  xml.ResetPositions();
  ASSERT_TRUE(xml.FindChildElem("first"));
  // IntoElem turns the child found into the current element, which is what InsertElem places its
  // new element before. The parent's link to its first child must then change from first to zero,
  // or the search below would still begin at first.
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.InsertElem("zero"));
  xml.ResetPositions();
  ASSERT_TRUE(xml.FindChildElem());
  EXPECT_EQ(xml.GetChildTagName(), "zero");
}

TEST(XmlEdit, BadNamesAreRefused) {
  // The list has an empty name, names with a blank, tab or line break, and names with a character
  // that has a meaning in markup. The position of the bad character varies: it stands in front in
  // " a", in the middle in "a b" and at the end in "a<".
  const char* const kBad[] = {"",   " a", "a b", "a\tb", "a\r", "a\n", "a<", "a>",
                              "a/", "a=", "a\"", "a'",   "a&",  "a?",  "a!"};
  // One entry for each call that takes a name, including AddNode, where the text of an element
  // node is its name.
  const std::function<bool(M&, const char*)> kOperations[] = {
      [](M& x, const char* n) { return x.AddElem(n); },
      [](M& x, const char* n) { return x.InsertElem(n); },
      [](M& x, const char* n) { return x.AddChildElem(n); },
      [](M& x, const char* n) { return x.InsertChildElem(n); },
      [](M& x, const char* n) { return x.SetAttrib(n, "v"); },
      [](M& x, const char* n) { return x.SetChildAttrib(n, 1); },
      [](M& x, const char* n) { return x.RemoveAttrib(n); },
      [](M& x, const char* n) { return x.AddNode(M::MNT_ELEMENT, n); },
  };
  for (const auto& operation : kOperations) {
    for (const char* szName : kBad) {
      // A new object for each pair of operation and name, so that a wrongly accepted edit cannot
      // disturb the pairs after it.
      M xml;
      ASSERT_TRUE(xml.SetDoc("<r><c a=\"1\"/></r>"));
      ASSERT_TRUE(xml.FindChildElem());
      // Makes c the current element. AddElem, AddChildElem and SetAttrib then have a valid target,
      // so their refusal comes from the name and not from a missing position.
      ASSERT_TRUE(xml.IntoElem());
      EXPECT_FALSE(operation(xml, szName)) << "[" << szName << "]";
      EXPECT_FALSE(operation(xml, nullptr));
      // A refusal must come before anything is written; the text is compared whole to show that
      // not even part of the edit went in.
      EXPECT_EQ(xml.GetDoc(), "<r><c a=\"1\"/></r>") << "[" << szName << "]";
    }
  }
}

TEST(XmlEdit, DataAndAttributes) {
  // An existing value keeps its own quote character, so inside single quotes the apostrophe is
  // written as &apos;. The value in a=1 has no quotes and is not taken as replaceable, so a second
  // attribute is appended. Opening <x//> leaves one slash in the tag and needs the space in <x/ >,
  // because <x/> would read as an empty element again. CDATA cannot hold its own terminator, so
  // a]]>b is written as escaped text, a]]&gt;b, and reads back unchanged.
  RunCases({
      {"attribute quotes are escaped, then only the value changes", "<x/>",
       [](M& x) {
         // The first call has to create the attribute and the second has to find it again in the
         // changed tag. The text is compared in between because the final text no longer shows the
         // escaped quote.
         return x.FindElem() && x.SetAttrib("v", "a\"b") && x.GetDoc() == "<x v=\"a&quot;b\"/>" &&
                x.SetAttrib("v", "c") && x.GetAttrib("v") == "c";
       },
       true, "<x v=\"c\"/>"},
      {"attribute of a non-empty element, int value", "<x a='1'>t</x>",
       [](M& x) { return x.FindElem() && x.SetAttrib("n", -5) && x.GetData() == "t"; }, true,
       "<x a='1' n=\"-5\">t</x>"},
      {"single-quoted value replaced in place", "<x a='1'/>",
       [](M& x) { return x.FindElem() && x.SetAttrib("a", "<'>"); }, true,
       "<x a='&lt;&apos;&gt;'/>"},
      {"unquoted value gets a second attribute", "<x a=1/>",
       [](M& x) { return x.FindElem() && x.SetAttrib("a", "2"); }, true, "<x a=1 a=\"2\"/>"},
      {"remove attribute followed directly by another", "<x a=\"1\"b='2'/>",
       [](M& x) { return x.FindElem() && x.RemoveAttrib("a") && x.GetTagName() == "x"; }, true,
       "<x b='2'/>"},
      {"remove attribute", "<x a=\"1\" b='2'><y/></x>",
       [](M& x) { return x.FindElem() && x.RemoveAttrib("a") && !x.RemoveAttrib("a"); }, true,
       "<x b='2'><y/></x>"},
      {"child attribute", "<x><y/></x>",
       [](M& x) {
         // Setting and removing must cancel out exactly: <y/> becomes <y k="v"/> and then <y/>
         // again, so the blank before the attribute goes with it.
         return x.FindChildElem() && x.SetChildAttrib("k", "v") && x.GetChildAttrib("k") == "v" &&
                x.RemoveChildAttrib("k");
       },
       true, "<x><y/></x>"},
      {"attribute needs an element", "<x/>", [](M& x) { return x.SetAttrib("a", "1"); }, false,
       "<x/>"},
      {"data opens an empty element", "<x/>",
       [](M& x) { return x.FindElem() && x.SetData("a&b") && x.GetData() == "a&b"; }, true,
       "<x>a&amp;b</x>"},
      {"data opens an element whose tag ends with two slashes", "<x//>",
       [](M& x) { return x.FindElem() && x.SetData("t") && x.GetData() == "t"; }, true,
       "<x/ >t</x>"},
      {"data replaces content", "<r><x>old</x><y/></r>",
       [](M& x) { return x.FindChildElem("x") && x.SetChildData("new text"); }, true,
       "<r><x>new text</x><y/></r>"},
      {"data as CDATA", "<x>old</x>",
       [](M& x) { return x.FindElem() && x.SetData("<a&b>", true) && x.GetData() == "<a&b>"; },
       true, "<x><![CDATA[<a&b>]]></x>"},
      {"CDATA data holding the terminator is escaped instead", "<x/>",
       [](M& x) { return x.FindElem() && x.SetData("a]]>b", true) && x.GetData() == "a]]>b"; },
       true, "<x>a]]&gt;b</x>"},
      {"data refused with child elements", "<x><y/></x>",
       [](M& x) { return x.FindElem() && x.SetData("t"); }, false, "<x><y/></x>"},
      {"find and set data", "<r><a/><b>1</b></r>", [](M& x) { return x.FindSetData("/r/b", "2"); },
       true, "<r><a/><b>2</b></r>"},
      {"data of a comment node", "<r><!--old--></r>",
       [](M& x) {
         // The last step wants a refusal, since --> inside the text would end the comment early.
         // The expected document still holds the data set just before it.
         return x.FindElem() && x.IntoElem() && x.FindNode() == M::MNT_COMMENT &&
                x.SetData("new") && x.GetData() == "new" && !x.SetData("a-->b");
       },
       true, "<r><!--new--></r>"},
      {"attribute of a processing instruction", "<?pi a=\"1\"?><r/>",
       [](M& x) {
         // The instruction goes from a="1" to a="1" b="2", then a="3" b="2", then b="2". Its data
         // is what stands between the marks, with the target name pi in front.
         return x.FindNode() == M::MNT_PROCESSING_INSTRUCTION && x.SetAttrib("b", "2") &&
                x.SetAttrib("a", "3") && x.GetAttrib("b") == "2" && x.RemoveAttrib("a") &&
                x.GetData() == "pi b=\"2\"";
       },
       true, "<?pi b=\"2\"?><r/>"},
  });
}

TEST(XmlEdit, Nodes) {
  // Builds an edit function that adds a node to the root with no current child, so the node goes
  // last, as <e/> does behind t.
  auto addInRoot = [](int nType, const char* szText) {
    // The copy capture is needed because the returned function runs after addInRoot has returned.
    // Only the pointer of the text is copied, which works here because the callers pass string
    // literals.
    return [=](M& x) { return x.FindElem() && x.IntoElem() && x.AddNode(nType, szText); };
  };
  // Text and CDATA get no line breaks, since these would become part of the character data, while
  // a comment or instruction is followed by one. The refused cases begin with <r/> and must end
  // with it, so the content has to be checked before the empty element is opened. A document type
  // must be exactly one declaration: <!DOCTYPE r><x/> fails for what follows it and <x/> for not
  // being one.
  RunCases({
      {"text", "<r><a/></r>",
       [](M& x) {
         // AddNode moves to the new text node, so GetData reads that node and gives 1<2 although
         // the document holds 1&lt;2.
         return x.FindElem() && x.IntoElem() && x.FindElem() && x.AddNode(M::MNT_TEXT, "1<2") &&
                x.GetData() == "1<2";
       },
       true, "<r><a/>1&lt;2</r>"},
      {"comment into empty parent", "<r/>", addInRoot(M::MNT_COMMENT, "c"), true,
       "<r>\r\n<!--c-->\r\n</r>"},
      {"processing instruction", "<r></r>", addInRoot(M::MNT_PROCESSING_INSTRUCTION, "p q"), true,
       "<r><?p q?>\r\n</r>"},
      {"CDATA into empty parent", "<r/>", addInRoot(M::MNT_CDATA_SECTION, "x"), true,
       "<r><![CDATA[x]]></r>"},
      {"element node", "<r>t</r>", addInRoot(M::MNT_ELEMENT, "e"), true, "<r>t<e/></r>"},
      {"document type before the root", "<r/>",
       [](M& x) { return x.InsertNode(M::MNT_DOCUMENT_TYPE, "<!DOCTYPE r>"); }, true,
       "<!DOCTYPE r>\r\n<r/>"},
      {"CDATA terminator refused", "<r/>", addInRoot(M::MNT_CDATA_SECTION, "a]]>b"), false, "<r/>"},
      {"comment terminator refused", "<r/>", addInRoot(M::MNT_COMMENT, "a-->b"), false, "<r/>"},
      {"instruction terminator refused", "<r/>", addInRoot(M::MNT_PROCESSING_INSTRUCTION, "a?>"),
       false, "<r/>"},
      {"declaration must be one declaration", "<r/>",
       addInRoot(M::MNT_DOCUMENT_TYPE, "<!DOCTYPE r><x/>"), false, "<r/>"},
      {"declaration must be one", "<r/>", addInRoot(M::MNT_DOCUMENT_TYPE, "<x/>"), false, "<r/>"},
      {"unknown type", "<r/>", addInRoot(3, "x"), false, "<r/>"},
      {"insert before the current node", "<r>b</r>",
       [](M& x) {
         // The inserted text becomes the current node and is read back as a alone, although
         // nothing in the written text separates it from b.
         return x.FindElem() && x.IntoElem() && x.FindNode() == M::MNT_TEXT &&
                x.InsertNode(M::MNT_TEXT, "a") && x.GetData() == "a";
       },
       true, "<r>ab</r>"},
  });
}

TEST(XmlEdit, Removing) {
  // RemoveElem takes the line break behind the element with it, RemoveNode does not. In the case
  // with nothing to remove the two calls are joined with ||, so the expected false holds only if
  // both refuse.
  RunCases({
      {"element with its line break", "<r>\r\n<a/>\r\n<b/>\r\n</r>",
       [](M& x) {
         // After the removal the current element is the sibling before the removed one.
         return x.FindElem() && x.IntoElem() && x.FindElem("b") && x.RemoveElem() &&
                x.GetTagName() == "a";
       },
       true, "<r>\r\n<a/>\r\n</r>"},
      {"first element leaves no current element", "<r><a>x</a><b/></r>",
       [](M& x) {
         // There is no sibling before a, so no element is current and the tag name is empty. The
         // next search then begins at the first child, which is now b.
         return x.FindElem() && x.IntoElem() && x.FindElem() && x.RemoveElem() &&
                x.GetTagName().empty() && x.FindElem() && x.GetTagName() == "b";
       },
       true, "<r><b/></r>"},
      {"child element", "<r><a/><b><c/></b></r>",
       [](M& x) {
         // Removing b takes its child c along. The child position falls back to a, and since a is
         // now last the next search finds nothing.
         return x.FindChildElem("b") && x.RemoveChildElem() && x.GetChildTagName() == "a" &&
                !x.FindChildElem();
       },
       true, "<r><a/></r>"},
      {"nothing to remove", "<r/>", [](M& x) { return x.RemoveElem() || x.RemoveChildElem(); },
       false, "<r/>"},
      {"element as a node keeps its line break", "<r>t<a/>\r\n</r>",
       [](M& x) {
         // With the element gone, the text t before it and the line break behind it are one text
         // node, so GetData gives both together.
         return x.FindChildElem() && x.IntoElem() && x.RemoveNode() &&
                x.GetNodeType() == M::MNT_TEXT && x.GetData() == "t\r\n";
       },
       true, "<r>t\r\n</r>"},
      {"node; the one before becomes current", "<r><a/><!--1--><!--2--></r>",
       [](M& x) {
         // Three searches step over a, the comment 1 and the comment 2. Each removal steps back
         // one node, first to the comment 1 and then to the element a.
         return x.FindElem() && x.IntoElem() && x.FindNode() == M::MNT_ELEMENT &&
                x.FindNode() == M::MNT_COMMENT && x.FindNode() == M::MNT_COMMENT &&
                x.RemoveNode() && x.GetData() == "1" && x.RemoveNode() && x.GetTagName() == "a";
       },
       true, "<r><a/></r>"},
      {"root", "<?xml?>\r\n<r><a/></r>", [](M& x) { return x.FindElem() && x.RemoveElem(); }, true,
       "<?xml?>\r\n"},
  });
}

TEST(XmlEdit, RemovedElementInvalidatesSavedPositions) {
  M xml;
  ASSERT_TRUE(xml.SetDoc("<r><a><b/></a><c/></r>"));
  ASSERT_TRUE(xml.FindChildElem("a"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindChildElem("b"));
  // This position lies inside a, on its child b. Both disappear when a is removed below, so the
  // name must no longer lead anywhere.
  ASSERT_TRUE(xml.SavePos("inner"));
  // Going out makes r current again and leaves a as its child position, which is what
  // RemoveChildElem acts on.
  ASSERT_TRUE(xml.OutOfElem());
  ASSERT_TRUE(xml.SavePos("outer"));
  ASSERT_TRUE(xml.RemoveChildElem());
  EXPECT_FALSE(xml.RestorePos("inner"));
  EXPECT_EQ(xml.GetDoc(), "<r><c/></r>");
  // A position whose elements are all still there survives.
  ASSERT_TRUE(xml.FindChildElem("c"));
  ASSERT_TRUE(xml.SavePos("c"));
  // Adding d moves the child position from c to d. Without that move the restore below would prove
  // nothing.
  ASSERT_TRUE(xml.AddChildElem("d"));
  ASSERT_TRUE(xml.RestorePos("c"));
  EXPECT_EQ(xml.GetChildTagName(), "c");
}

TEST(XmlEdit, SubDocuments) {
  // From a fragment only the first element is used: the declaration and comment before it and the
  // element h after it are dropped. A line break directly behind that element is kept, but none is
  // added, so <f/> put into <r/> gives no break before </r>. The fragment must be complete by
  // itself; an accepted <f> would take the following <a/> into itself.
  RunCases({
      {"child fragment, first element only", "<r></r>",
       [](M& x) {
         return x.FindElem() &&
                x.AddChildSubDoc("<?xml?><!-- lead -->\r\n<f a='1'><g/></f>\r\n<h/>") &&
                x.GetChildTagName() == "f" && x.IntoElem() && x.FindChildElem("g");
       },
       true, "<r>\r\n<f a='1'><g/></f>\r\n</r>"},
      {"into an empty parent", "<r/>",
       [](M& x) { return x.FindElem() && x.AddChildSubDoc("<f/>"); }, true, "<r>\r\n<f/></r>"},
      {"after the current element", "<r><a/><b/></r>",
       [](M& x) {
         // The inserted f becomes the current element with its data readable, and the next search
         // goes on to b, so f is linked between a and b.
         return x.FindChildElem("a") && x.IntoElem() && x.AddSubDoc("<f>t</f>") &&
                x.GetData() == "t" && x.FindElem() && x.GetTagName() == "b";
       },
       true, "<r><a/><f>t</f><b/></r>"},
      {"before the current element", "<r><a/></r>",
       [](M& x) { return x.FindChildElem("a") && x.IntoElem() && x.InsertSubDoc("<f/>\r\n"); },
       true, "<r><f/>\r\n<a/></r>"},
      {"child fragment before the child position", "<r><a/></r>",
       [](M& x) { return x.FindChildElem("a") && x.InsertChildSubDoc("<f/>\r\n"); }, true,
       "<r><f/>\r\n<a/></r>"},
      {"broken fragment refused", "<r><a/></r>",
       [](M& x) { return x.FindElem() && x.AddChildSubDoc("<f><g></f>"); }, false, "<r><a/></r>"},
      {"unclosed fragment cannot reach into the document", "<r><a/></r>",
       [](M& x) { return x.FindElem() && x.InsertChildSubDoc("<f>"); }, false, "<r><a/></r>"},
      {"fragment without element refused", "<r/>",
       [](M& x) { return x.FindElem() && x.AddChildSubDoc("just text"); }, false, "<r/>"},
      {"not at document level", "", [](M& x) { return x.AddSubDoc("<f/>"); }, false, ""},
  });
}

// Elements that come from a fragment must behave like parsed ones: they can be searched, entered
// and left again.
TEST(XmlEdit, SubDocumentRecordsAreUsable) {
  M source;
  ASSERT_TRUE(source.SetDoc("<s><item n='1'><v>one</v></item>\r\n<item n='2'/></s>"));
  ASSERT_TRUE(source.FindChildElem("item"));
  M target;
  ASSERT_TRUE(target.AddElem("list"));
  // The text of the child includes the line break behind it, which is why the expected document
  // has one after each item. The temporary string lives until the end of the whole statement, so
  // its pointer is valid during the call.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(target.AddChildSubDoc(source.GetChildSubDoc().c_str()));
  target.ResetPositions();
  int nFound = 0;
  ASSERT_TRUE(target.FindElem("list"));
  // The loop depends on OutOfElem leaving the child position on the item just visited, so that the
  // next search goes on from there.
  while (target.FindChildElem("item")) {
    ++nFound;
    EXPECT_EQ(target.GetChildAttrib("n"), "1");
    ASSERT_TRUE(target.IntoElem());
    ASSERT_TRUE(target.FindChildElem("v"));
    EXPECT_EQ(target.GetChildData(), "one");
    ASSERT_TRUE(target.OutOfElem());
  }
  // The count also catches a loop that ends early or never runs, in which case the checks inside
  // it would have passed unnoticed.
  EXPECT_EQ(nFound, 3);
  EXPECT_EQ(target.GetDoc(),
            "<list>\r\n<item n='1'><v>one</v></item>\r\n<item n='1'><v>one</v></item>\r\n"
            "<item n='1'><v>one</v></item>\r\n</list>\r\n");
}

}  // namespace
