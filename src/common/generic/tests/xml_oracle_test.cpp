// Random edits on a large document: after every edit, the records kept up to date by shifting
// offsets must equal the records of a fresh parse of the text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "generic/markup_stl.h"

namespace {

using Rng = std::mt19937;

// Drives an XML document through seeded random moves and edits, with a fresh parse of the
// resulting text as the reference. A generator writes a large document within a budget; each step
// then moves the current position, applies one edit, reads there and walks both record trees in
// parallel. One random generator is passed by reference through the helpers, so adding or
// reordering a draw changes what a seed produces from there on. A second test appends elements in
// bulk and compares once at the end.
int Pick(Rng& rng, int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

// The sizes of this table and the next, 6 and 10, are repeated in the Pick calls, so they must
// change together. No name here is "root", which lets Edit recognise the document's own root by
// its tag.
const char* const kNames[] = {"a", "b", "item", "x-y", "n1", "data"};
// Several texts hold characters that need escaping or that would end a comment, a CDATA section or
// a processing instruction.
const char* const kTexts[] = {
    "",      "t",     "1 < 2 & 3", "quote \" and ' apostrophe", "  ", "line\r\nbreak", "]]> end",
    "?> pi", "--> c", "&amp;"};

// The budget is shared by the whole recursion and only steers the size: a self-closed child costs
// two, one in its parent and one in itself, while a top-level element with content costs nothing
// itself. Past depth 5 every element closes itself, which bounds the recursion.
void AppendElement(Rng& rng, std::string& out, int nDepth, int& nBudget) {
  const char* szName = kNames[Pick(rng, 6)];
  out += "<";
  out += szName;
  for (int i = Pick(rng, 3); i > 0; --i) out += Pick(rng, 2) ? " k=\"v\"" : " q='w x'";
  if (nDepth > 5 || nBudget <= 0 || Pick(rng, 3) == 0) {
    out += Pick(rng, 2) ? "/>" : " />";
    --nBudget;
  } else {
    out += ">";
    for (int i = Pick(rng, 5); i > 0 && nBudget > 0; --i) {
      switch (Pick(rng, 7)) {
        case 0:
          out += "text &lt; more";
          break;
        case 1:
          out += "\r\n  ";
          break;
        case 2:
          out += "<!-- note -->";
          break;
        case 3:
          out += "<![CDATA[raw <x> ]]>";
          break;
        case 4:
          out += "<?pi a=\"1\"?>";
          break;
        default:
          --nBudget;
          AppendElement(rng, out, nDepth + 1, nBudget);
      }
    }
    out += "</";
    out += szName;
    out += ">";
  }
  if (Pick(rng, 2)) out += "\r\n";
}

std::string RandomDocument(Rng& rng, int nElements) {
  std::string out = "<?xml version=\"1.0\"?>\r\n<!-- head -->\r\n<root>\r\n";
  int nBudget = nElements;
  while (nBudget > 0) AppendElement(rng, out, 1, nBudget);
  return out + "</root>\r\n";
}

// Compares the element trees of two documents record by record in document order.
::testing::AssertionResult SameTree(const CMarkupSTL& edited, const CMarkupSTL& fresh) {
  if (edited.IsWellFormed() != fresh.IsWellFormed())
    return ::testing::AssertionFailure() << "well-formed differs: " << fresh.GetStatusText();
  if (!fresh.IsWellFormed()) return ::testing::AssertionSuccess();
  // Record 0 stands above the root, and index 0 means no element. Indices are kept in pairs
  // because the same element may have different record numbers in the two documents.
  std::vector<std::pair<int, int>> stack = {
      {edited.GetElemPos(0).iElemChild, fresh.GetElemPos(0).iElemChild}};
  int nCount = 0;
  while (!stack.empty()) {
    const auto [iEdited, iFresh] = stack.back();
    stack.pop_back();
    if ((iEdited == 0) != (iFresh == 0))
      return ::testing::AssertionFailure() << "shape differs after " << nCount << " elements";
    if (!iEdited) continue;
    ++nCount;
    const CMarkupSTL::ElemPos& e = edited.GetElemPos(iEdited);
    const CMarkupSTL::ElemPos& f = fresh.GetElemPos(iFresh);
    if (e.nStartL != f.nStartL || e.nStartR != f.nStartR || e.nEndL != f.nEndL ||
        e.nEndR != f.nEndR)
      return ::testing::AssertionFailure()
             << "element " << nCount << " at " << f.nStartL << ": edited " << e.nStartL << ","
             << e.nStartR << "," << e.nEndL << "," << e.nEndR << " fresh " << f.nStartL << ","
             << f.nStartR << "," << f.nEndL << "," << f.nEndR;
    if (e.iElemChild && edited.GetElemPos(e.iElemChild).iElemParent != iEdited)
      return ::testing::AssertionFailure() << "parent link broken at " << f.nStartL;
    // The sibling goes in first so that the child comes out first: <r><a><b/></a><c/></r> is
    // visited as r, a, b, c, which makes nCount the element's place in document order.
    stack.push_back({e.iElemNext, f.iElemNext});
    stack.push_back({e.iElemChild, f.iElemChild});
  }
  return ::testing::AssertionSuccess();
}

void Navigate(Rng& rng, CMarkupSTL& xml) {
  // Counting down to 0 inclusive gives one to six moves. Their results are ignored, since an edit
  // may start from any position.
  for (int i = Pick(rng, 6); i >= 0; --i) {
    switch (Pick(rng, 10)) {
      case 0:
        xml.ResetPositions();
        break;
      case 1:
        xml.FindElem(Pick(rng, 2) ? nullptr : kNames[Pick(rng, 6)]);
        break;
      case 2:
        xml.FindChildElem(Pick(rng, 2) ? nullptr : kNames[Pick(rng, 6)]);
        break;
      case 3:
      case 4:
        xml.IntoElem();
        break;
      case 9:
        xml.FindChildElem();
        xml.IntoElem();
        break;
      case 5:
        xml.OutOfElem();
        break;
      case 6:
        // Two times in three the mask is 0, which accepts any node; otherwise a single bit from 1
        // to 64 is asked for.
        xml.FindNode(Pick(rng, 3) ? 0 : 1 << Pick(rng, 7));
        break;
      case 7:
        xml.SavePos(kNames[Pick(rng, 2)]);
        break;
      default:
        xml.RestorePos(kNames[Pick(rng, 2)]);
    }
  }
}

// The results of the edits are ignored, because a refused edit must also leave records that match
// the text; what only names the edit in a failure message.
void Edit(Rng& rng, CMarkupSTL& xml, std::string& what) {
  const char* szName = kNames[Pick(rng, 6)];
  const char* szText = kTexts[Pick(rng, 10)];
  const bool bCdata = Pick(rng, 2);
  const int nType = 1 << Pick(rng, 7);
  // Values 16 and 17 both reach the default, so FindSetData is drawn twice as often as any other
  // edit.
  switch (Pick(rng, 18)) {
    case 0:
      what = "AddElem";
      xml.AddElem(szName, szText);
      break;
    case 1:
      what = "InsertElem";
      xml.InsertElem(szName, szText);
      break;
    case 2:
      what = "AddChildElem";
      xml.AddChildElem(szName, szText);
      break;
    case 3:
      what = "InsertChildElem";
      xml.InsertChildElem(szName, szText);
      break;
    case 4: {
      what = "SubDoc";
      // Besides sound fragments there are two elements side by side, an unclosed element and text
      // without any element.
      const char* kFragments[] = {"<f a='1'><g/>t</f>\r\n", "<!-- lead --><f/><h/>",
                                  "<f>\r\n<g><h/></g></f>", "<f>broken", "text only"};
      const char* szFrag = kFragments[Pick(rng, 5)];
      switch (Pick(rng, 4)) {
        case 0:
          xml.AddSubDoc(szFrag);
          break;
        case 1:
          xml.InsertSubDoc(szFrag);
          break;
        case 2:
          xml.AddChildSubDoc(szFrag);
          break;
        default:
          xml.InsertChildSubDoc(szFrag);
      }
      break;
    }
    case 5:
      what = "AddNode";
      xml.AddNode(nType, nType == 1 ? szName : nType == 64 ? "<!DOCTYPE d>" : szText);
      break;
    case 6:
      what = "InsertNode";
      xml.InsertNode(nType, nType == 1 ? szName : nType == 64 ? "<!DOCTYPE d>" : szText);
      break;
    case 7:
      // The root goes rarely, so that the document stays large.
      what = "RemoveElem";
      if (xml.GetTagName() != "root" || Pick(rng, 50) == 0) xml.RemoveElem();
      break;
    case 8:
      what = "RemoveChildElem";
      xml.RemoveChildElem();
      break;
    case 9:
      what = "RemoveNode";
      if (xml.GetTagName() != "root" || Pick(rng, 50) == 0) xml.RemoveNode();
      break;
    case 10:
      what = "SetData";
      xml.SetData(szText, bCdata);
      break;
    case 11:
      what = "SetChildData";
      xml.SetChildData(szText, bCdata);
      break;
    case 12:
      what = "SetAttrib";
      xml.SetAttrib(Pick(rng, 2) ? "k" : szName, szText);
      break;
    case 13:
      what = "SetChildAttrib";
      xml.SetChildAttrib(Pick(rng, 2) ? "q" : szName, Pick(rng, 1000));
      break;
    case 14:
      what = "RemoveAttrib";
      xml.RemoveAttrib(Pick(rng, 2) ? "k" : "q");
      break;
    case 15:
      what = "RemoveChildAttrib";
      xml.RemoveChildAttrib(Pick(rng, 2) ? "k" : "q");
      break;
    default:
      what = "FindSetData";
      xml.FindSetData(szName, szText, bCdata);
  }
}

class XmlOracle : public ::testing::TestWithParam<unsigned> {};

// A seed repeats a run only with the same standard library, since C++ does not fix the numbers
// that uniform_int_distribution returns.
TEST_P(XmlOracle, RandomEditsMatchFreshParse) {
  Rng rng(GetParam());
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc(RandomDocument(rng, 3000).c_str())) << xml.GetStatusText();
  int nChanged = 0;
  for (int nStep = 0; nStep < 1000; ++nStep) {
    // An edit such as removing the root can leave text that is not well-formed; a new document
    // then lets the remaining steps go on.
    if (!xml.IsWellFormed()) {
      ASSERT_TRUE(xml.SetDoc(RandomDocument(rng, 3000).c_str()));
    }
    Navigate(rng, xml);
    std::string what;
    const std::string strBefore = xml.GetDoc();
    Edit(rng, xml, what);
    if (xml.GetDoc() != strBefore) ++nChanged;
    // Reading the current positions must stay within the text.
    (void)xml.GetTagName();
    (void)xml.GetData();
    (void)xml.GetChildData();
    (void)xml.GetAttribName(0);
    CMarkupSTL fresh;
    // The result is not tested here, because SameTree compares the well-formed state of both
    // documents.
    fresh.SetDoc(xml.GetDoc().c_str());
    ASSERT_TRUE(SameTree(xml, fresh)) << "step " << nStep << " " << what << "\nbefore:\n"
                                      << strBefore.substr(0, 2000) << "\nafter:\n"
                                      << xml.GetDoc().substr(0, 2000);
  }
  // Most steps must really have edited, or the comparison proves little.
  EXPECT_GT(nChanged, 250);
}

INSTANTIATE_TEST_SUITE_P(Seeds, XmlOracle, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

TEST(XmlOracleBuild, AppendingManyElementsKeepsRecordsExact) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.AddElem("root"));
  ASSERT_TRUE(xml.IntoElem());
  // Every third item gets an attribute and every seventh a child, so item 21 gets both and item 1
  // neither. The result has 22,859 elements: the root, 20,000 items and 2,858 children.
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(xml.AddElem("item", "v"));
    if (i % 3 == 0) {
      ASSERT_TRUE(xml.SetAttrib("n", i));
    }
    if (i % 7 == 0) {
      ASSERT_TRUE(xml.AddChildElem("sub"));
    }
  }
  CMarkupSTL fresh;
  ASSERT_TRUE(fresh.SetDoc(xml.GetDoc().c_str()));
  EXPECT_TRUE(SameTree(xml, fresh));
  // Equal free positions mean that building the document took up as many records as parsing it
  // does.
  EXPECT_EQ(fresh.GetFreePos(), xml.GetFreePos());
}

}  // namespace
