// Reading attributes: what every edit, parse and assignment does to attributes read before it,
// elements with many attributes, and tags whose tokens are no plain name="value" list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "generic/markup_stl.h"

namespace {

using Attribs = std::vector<std::pair<std::string, std::string>>;

// Every attribute of the current element, by GetAttribName and then GetAttrib of that name.
Attribs ReadAttribs(const CMarkupSTL& xml) {
  Attribs found;
  for (int n = 0;; ++n) {
    const std::string name = xml.GetAttribName(n);
    if (name.empty()) break;
    found.emplace_back(name, xml.GetAttrib(name.c_str()));
  }
  return found;
}

constexpr char kDoc[] = "<r><a x=\"1\" y=\"2\">t</a><b x=\"3\" y=\"4\"/><c/></r>";

// Makes b current; its parent r is the parent position.
void GoToB(CMarkupSTL& xml) {
  xml.ResetPositions();
  ASSERT_TRUE(xml.FindElem("/r/b"));
}

struct EditCase {
  const char* szWhat;
  std::function<void(CMarkupSTL&)> edit;  // starts and ends with b current
  Attribs expected;                       // of b after the edit
};

// b's attributes are read, the edit happens, and b is read again: each edit moves b's tag, or
// changes it, or replaces the document, and must be seen.
TEST(XmlAttrib, EveryEditIsSeenByTheNextRead) {
  const EditCase kCases[] = {
      {"a longer value of b's own attribute",
       [](CMarkupSTL& x) { ASSERT_TRUE(x.SetAttrib("x", "three")); },
       {{"x", "three"}, {"y", "4"}}},
      {"a shorter value of b's own attribute",
       [](CMarkupSTL& x) { ASSERT_TRUE(x.SetAttrib("y", "")); },
       {{"x", "3"}, {"y", ""}}},
      {"a new attribute on b",
       [](CMarkupSTL& x) { ASSERT_TRUE(x.SetAttrib("z", "5")); },
       {{"x", "3"}, {"y", "4"}, {"z", "5"}}},
      {"an attribute of b removed",
       [](CMarkupSTL& x) { ASSERT_TRUE(x.RemoveAttrib("x")); },
       {{"y", "4"}}},
      {"data set on b",
       [](CMarkupSTL& x) { ASSERT_TRUE(x.SetData("inside")); },
       {{"x", "3"}, {"y", "4"}}},
      {"an attribute of a, before b, made longer",
       [](CMarkupSTL& x) {
         ASSERT_TRUE(x.FindElem("/r/a"));
         ASSERT_TRUE(x.SetAttrib("x", "longer"));
         ASSERT_TRUE(x.FindElem("b"));
       },
       {{"x", "3"}, {"y", "4"}}},
      {"the data of a, before b, removed",
       [](CMarkupSTL& x) {
         ASSERT_TRUE(x.FindElem("/r/a"));
         ASSERT_TRUE(x.SetData(""));
         ASSERT_TRUE(x.FindElem("b"));
       },
       {{"x", "3"}, {"y", "4"}}},
      {"an element inserted before b",
       [](CMarkupSTL& x) {
         ASSERT_TRUE(x.InsertElem("n", "new"));
         ASSERT_TRUE(x.FindElem("b"));
       },
       {{"x", "3"}, {"y", "4"}}},
      {"a sub-document inserted before b",
       [](CMarkupSTL& x) {
         ASSERT_TRUE(x.InsertSubDoc("<s k='v'/>"));
         ASSERT_TRUE(x.FindElem("b"));
       },
       {{"x", "3"}, {"y", "4"}}},
      {"the element a, before b, removed",
       [](CMarkupSTL& x) {
         ASSERT_TRUE(x.FindElem("/r/a"));
         ASSERT_TRUE(x.RemoveElem());
         GoToB(x);
       },
       {{"x", "3"}, {"y", "4"}}},
      {"a node inserted before b",
       [](CMarkupSTL& x) {
         ASSERT_TRUE(x.InsertNode(CMarkupSTL::MNT_COMMENT, "note"));
         GoToB(x);
       },
       {{"x", "3"}, {"y", "4"}}},
      {"a new document whose b has other attributes",
       [](CMarkupSTL& x) {
         ASSERT_TRUE(x.SetDoc("<r><a p='1'/><b q=\"7\" x='8'/></r>"));
         GoToB(x);
       },
       {{"q", "7"}, {"x", "8"}}},
      {"another document assigned",
       [](CMarkupSTL& x) {
         CMarkupSTL other;
         ASSERT_TRUE(other.SetDoc("<r><a/><b only='one'/></r>"));
         x = other;
         GoToB(x);
       },
       {{"only", "one"}}},
  };
  for (const EditCase& c : kCases) {
    SCOPED_TRACE(c.szWhat);
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc(kDoc));
    GoToB(xml);
    ASSERT_EQ(ReadAttribs(xml), (Attribs{{"x", "3"}, {"y", "4"}}));
    c.edit(xml);
    ASSERT_EQ(xml.GetTagName(), "b");
    EXPECT_EQ(ReadAttribs(xml), c.expected);
    int nName = 0, nLength = 0;
    ASSERT_TRUE(xml.GetAttribOffsets(c.expected.front().first.c_str(), &nName, &nLength));
    EXPECT_EQ(xml.GetDoc().compare(static_cast<std::size_t>(nName), c.expected.front().first.size(),
                                   c.expected.front().first),
              0);
  }
}

