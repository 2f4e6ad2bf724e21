// Parsing, navigation and reading of the XML document class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generic/markup_stl.h"

namespace {

// Pins down what the XML document class accepts, reports and returns, using small literal
// documents whose expected values can be counted by hand. Each test parses its own text, moves the
// current position and then reads names, data, attributes or offsets there, so the order of the
// calls inside a test matters. Tables of cases cover errors, entities, CDATA and node types; the
// other tests follow a single position through paths, saved positions, node searches and copies.
// One test nests 200,000 elements to show that depth does not use up the call stack.
struct ErrorCase {
  const char* szDoc;
  const char* szStatus;
};

TEST(XmlParse, ErrorTexts) {
  // The first and last rows fail with an empty status, so failure must be read from the result or
  // IsWellFormed, not from the text. For crossed tags the message names the innermost open
  // element, inner, rather than the end tag that was met. In the row with a quote, the '>' inside
  // the quotes does not complete the end tag.
  const ErrorCase kCases[] = {
      {"", ""},
      {"just text", "Element tag not found"},
      {"<?xml version=\"1.0\"?>", "Element tag not found"},
      {"<a><b>", "Element tag not found"},
      {"<a>   <", "Abrupt end within tag"},
      {"<\"a\">x</a>", "Tag starts with quote"},
      {"<a><?pi never closed</a>", "Invalid node"},
      {"<a><!-- never closed</a>", "Invalid node"},
      {"<a>< ?x?></a>", "Invalid node"},
      {"<a b='1'", "End of tag not found"},
      {"<a></b>", "End tag does not correspond to a"},
      {"<long><inner></long></inner>", "End tag does not correspond to inner"},
      {"<a></a", "End tag not completed for element a"},
      {"<a></a \"x>\"", "End tag not completed for element a"},
      {"</a>", ""},
  };
  for (const ErrorCase& c : kCases) {
    CMarkupSTL xml;
    EXPECT_FALSE(xml.SetDoc(c.szDoc)) << c.szDoc;
    EXPECT_FALSE(xml.IsWellFormed()) << c.szDoc;
    EXPECT_EQ(xml.GetStatusText(), c.szStatus) << c.szDoc;
    EXPECT_FALSE(xml.FindElem()) << c.szDoc;
  }
}

TEST(XmlParse, ErrorMessageKeepsAnyNameLength) {
  // The name is far longer than a typical fixed message buffer, so a truncated status text would
  // show up here.
  const std::string strName(5000, 'n');
  CMarkupSTL xml;
  EXPECT_FALSE(xml.SetDoc(("<" + strName + "></b>").c_str()));
  EXPECT_EQ(xml.GetStatusText(), "End tag does not correspond to " + strName);
}

TEST(XmlParse, LenientGrammar) {
  CMarkupSTL xml;
  // Text and declarations before the root are skipped, whatever follows the root is ignored.
  ASSERT_TRUE(
      xml.SetDoc("junk <?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"v\">]><!-- c -->"
                 "<r><a/></r> trailing <b/><c></d>"));
  EXPECT_TRUE(xml.FindElem("r"));
  // The root has no sibling: b and the mismatched c after it are not recorded, and they do not
  // make the parse fail.
  EXPECT_FALSE(xml.FindElem());
  // The start tag ends at the first '>', quotes or not.
  ASSERT_TRUE(xml.SetDoc("<a b='x>y'>z</a>"));
  ASSERT_TRUE(xml.FindElem());
  int nStart, nLength, nInnerStart, nInnerLength;
  ASSERT_TRUE(xml.GetOffsets(&nStart, &nLength, &nInnerStart, &nInnerLength));
  // The start tag is taken to be the eight characters <a b='x>, at offsets 0 to 7, so the content
  // begins at 8.
  EXPECT_EQ(nInnerStart, 8);
  EXPECT_EQ(xml.GetData(), "y'>z");
  // The quoted value runs past that '>', so it is no attribute of this tag.
  EXPECT_EQ(xml.GetAttrib("b"), "");
  // Blanks inside tags and extra tokens in end tags are accepted.
  ASSERT_TRUE(xml.SetDoc("< a ><b >x</b  ></a junk>"));
  ASSERT_TRUE(xml.FindChildElem("b"));
  EXPECT_EQ(xml.GetChildData(), "x");
  // An end tag may carry a bracketed name, as paths do.
  EXPECT_TRUE(xml.SetDoc("<item[2]></item>"));
}

TEST(XmlParse, RecordsOfEdgeCaseDocument) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<a><b/><c>x &amp; y</c></a>"));
  ASSERT_TRUE(xml.FindElem());
  EXPECT_EQ(xml.GetTagName(), "a");
  EXPECT_EQ(xml.GetData(), "");  // has child elements
  ASSERT_TRUE(xml.FindChildElem("c"));
  EXPECT_EQ(xml.GetChildData(), "x & y");
  xml.ResetPositions();
  ASSERT_TRUE(xml.FindElem("a"));
  ASSERT_TRUE(xml.FindChildElem("b"));
  ASSERT_TRUE(xml.IntoElem());
  // Records are numbered in document order after the reserved record 0, so a is 1 and b is 2. In
  // <b/> at offsets 3 to 6 there is no separate end tag: nEndL points at the slash, one before
  // nStartR, and both right ends share the '>' at 6.
  const CMarkupSTL::ElemPos& b = xml.GetElemPos(2);
  EXPECT_TRUE(b.IsEmptyElement());
  EXPECT_EQ(b.nStartL, 3);
  EXPECT_EQ(b.nStartR, 6);
  EXPECT_EQ(b.nEndL, 5);
  EXPECT_EQ(b.nEndR, 6);
  int nStart, nLength, nInnerStart, nInnerLength;
  ASSERT_TRUE(xml.GetOffsets(&nStart, &nLength, &nInnerStart, &nInnerLength));
  EXPECT_EQ(nStart, 3);
  EXPECT_EQ(nLength, 4);
  // The content of an empty element is a zero-length range just behind its '>', at 6 + 1.
  EXPECT_EQ(nInnerStart, 7);
  EXPECT_EQ(nInnerLength, 0);
  EXPECT_EQ(xml.GetData(), "");
}

TEST(XmlParse, DeepNestingNeedsNoStack) {
  const int kDepth = 200000;
  std::string strDoc;
  for (int i = 0; i < kDepth; ++i) strDoc += "<d>";
  // The opening tags are kept on their own as well: they serve later to cut out the closing half
  // and as a document that is never closed.
  std::string strClosed = strDoc;
  for (int i = 0; i < kDepth; ++i) strClosed += "</d>";
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc(strClosed.c_str()));
  // One record per element, plus record 0, which belongs to none.
  EXPECT_EQ(xml.GetFreePos(), kDepth + 1);
  int nDepth = 0;
  while (xml.FindChildElem("d") && xml.IntoElem()) ++nDepth;
  // The first FindChildElem call makes the root current by itself, so the first IntoElem already
  // enters the second level and the root is never counted.
  EXPECT_EQ(nDepth, kDepth - 1);
  // Edits at the bottom shift every enclosing end tag, without recursion either.
  ASSERT_TRUE(xml.AddChildElem("leaf", "x"));
  CMarkupSTL fresh;
  ASSERT_TRUE(fresh.SetDoc(xml.GetDoc().c_str()));
  // The outermost end tag lies behind the insertion, so its offset is right only if the shift
  // reached every level up to the root.
  EXPECT_EQ(fresh.GetElemPos(1).nEndR, xml.GetElemPos(1).nEndR);
  ASSERT_TRUE(xml.RemoveChildElem());
  // The innermost element was opened with a line break, which stays.
  EXPECT_TRUE(xml.GetDoc() == strDoc + "\r\n" + strClosed.substr(strDoc.size()))
      << xml.GetDoc().substr(strDoc.size() - 10, 40);
  EXPECT_FALSE(xml.SetDoc(strDoc.c_str()));
  EXPECT_EQ(xml.GetStatusText(), "Element tag not found");
}