// The current element and the child position are read in turn; each answers its own.
TEST(XmlAttrib, CurrentAndChildReadInTurn) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<r id='root'><a id='first' k='1'/><a id='second'/></r>"));
  ASSERT_TRUE(xml.FindElem());
  ASSERT_TRUE(xml.FindChildElem());
  EXPECT_EQ(xml.GetAttrib("id"), "root");
  EXPECT_EQ(xml.GetChildAttrib("id"), "first");
  EXPECT_EQ(xml.GetAttribName(0), "id");
  EXPECT_EQ(xml.GetChildAttrib("k"), "1");
  EXPECT_EQ(xml.GetAttrib("k"), "");
  ASSERT_TRUE(xml.FindChildElem());
  EXPECT_EQ(xml.GetChildAttrib("id"), "second");
  EXPECT_EQ(xml.GetChildAttrib("k"), "");
  ASSERT_TRUE(xml.IntoElem());
  EXPECT_EQ(ReadAttribs(xml), (Attribs{{"id", "second"}}));
}

// A processing instruction and then the element after it, both current in turn.
TEST(XmlAttrib, ProcessingInstructionThenElement) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<r><?pi a=\"1\" b='2'?><e a=\"3\"/></r>"));
  ASSERT_TRUE(xml.FindElem());
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_EQ(xml.FindNode(), CMarkupSTL::MNT_PROCESSING_INSTRUCTION);
  EXPECT_EQ(ReadAttribs(xml), (Attribs{{"a", "1"}, {"b", "2"}}));
  ASSERT_EQ(xml.FindNode(), CMarkupSTL::MNT_ELEMENT);
  EXPECT_EQ(ReadAttribs(xml), (Attribs{{"a", "3"}}));
}