TEST(XmlRead, EntityDecoding) {
  // A reference that cannot be decoded stays in the text as written. That covers unknown names, a
  // missing semicolon, zero, negative numbers, surrogates such as 57343 (0xDFFF) and values above
  // 0x10FFFF, while 1114111 is exactly that limit and still decodes. Only a lowercase x introduces
  // hexadecimal digits.
  const struct {
    const char* szData;
    const char* szText;
  } kCases[] = {
      {"&lt;&amp;&gt;&apos;&quot;", "<&>'\""},
      {"&#65;&#x42;&#8364;&bogus;", "AB\xE2\x82\xAC&bogus;"},
      {"&#x1F600;&#1114111;", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
      {"&#;&#0;&#-1;&#xD800;&#57343;&#x110000;&#x;", "&#;&#0;&#-1;&#xD800;&#57343;&#x110000;&#x;"},
      {"&#000000065;", "&#000000065;"},  // ';' too far from the '#'
      {"&#65", "&#65"},
      {"&amp", "&amp"},
      {"a & b", "a & b"},
      {"&#x41;&#X41;", "A&#X41;"},
  };
  for (const auto& c : kCases) {
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc((std::string("<a>") + c.szData + "</a>").c_str()));
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(xml.GetData(), c.szText) << c.szData;
  }
}

TEST(XmlRead, CdataInElementData) {
  // A CDATA section counts only when nothing but blanks comes before it: its content is then
  // returned undecoded and the text after it is dropped. With a t in front, the whole content is
  // treated as plain text, markers included.
  const struct {
    const char* szDoc;
    const char* szData;
  } kCases[] = {
      {"<a> \r\n<![CDATA[x &amp; <y>]]></a>", "x &amp; <y>"},
      {"<a><![CDATA[x]]> ignored</a>", "x"},
      {"<a><![CDATA[]]></a>", ""},
      {"<a>t<![CDATA[x]]></a>", "t<![CDATA[x]]>"},
  };
  for (const auto& c : kCases) {
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc(c.szDoc)) << c.szDoc;
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(xml.GetData(), c.szData) << c.szDoc;
  }
}

TEST(XmlRead, Attributes) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<a b=c d=\"e\" f='g &amp; h' i = \"j\" k=\"\" l=\"unclosed/>"));
  ASSERT_TRUE(xml.FindElem());
  EXPECT_EQ(xml.GetAttrib("b"), "");  // not quoted
  EXPECT_EQ(xml.GetAttrib("d"), "e");
  EXPECT_EQ(xml.GetAttrib("f"), "g & h");
  EXPECT_EQ(xml.GetAttrib("i"), "j");
  EXPECT_EQ(xml.GetAttrib("k"), "");
  EXPECT_EQ(xml.GetAttrib("l"), "");  // its quote never closes inside the tag
  EXPECT_EQ(xml.GetAttrib("missing"), "");
  EXPECT_EQ(xml.GetAttrib(nullptr), "");
  // Names are counted even where no value can be read, so b and l keep their places in the index
  // order.
  const std::vector<std::string> kNames = {"b", "c", "d", "f", "i", "k", "l"};
  for (std::size_t i = 0; i < kNames.size(); ++i)
    EXPECT_EQ(xml.GetAttribName(static_cast<int>(i)), kNames[i]) << i;
  EXPECT_EQ(xml.GetAttribName(static_cast<int>(kNames.size())), "");
  int nName, nLen, nValue, nValueLen;
  // The first pair of offsets spans the whole attribute with its quotes, the second only the value
  // between them.
  ASSERT_TRUE(xml.GetAttribOffsets("d", &nName, &nLen, &nValue, &nValueLen));
  EXPECT_EQ(xml.GetDoc().substr(nName, nLen), "d=\"e\"");
  EXPECT_EQ(xml.GetDoc().substr(nValue, nValueLen), "e");
  EXPECT_FALSE(xml.GetAttribOffsets("b", &nName, &nLen));
}

TEST(XmlNavigate, Paths) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<a><x/><b id='1'><c/></b><b id='2'/><item id='3'/></a>"));
  ASSERT_TRUE(xml.FindElem("a"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem("*"));
  EXPECT_EQ(xml.GetTagName(), "x");
  // The bracketed number does not select by position: b[3] stops at the next b, the one with id 1,
  // although there are just two.
  ASSERT_TRUE(xml.FindElem("b[3]"));
  EXPECT_EQ(xml.GetAttrib("id"), "1");
  ASSERT_TRUE(xml.FindElem("b"));
  EXPECT_EQ(xml.GetAttrib("id"), "2");
  EXPECT_FALSE(xml.FindElem("b"));
  EXPECT_EQ(xml.GetAttrib("id"), "2");  // a failed search changes nothing
  // Absolute paths start at the root from anywhere; relative ones descend.
  ASSERT_TRUE(xml.FindElem("/a/b"));
  EXPECT_EQ(xml.GetAttrib("id"), "1");
  ASSERT_TRUE(xml.FindElem("/a/b/c"));
  EXPECT_EQ(xml.GetTagName(), "c");
  EXPECT_TRUE(xml.OutOfElem());
  EXPECT_EQ(xml.GetTagName(), "b");
  xml.ResetPositions();
  ASSERT_TRUE(xml.FindElem("a/b/c"));
  EXPECT_EQ(xml.GetTagName(), "c");
  xml.ResetPositions();
  // Without a current element the search covers the top level only, where the root a is the single
  // candidate.
  EXPECT_FALSE(xml.FindElem("b"));
  EXPECT_FALSE(xml.FindElem("/x"));
  // A prefix is no match; the name must end where the path component ends.
  xml.ResetPositions();
  EXPECT_FALSE(xml.FindChildElem("ite"));
  EXPECT_FALSE(xml.FindChildElem("items"));
  // FindChildElem without a current element first finds the root.
  ASSERT_TRUE(xml.FindChildElem("item"));
  EXPECT_EQ(xml.GetTagName(), "a");
  EXPECT_EQ(xml.GetChildAttrib("id"), "3");
  EXPECT_EQ(xml.FindGetData("/a/x"), "");
}

TEST(XmlNavigate, IntoOutOfAndSavedPositions) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<r><a><b/></a><c/></r>"));
  EXPECT_FALSE(xml.IntoElem());
  EXPECT_FALSE(xml.OutOfElem());
  EXPECT_FALSE(xml.SavePos(nullptr));
  ASSERT_TRUE(xml.FindElem());
  ASSERT_TRUE(xml.FindChildElem("a"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindChildElem("b"));
  ASSERT_TRUE(xml.SavePos("x"));
  ASSERT_TRUE(xml.OutOfElem());
  // The root is the top, so a second step out is refused and the position stays on r.
  EXPECT_FALSE(xml.OutOfElem());
  EXPECT_EQ(xml.GetTagName(), "r");
  // Stepping out turns the element just left into the current child, so a search for further
  // children continues behind it.
  EXPECT_EQ(xml.GetChildTagName(), "a");
  ASSERT_TRUE(xml.FindChildElem("c"));
  EXPECT_FALSE(xml.RestorePos("never"));
  EXPECT_EQ(xml.GetChildTagName(), "c");
  ASSERT_TRUE(xml.RestorePos("x"));
  EXPECT_EQ(xml.GetTagName(), "a");
  EXPECT_EQ(xml.GetChildTagName(), "b");
  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_EQ(xml.GetTagName(), "r");
  // A parse forgets every saved position.
  ASSERT_TRUE(xml.SetDoc("<r/>"));
  EXPECT_FALSE(xml.RestorePos("x"));
}