TEST(XmlAttrib, ManyAttributes) {
  constexpr int kCount = 3000;
  std::string doc = "<r><e";
  Attribs expected;
  for (int i = 0; i < kCount; ++i) {
    // Names that are the start of later names (a1, a10, a100), quotes of both kinds, a
    // reference every so often, and blanks of every kind between them.
    const std::string name = "a" + std::to_string(i);
    const std::string value = i % 7 == 0 ? "v&amp;" + std::to_string(i) : "v" + std::to_string(i);
    const char* szBlank = i % 3 == 0 ? "\n\t" : i % 3 == 1 ? " " : "\r\n ";
    const char cQuote = i % 2 ? '\'' : '"';
    doc += szBlank + name + "=" + cQuote + value + cQuote;
    expected.emplace_back(name, i % 7 == 0 ? "v&" + std::to_string(i) : value);
  }
  doc += "/><f/></r>";
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc(doc.c_str()));
  ASSERT_TRUE(xml.FindElem("/r/e"));
  EXPECT_EQ(ReadAttribs(xml), expected);
  // By name in any order, without GetAttribName before.
  EXPECT_EQ(xml.GetAttrib("a2999"), "v2999");
  EXPECT_EQ(xml.GetAttrib("a0"), "v&0");
  EXPECT_EQ(xml.GetAttrib("a1"), "v1");
  EXPECT_EQ(xml.GetAttrib("a3000"), "");
  EXPECT_EQ(xml.GetAttribName(kCount), "");
  EXPECT_EQ(xml.GetAttribName(-1), "");
  int nName = 0, nLength = 0, nValue = 0, nValueLength = 0;
  ASSERT_TRUE(xml.GetAttribOffsets("a1500", &nName, &nLength, &nValue, &nValueLength));
  EXPECT_EQ(xml.GetDoc().substr(static_cast<std::size_t>(nName), static_cast<std::size_t>(nLength)),
            "a1500=\"v1500\"");
  EXPECT_EQ(
      xml.GetDoc().substr(static_cast<std::size_t>(nValue), static_cast<std::size_t>(nValueLength)),
      "v1500");
  // Editing one of them in the middle.
  ASSERT_TRUE(xml.SetAttrib("a1500", "changed"));
  ASSERT_TRUE(xml.RemoveAttrib("a10"));
  EXPECT_EQ(xml.GetAttrib("a1500"), "changed");
  EXPECT_EQ(xml.GetAttrib("a10"), "");
  EXPECT_EQ(xml.GetAttribName(10), "a11");
  EXPECT_EQ(xml.GetAttrib("a2999"), "v2999");
}

// A reference is decoded wherever it stands in a value, however long, and a quote or an '&' after
// the value changes nothing.
TEST(XmlAttrib, ReferencesAnywhereInLongValues) {
  for (int nBefore = 0; nBefore < 40; ++nBefore) {
    SCOPED_TRACE(nBefore);
    const std::string before(static_cast<std::size_t>(nBefore), 'x');
    const std::string doc =
        "<e plain='" + before + "' coded=\"" + before + "&amp;y\" after=\"&amp;\"/>";
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc(doc.c_str()));
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(ReadAttribs(xml),
              (Attribs{{"plain", before}, {"coded", before + "&y"}, {"after", "&"}}));
  }
}

struct TagCase {
  const char* szDoc;
  Attribs expected;  // GetAttribName(n) and GetAttrib of it, in order
};

// Tags that are not a list of name="value": every token other than '=' and a quoted value counts
// as a name, and a value belongs to the name two tokens before it.
TEST(XmlAttrib, TokensThatAreNoPlainList) {
  const TagCase kCases[] = {
      {"<e a = 'x' b='y'/>", {{"a", "x"}, {"b", "y"}}},
      {"<e a b 'v'/>", {{"a", "v"}, {"b", ""}}},         // any token between name and value
      {"<e p p 'v'/>", {{"p", ""}, {"p", ""}}},          // the nearer p is no pair with 'v'
      {"<e k='1' k=\"2\"/>", {{"k", "1"}, {"k", "1"}}},  // the first one wins
      {"<e b=\"1\" a=\"2\" a[1]=\"3\"/>", {{"b", "1"}, {"a", "2"}, {"a[1]", "2"}}},
      {"<e a='x' \"loose\" b='y'/>", {{"a", "x"}, {"b", "y"}}},
      {"<e a=unquoted b='y'/>", {{"a", ""}, {"unquoted", ""}, {"b", "y"}}},
      {"<e a='x' / b='y'>t</e>", {{"a", "x"}}},  // '/' ends the attributes
      {"<e a='x' ! b='y'/>", {{"a", "x"}, {"!", ""}, {"b", "y"}}},
      {"<e a=\"&lt;&#65;&bogus;\"/>", {{"a", "<A&bogus;"}}},
      {"<e a='open/>", {{"a", ""}}},
      {"<e\ta\n=\r\n\"x\"/>", {{"a", "x"}}},
      {"<e/>", {}},
  };
  for (const TagCase& c : kCases) {
    SCOPED_TRACE(c.szDoc);
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc(c.szDoc));
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(ReadAttribs(xml), c.expected);
  }
}

}  // namespace