TEST(XmlNavigate, FindNodeEveryType) {
  CMarkupSTL xml;
  ASSERT_TRUE(
      xml.SetDoc("<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ELEMENT r ANY>]>\r\n"
                 "<r>text &lt;1&gt;<!--note--><![CDATA[raw & <x>]]><?pi a=\"1\"?>"
                 "<e/>\r\n</r>"));
  struct Expect {
    int nType;
    const char* szName;
    const char* szData;
  };
  // Instruction data starts with the target name, and a document type returns its whole markup.
  // The element's data is empty because it has a child element.
  const Expect kTopLevel[] = {
      {CMarkupSTL::MNT_PROCESSING_INSTRUCTION, "xml", "xml version=\"1.0\""},
      {CMarkupSTL::MNT_WHITESPACE, "#text", "\r\n"},
      {CMarkupSTL::MNT_DOCUMENT_TYPE, "r", "<!DOCTYPE r [<!ELEMENT r ANY>]>"},
      {CMarkupSTL::MNT_WHITESPACE, "#text", "\r\n"},
      {CMarkupSTL::MNT_ELEMENT, "r", ""},
  };
  for (const Expect& e : kTopLevel) {
    EXPECT_EQ(xml.FindNode(), e.nType);
    EXPECT_EQ(xml.GetTagName(), e.szName);
    EXPECT_EQ(xml.GetData(), e.szData);
  }
  EXPECT_EQ(xml.FindNode(), 0);  // nothing after the root
  // The failed search just above left r current, otherwise there would be nothing to enter.
  ASSERT_TRUE(xml.IntoElem());
  const Expect kInside[] = {
      {CMarkupSTL::MNT_TEXT, "#text", "text <1>"},
      {CMarkupSTL::MNT_COMMENT, "#comment", "note"},
      {CMarkupSTL::MNT_CDATA_SECTION, "#cdata-section", "raw & <x>"},
      {CMarkupSTL::MNT_PROCESSING_INSTRUCTION, "pi", "pi a=\"1\""},
      {CMarkupSTL::MNT_ELEMENT, "e", ""},
      {CMarkupSTL::MNT_WHITESPACE, "#text", "\r\n"},
  };
  for (const Expect& e : kInside) {
    EXPECT_EQ(xml.FindNode(), e.nType);
    EXPECT_EQ(xml.GetTagName(), e.szName);
    EXPECT_EQ(xml.GetData(), e.szData);
    if (e.nType == CMarkupSTL::MNT_PROCESSING_INSTRUCTION) {
      EXPECT_EQ(xml.GetAttrib("a"), "1");
      EXPECT_EQ(xml.GetAttribName(0), "a");
    }
  }
  EXPECT_EQ(xml.FindNode(), 0);
  // Asking for some types skips the others, elements included.
  xml.ResetPositions();
  ASSERT_TRUE(xml.FindElem());
  ASSERT_TRUE(xml.IntoElem());
  // The two types are combined as bits, and the search stops at whichever comes first: the
  // comment, past the leading text.
  EXPECT_EQ(xml.FindNode(CMarkupSTL::MNT_COMMENT | CMarkupSTL::MNT_WHITESPACE),
            CMarkupSTL::MNT_COMMENT);
  EXPECT_EQ(xml.FindNode(CMarkupSTL::MNT_WHITESPACE), CMarkupSTL::MNT_WHITESPACE);
  EXPECT_EQ(xml.GetTagName(), "#text");
  EXPECT_FALSE(xml.GetOffsets(nullptr, nullptr));  // a node is current, not an element
}

TEST(XmlNavigate, FindNodeInEmptyParentFindsNothing) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<a><b/>tail</a>"));
  ASSERT_TRUE(xml.FindElem());
  ASSERT_TRUE(xml.FindChildElem());
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.IntoElem());
  // The second IntoElem makes the empty b the parent. The search must end there and not run on
  // into "tail", which belongs to a and is found only after stepping out.
  EXPECT_EQ(xml.FindNode(), 0);
  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_EQ(xml.FindNode(), CMarkupSTL::MNT_TEXT);
  EXPECT_EQ(xml.GetData(), "tail");
}

TEST(XmlRead, SubDocCarriesItsLineBreak) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<r>\r\n<a x='1'><b/></a>\r\n  <c/> \r\n</r>"));
  ASSERT_TRUE(xml.FindChildElem("a"));
  // The blanks up to the next tag belong to the fragment, so the indentation of c comes along with
  // a.
  EXPECT_EQ(xml.GetChildSubDoc(), "<a x='1'><b/></a>\r\n  ");
  ASSERT_TRUE(xml.FindChildElem("c"));
  EXPECT_EQ(xml.GetChildSubDoc(), "<c/> \r\n");
  EXPECT_EQ(xml.GetSubDoc(), xml.GetDoc());
  CMarkupSTL empty;
  EXPECT_EQ(empty.GetSubDoc(), "");
}

TEST(XmlDocument, CopyAndAssign) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<r><a>1</a><b>2</b></r>"));
  ASSERT_TRUE(xml.FindChildElem("b"));
  ASSERT_TRUE(xml.SavePos("p"));
  // A copy takes over the text and the current position but not the saved positions. The later
  // parse of xml must not reach into other, so the two may not share their text or records.
  CMarkupSTL copy(xml);
  EXPECT_EQ(copy.GetChildData(), "2");
  EXPECT_FALSE(copy.RestorePos("p"));
  CMarkupSTL other;
  other = xml;
  ASSERT_TRUE(xml.SetDoc("<z/>"));
  EXPECT_EQ(other.GetChildData(), "2");
  other.ResetPositions();
  EXPECT_EQ(other.FindGetData("/r/a"), "1");
}

}  // namespace
