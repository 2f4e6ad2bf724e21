// The XML document class: editing and saving. Every edit replaces one range of the text and then
// shifts the offsets of the records that follow it, so the index stays exact without parsing.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "generic/markup_stl.h"
#include "generic/markup_stl_chars.h"
#include "platform/safe_files.h"

using namespace markup_stl_chars;

namespace {

// Upper bound on the int indexes that link records to each other. x_RoomFor and x_AddSubDoc stop
// short of it, so m_iPosFree can be raised without overflowing.
constexpr int kMaxRecords = 0x7FFF0000;
// Bit flags for the nFlags argument of x_LocateNew; kKeepBlanks stops it from moving the insertion
// point past blanks.
constexpr int kInsertBefore = 0x1;
constexpr int kKeepBlanks = 0x2;

// These are the types to which x_CreateNode appends "\r\n" when asked for a line break. x_AddNode
// relies on the two agreeing: it takes 2 off the node's length for exactly these types, so a type
// added in one place must be added in the other.
bool NeedsLineBreak(int nType) {
  return nType == CMarkupSTL::MNT_PROCESSING_INSTRUCTION || nType == CMarkupSTL::MNT_COMMENT ||
         nType == CMarkupSTL::MNT_DOCUMENT_TYPE;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text and offsets

bool CMarkupSTL::x_RoomFor(std::size_t nInsert, std::size_t nRemove) const {
  // Offsets are ints, so the length has to be checked before an edit and not after. nRemove must
  // not exceed the current length, or the unsigned subtraction wraps. The second test leaves room
  // for one more record; x_AddSubDoc, which takes several, adds its own check.
  return m_strDoc.size() - nRemove + nInsert <= static_cast<std::size_t>(kMaxDocLength) &&
         m_iPosFree < kMaxRecords - 1;
}

// Replaces nReplace characters at nLeft in the text alone. The element records are untouched, so
// each caller has to shift them by strInsert.size() - nReplace afterwards, and has to have asked
// x_RoomFor beforehand.
void CMarkupSTL::x_DocChange(int nLeft, int nReplace, const std::string& strInsert) {
  const std::size_t nNewLength =
      m_strDoc.size() - static_cast<std::size_t>(nReplace) + strInsert.size();
  // Grow by half at least, so that building a document by appending stays linear.
  if (nNewLength > m_strDoc.capacity()) {
    std::size_t nCapacity = m_strDoc.capacity() + m_strDoc.capacity() / 2;
    if (nCapacity < nNewLength) nCapacity = nNewLength;
    if (nCapacity < 200) nCapacity = 200;
    m_strDoc.reserve(nCapacity);
  }
  // A node that contains the change keeps its offset, as its start does not move; its new length
  // is up to the caller. An insertion exactly at the node's offset counts as lying before it and
  // pushes it along.
  m_strDoc.replace(static_cast<std::size_t>(nLeft), static_cast<std::size_t>(nReplace), strInsert);
  x_ForgetAttribs();
  // The current node keeps pointing at itself when the change lies before it.
  if (m_nNodeLength && m_nNodeOffset >= nLeft + nReplace)
    m_nNodeOffset += static_cast<int>(strInsert.size()) - nReplace;
}

// Moves every offset of the descendants of iPos.
void CMarkupSTL::x_ShiftDescendants(int iPos, int nShift) {
  // Walks the subtree in document order without recursion, so deep nesting costs no stack: down to
  // the first child, else on to the next sibling, else up until an ancestor has one. Climbing back
  // to iPos ends the walk, which keeps the siblings of iPos out of it. It works for record 0 too,
  // the parent of the top level.
  int i = m_aPos[iPos].iElemChild;
  while (i) {
    ElemPos& elem = m_aPos[i];
    elem.Shift(nShift);
    if (elem.iElemChild) {
      i = elem.iElemChild;
      continue;
    }
    while (i != iPos && !m_aPos[i].iElemNext) i = m_aPos[i].iElemParent;
    if (i == iPos) break;
    i = m_aPos[i].iElemNext;
  }
}

// Moves what follows the element at iPos in document order: its descendants (unless
// bAfterPos), its following siblings with theirs, and for each ancestor its end tag and its own
// following siblings. The element itself is left to the caller.
void CMarkupSTL::x_Adjust(int iPos, int nShift, bool bAfterPos) {
  if (!nShift) return;
  if (!bAfterPos) x_ShiftDescendants(iPos, nShift);
  int i = iPos;
  // Each round handles one level and then climbs. In <a><b/><c/></a> a change of +3 inside b moves
  // all of c but just the end tag of a, because the start tag of a lies before the change. The
  // climb ends at record 0, whose own offsets are not adjusted.
  while (i) {
    for (int iNext = m_aPos[i].iElemNext; iNext; iNext = m_aPos[iNext].iElemNext) {
      m_aPos[iNext].Shift(nShift);
      x_ShiftDescendants(iNext, nShift);
    }
    i = m_aPos[i].iElemParent;
    if (i) {
      m_aPos[i].nEndL += nShift;
      m_aPos[i].nEndR += nShift;
    }
  }
}

// The same after a change to a non-element node that follows iPos (0: no element precedes it).
void CMarkupSTL::x_AdjustForNode(int iPosParent, int iPos, int nShift) {
  if (!nShift) return;
  if (iPos) {
    x_Adjust(iPos, nShift, true);
    return;
  }
  // With no element before the change, all the children of the parent follow it. x_Adjust leaves
  // out the element it is given, so the first child is shifted here and its descendants and
  // followers there.
  const int iFirst = m_aPos[iPosParent].iElemChild;
  if (iFirst) {
    m_aPos[iFirst].Shift(nShift);
    x_Adjust(iFirst, nShift, false);
  } else if (iPosParent) {
    // A parent without child elements still has an end tag behind the changed node. At document
    // level (iPosParent 0) with no element there is nothing to shift.
    m_aPos[iPosParent].nEndL += nShift;
    m_aPos[iPosParent].nEndR += nShift;
    x_Adjust(iPosParent, nShift, true);
  }
}

// Siblings are linked forwards only, so the one before is found by walking from the parent's first
// child. Answers 0 when iPos is the first; the cost grows with the number of siblings before it.
int CMarkupSTL::x_PrevSibling(int iPos) const {
  int i = m_aPos[m_aPos[iPos].iElemParent].iElemChild;
  int iPrev = 0;
  while (i && i != iPos) {
    iPrev = i;
    i = m_aPos[i].iElemNext;
  }
  return iPrev;
}

// Answers 0 when there are no children, which x_LinkElem then reads as "make it the first child".
int CMarkupSTL::x_LastChild(int iPosParent) const {
  int i = m_aPos[iPosParent].iElemChild;
  while (i && m_aPos[i].iElemNext) i = m_aPos[i].iElemNext;
  return i;
}

// Finds where new markup goes and which element will precede it (left in iPosRel). bAtNode:
// the placement is relative to the current non-element node.
void CMarkupSTL::x_LocateNew(int iPosParent, int& iPosRel, int& nOffset, int nFlags,
                             bool bAtNode) const {
  const bool bInsert = nFlags & kInsertBefore;
  const int nLen = static_cast<int>(m_strDoc.size());
  // Record 0 stands for the document and has no tags, so it is excluded before its offsets are
  // looked at.
  const bool bEmptyParent = iPosParent && m_aPos[iPosParent].IsEmptyElement();
  // The reference is, in this order, the current node, the element iPosRel, or the parent's
  // content as a whole. In <a><b/></a> b occupies 3 to 6, so placing after b gives 7, the '<' of
  // </a>, and placing before it gives 3. For an empty parent there is no content position yet;
  // x_OpenEmptyParent makes one.
  int nStart;
  if (bAtNode)
    nStart = bInsert ? m_nNodeOffset : m_nNodeOffset + m_nNodeLength;
  else if (iPosRel)
    nStart = bInsert ? m_aPos[iPosRel].nStartL : m_aPos[iPosRel].nEndR + 1;
  else if (bEmptyParent)
    nStart = m_aPos[iPosParent].nStartR;
  else if (iPosParent)
    nStart = bInsert ? m_aPos[iPosParent].nStartR + 1 : m_aPos[iPosParent].nEndL;
  else
    nStart = bInsert ? 0 : nLen;
  // Moves past the blanks so that new markup lands directly before the next tag and the existing
  // line break stays with what precedes it.
  if (!(nFlags & kKeepBlanks) && !bEmptyParent) {
    int n = nStart;
    while (n < nLen && IsBlank(m_strDoc[n])) ++n;
    // Blanks followed by other characters are the beginning of a text, which must not be split, so
    // the offset then stays where it was.
    if (n == nLen || m_strDoc[n] == '<') nStart = n;
  }
  // From here iPosRel changes its meaning, from the element the caller named to the one that will
  // precede the new markup, with 0 for none. A non-element node has the same preceding element on
  // both of its sides, so m_iPos serves for either direction.
  nOffset = nStart;
  if (bAtNode)
    iPosRel = m_iPos;
  else if (iPosRel)
    iPosRel = bInsert ? x_PrevSibling(iPosRel) : iPosRel;
  else
    iPosRel = bInsert ? 0 : x_LastChild(iPosParent);
}

// Puts iPos into the sibling list after iPosBefore, or first when that is 0. The offsets are not
// touched. The child link is cleared, so a caller that brings a whole subtree has to put it back,
// as x_AddSubDoc does.
void CMarkupSTL::x_LinkElem(int iPosParent, int iPosBefore, int iPos) {
  ElemPos& elem = m_aPos[iPos];
  elem.iElemParent = iPosParent;
  elem.iElemChild = 0;
  if (iPosBefore) {
    elem.iElemNext = m_aPos[iPosBefore].iElemNext;
    m_aPos[iPosBefore].iElemNext = iPos;
  } else {
    elem.iElemNext = m_aPos[iPosParent].iElemChild;
    m_aPos[iPosParent].iElemChild = iPos;
  }
}

// Marks an unlinked element and its descendants as gone, so that saved positions naming them
// are recognised.
void CMarkupSTL::x_MarkRemoved(int iPos) {
  // The list grows while it is being read, so it is walked by index: push_back may move the
  // storage and would break an iterator. The siblings of iPos itself are not collected, just its
  // children and theirs.
  std::vector<int> aRemoved;
  aRemoved.push_back(iPos);
  for (std::size_t i = 0; i < aRemoved.size(); ++i)
    for (int iChild = m_aPos[aRemoved[i]].iElemChild; iChild; iChild = m_aPos[iChild].iElemNext)
      aRemoved.push_back(iChild);
  // Child and next links keep their values; the parent link of -1 is the mark. Callers that still
  // need the parent have to read it before this runs.
  for (const int i : aRemoved) m_aPos[i].iElemParent = -1;
}

// Opens the empty element iPosParent (`<p/>`) around strContent: its '/' becomes '>', the
// content, "</" and its name. Answers the offset of the content.
int CMarkupSTL::x_OpenEmptyParent(int iPosParent, const std::string& strContent) {
  // The name is copied out of the text first, while the offsets still match it.
  const std::string strName = x_GetTagName(iPosParent);
  ElemPos& elem = m_aPos[iPosParent];
  const int nSlash = elem.nStartR - 1;
  // A tag that ends "//>" would still end "/>": a blank keeps the element open.
  const std::string strClose = m_strDoc[nSlash - 1] == '/' ? " >" : ">";
  // The old '>' is not replaced: it now closes the end tag, which is why "</" and the name go in
  // without one.
  const std::string strInsert = strClose + strContent + "</" + strName;
  x_DocChange(nSlash, 1, strInsert);
  // For <p/> at 0 with content "x", the '/' at 2 is replaced by ">x</p", a shift of 4. The result
  // <p>x</p> has nStartR 2, nEndL 4 and nEndR 3 + 4 = 7, and the content starts at 3.
  const int nShift = static_cast<int>(strInsert.size()) - 1;
  const int nContent = nSlash + static_cast<int>(strClose.size());
  elem.nStartR = nContent - 1;
  elem.nEndL = nContent + static_cast<int>(strContent.size());
  elem.nEndR += nShift;
  // An empty element has no descendants, so what follows it and the end tags of its ancestors are
  // all that move. A record for the new content must not be linked yet, or its offsets could be
  // shifted twice.
  x_Adjust(iPosParent, nShift, true);
  return nContent;
}

// ---------------------------------------------------------------------------------------------
// New markup

std::string CMarkupSTL::x_TextToDoc(const char* szText, bool bAttrib) {
  std::string strDoc;
  if (!szText) return strDoc;
  const std::size_t nLen = std::strlen(szText);
  // A tenth extra is an estimate for the escapes; the string grows further if there are more.
  strDoc.reserve(nLen + nLen / 10);
  for (const char* p = szText; *p; ++p) {
    switch (*p) {
      case '<':
        strDoc += "&lt;";
        break;
      case '&':
        strDoc += "&amp;";
        break;
      case '>':
        strDoc += "&gt;";
        break;
      // Quotes matter only inside attribute values. There both kinds are escaped, so the value
      // fits whichever quote encloses it.
      case '\'':
        if (bAttrib)
          strDoc += "&apos;";
        else
          strDoc += *p;
        break;
      case '"':
        if (bAttrib)
          strDoc += "&quot;";
        else
          strDoc += *p;
        break;
      default:
        strDoc += *p;
    }
  }
  return strDoc;
}

// Element and attribute names become tokens of a tag: anything that would end the token or the
// tag early is refused.
bool CMarkupSTL::x_IsValidName(const char* szName) {
  if (!szName || !*szName) return false;
  for (const char* p = szName; *p; ++p) {
    const char c = *p;
    // A leading '?' or '!' would turn the tag into an instruction or a declaration, and '&' would
    // begin a reference. The test covers every position of the name, not just the first.
    if (IsBlank(c) || c == '<' || c == '>' || c == '/' || c == '=' || c == '"' || c == '\'' ||
        c == '&' || c == '?' || c == '!')
      return false;
  }
  return true;
}

// The text of a new node. Refused (false) when the text would end the node early, or when a
// declaration is not exactly one declaration.
bool CMarkupSTL::x_CreateNode(std::string& strNode, int nType, const char* szText,
                              bool bLineBreak) {
  const std::string strText = szText ? szText : "";
  // Set when a node is added, not when its text is replaced: then the line break is already in the
  // document behind it.
  const char* szBreak = bLineBreak ? "\r\n" : "";
  switch (nType) {
    case MNT_ELEMENT:
      if (!x_IsValidName(szText)) return false;
      strNode = "<" + strText + "/>";
      return true;
    case MNT_TEXT:
    case MNT_WHITESPACE:
      // Text needs no refusal, since its special characters are escaped. Null or empty text gives
      // an empty node, which x_AddNode refuses and x_SetData uses to delete the node.
      strNode = x_TextToDoc(szText);
      return true;
    case MNT_CDATA_SECTION:
      // There is no way to escape the terminator inside a section. x_SetData avoids this case for
      // elements by writing escaped text instead.
      if (strText.find("]]>") != std::string::npos) return false;
      strNode = "<![CDATA[" + strText + "]]>";
      return true;
    case MNT_PROCESSING_INSTRUCTION:
      if (strText.find("?>") != std::string::npos) return false;
      strNode = "<?" + strText + "?>" + szBreak;
      return true;
    case MNT_COMMENT:
      if (strText.find("-->") != std::string::npos) return false;
      strNode = "<!--" + strText + "-->" + szBreak;
      return true;
    case MNT_DOCUMENT_TYPE: {
      // The caller supplies the whole declaration, "<!" included. The parser has to recognise it
      // as a document type that ends exactly at the end of the text, so a second piece of markup
      // after it is refused.
      int nNext = 0;
      const int nLen = static_cast<int>(strText.size());
      if (strText.size() < 3 || strText[0] != '<' || strText[1] != '!' ||
          ParseNode(strText.data(), nLen, 0, &nNext) != MNT_DOCUMENT_TYPE || nNext != nLen)
        return false;
      strNode = strText + szBreak;
      return true;
    }
    default:
      // Other types give an empty string and succeed; x_AddNode turns that into a failure by
      // testing for empty.
      strNode.clear();
      return true;
  }
}

// An element's text goes in at nOffset, unless the parent has no content yet: an empty
// element is opened around it, and one written as a start and end tag with nothing between gets
// it on a line of its own. Returns where the element starts; bAdjusted tells whether the
// positions after it have already been shifted.
int CMarkupSTL::x_InsertElemText(int iPosParent, const std::string& strText, int& nOffset,
                                 bool& bAdjusted) {
  if (iPosParent && m_aPos[iPosParent].IsEmptyElement()) {
    bAdjusted = true;
    // The 2 steps over the "\r\n" put in front, so the answer is the '<' of the new element.
    return x_OpenEmptyParent(iPosParent, "\r\n" + strText) + 2;
  }
  // In <a></a> nStartR is 2 and nEndL is 3: nothing lies between. The offset is set to just after
  // the start tag, and the start returned is 2 further on. Callers add that difference to their
  // shift, because the line break was inserted too.
  if (iPosParent && m_aPos[iPosParent].nEndL == m_aPos[iPosParent].nStartR + 1) {
    nOffset = m_aPos[iPosParent].nStartR + 1;
    x_DocChange(nOffset, 0, "\r\n" + strText);
    return nOffset + 2;
  }
  x_DocChange(nOffset, 0, strText);
  return nOffset;
}

// A new element becomes the current child when it was added as one, else the current element.
void CMarkupSTL::x_SetAddedPos(int iPos, bool bAddChild) {
  if (bAddChild)
    m_iPosChild = iPos;
  else
    x_SetElemPos(iPos);
}

bool CMarkupSTL::x_AddElem(const char* szName, const char* szData, bool bInsert, bool bAddChild) {
  if (!x_IsValidName(szName)) return false;
  int iPosParent, iPosRel;
  bool bAtNode = false;
  if (bAddChild) {
    // Adding a child needs a current element to hold it. When there is no current child, iPosRel
    // is 0 and the new element goes to the end of the parent's content, or to its beginning with
    // bInsert.
    if (!m_iPos) return false;
    iPosParent = m_iPos;
    iPosRel = m_iPosChild;
  } else {
    iPosParent = m_iPosParent;
    iPosRel = m_iPos;
    bAtNode = m_nNodeLength != 0;
    // A document has one root element, so a second one at the top level is refused.
    if (!iPosParent && m_aPos[0].iElemChild) return false;
  }
  const std::string strName = szName;
  const std::string strData = x_TextToDoc(szData);
  std::string strElem;
  if (!strData.empty())
    strElem = "<" + strName + ">" + strData + "</" + strName + ">\r\n";
  else
    strElem = "<" + strName + "/>\r\n";
  if (!x_RoomFor(strElem.size() + strName.size() + 8, 0)) return false;

  int nOffset = 0;
  // Has to run before the text changes, as it works from the present offsets. iPosRel comes back
  // as the preceding element.
  x_LocateNew(iPosParent, iPosRel, nOffset, bInsert ? kInsertBefore : 0, bAtNode);
  const int iPos = x_GetFreePos();
  const int nElemLen = static_cast<int>(strElem.size());
  bool bAdjusted = false;
  const int nStart = x_InsertElemText(iPosParent, strElem, nOffset, bAdjusted);
  ElemPos& elem = m_aPos[iPos];
  const int nNameLen = static_cast<int>(strName.size());
  elem.nStartL = nStart;
  // For <b>hi</b> placed at 10, nStartR is 12, nEndL is 12 + 2 + 1 = 15 and nEndR is 15 + 1 + 2 =
  // 18.
  if (!strData.empty()) {
    elem.nStartR = nStart + nNameLen + 1;
    elem.nEndL = elem.nStartR + static_cast<int>(strData.size()) + 1;
    elem.nEndR = elem.nEndL + nNameLen + 2;
  } else {
    // For <b/> placed at 10, nStartR and nEndR are both 13 and nEndL is 12, the '/'. An end that
    // begins before the start tag is over is the form every empty element has in the index.
    elem.nStartR = nStart + nNameLen + 2;
    elem.nEndL = elem.nStartR - 1;
    elem.nEndR = elem.nStartR;
  }
  // Linking comes before the shift, because x_Adjust finds what follows through the new element's
  // sibling and parent links.
  x_LinkElem(iPosParent, iPosRel, iPos);
  // The shift counts the trailing "\r\n" as well as a leading one if x_InsertElemText added it.
  // The new element already has its final offsets and is left out. If an empty parent was opened,
  // x_OpenEmptyParent has done all of this and a second shift would spoil the index.
  if (!bAdjusted) x_Adjust(iPos, nElemLen + (nStart - nOffset), true);

  x_SetAddedPos(iPos, bAddChild);
  return true;
}

// The fragment is parsed on its own first, so its parse can never run into the enclosing
// document; its first element (with the blanks after it) is what is inserted.
bool CMarkupSTL::x_AddSubDoc(const char* szSubDoc, bool bInsert, bool bAddChild) {
  const int iPosParent = bAddChild ? m_iPos : m_iPosParent;
  // Without a parent element the fragment is refused, so unlike x_AddElem this cannot supply the
  // root of a document.
  if (!iPosParent || !szSubDoc) return false;
  int iPosRel = bAddChild ? m_iPosChild : m_iPos;
  const bool bAtNode = !bAddChild && m_nNodeLength != 0;

  CMarkupSTL sub;
  if (!sub.SetDoc(szSubDoc)) return false;
  const int iSubRoot = sub.m_aPos[0].iElemChild;
  const ElemPos& subRoot = sub.m_aPos[iSubRoot];
  const int nSubLen = static_cast<int>(sub.m_strDoc.size());
  int nFragEnd = subRoot.nEndR + 1;
  int n = nFragEnd;
  while (n < nSubLen && IsBlank(sub.m_strDoc[n])) ++n;
  // Blanks after the fragment's root are taken along if a tag or the end follows them; blanks that
  // begin a text are left behind.
  if (n == nSubLen || sub.m_strDoc[n] == '<') nFragEnd = n;
  const std::string strFrag =
      sub.m_strDoc.substr(static_cast<std::size_t>(subRoot.nStartL),
                          static_cast<std::size_t>(nFragEnd - subRoot.nStartL));
  // Record 0 of the fragment stands for its document and is not copied, hence one less than its
  // next free index.
  const int nRecords = sub.m_iPosFree - 1;
  if (!x_RoomFor(strFrag.size() + 16 + x_GetTagName(iPosParent).size(), 0) ||
      m_iPosFree > kMaxRecords - 1 - nRecords)
    return false;

  int nOffset = 0;
  x_LocateNew(iPosParent, iPosRel, nOffset, bInsert ? kInsertBefore : 0, bAtNode);
  while (m_aPos.nSize < m_iPosFree + nRecords) x_AllocPosArray(m_iPosFree + nRecords);
  // With m_iPosFree at 5 and three records in the fragment, iBase is 4: records 1 to 3 become 5 to
  // 7 and the next free one is 8.
  const int iBase = m_iPosFree - 1;
  m_iPosFree += nRecords;

  bool bAdjusted = false;
  const int nStart = x_InsertElemText(iPosParent, strFrag, nOffset, bAdjusted);
  // The fragment's offsets count from the start of its own text, which may begin with a prolog.
  // This difference carries them over to where the root now starts.
  const int nDelta = nStart - subRoot.nStartL;
  // Links move by iBase, but 0 means "none" and has to stay 0.
  auto remap = [iBase](int i) { return i ? iBase + i : 0; };
  for (int i = 1; i <= nRecords; ++i) {
    const ElemPos& from = sub.m_aPos[i];
    ElemPos& to = m_aPos[iBase + i];
    to.nStartL = from.nStartL + nDelta;
    to.nStartR = from.nStartR + nDelta;
    to.nEndL = from.nEndL + nDelta;
    to.nEndR = from.nEndR + nDelta;
    to.iElemParent = remap(from.iElemParent);
    to.iElemChild = remap(from.iElemChild);
    to.iElemNext = remap(from.iElemNext);
  }
  const int iPos = iBase + iSubRoot;
  // x_LinkElem clears the child link, so it is saved and restored around the call; otherwise the
  // subtree would be lost from the index.
  const int iChild = m_aPos[iPos].iElemChild;
  x_LinkElem(iPosParent, iPosRel, iPos);
  m_aPos[iPos].iElemChild = iChild;
  if (!bAdjusted) x_Adjust(iPos, static_cast<int>(strFrag.size()) + (nStart - nOffset), true);

  x_SetAddedPos(iPos, bAddChild);
  return true;
}

bool CMarkupSTL::x_AddNode(int nType, const char* szText, bool bInsert) {
  std::string strNode;
  // The type and text are checked before anything changes. An empty node is refused, since a node
  // length of 0 means that no node is current.
  if (!x_CreateNode(strNode, nType, szText, true) || strNode.empty()) return false;
  const int iPosParent = m_iPosParent;
  if (nType == MNT_ELEMENT && !iPosParent && m_aPos[0].iElemChild) return false;
  const std::string strName = iPosParent ? x_GetTagName(iPosParent) : std::string();
  if (!x_RoomFor(strNode.size() + strName.size() + 8, 0)) return false;
  const bool bBreak = NeedsLineBreak(nType);
  int nFlags = bInsert ? kInsertBefore : 0;
  // Text, CDATA and elements go in exactly at the position, as blanks around them may be content.
  // Types that get a line of their own may move past the blanks.
  if (!bBreak) nFlags |= kKeepBlanks;
  int iPosBefore = m_iPos;
  int nOffset = 0;
  x_LocateNew(iPosParent, iPosBefore, nOffset, nFlags, m_nNodeLength != 0);

  int nStart;
  bool bAdjusted = false;
  if (iPosParent && m_aPos[iPosParent].IsEmptyElement()) {
    const std::string strLead = bBreak ? "\r\n" : "";
    // The answer of x_OpenEmptyParent is the start of the content, so the line break in front is
    // added to reach the node itself.
    nStart = x_OpenEmptyParent(iPosParent, strLead + strNode) + static_cast<int>(strLead.size());
    bAdjusted = true;
  } else {
    x_DocChange(nOffset, 0, strNode);
    nStart = nOffset;
  }
  const int nShift = static_cast<int>(strNode.size());
  if (nType == MNT_ELEMENT) {
    const int iPos = x_GetFreePos();
    ElemPos& elem = m_aPos[iPos];
    elem.nStartL = nStart;
    // strNode is exactly "<name/>" here, without a line break, so its last character is the '>'.
    elem.nStartR = nStart + nShift - 1;
    elem.nEndL = elem.nStartR - 1;
    elem.nEndR = elem.nStartR;
    x_LinkElem(iPosParent, iPosBefore, iPos);
    if (!bAdjusted) x_Adjust(iPos, nShift, true);
    x_SetElemPos(iPos);
    return true;
  }
  if (!bAdjusted) x_AdjustForNode(iPosParent, iPosBefore, nShift);
  // A non-element node has no record. The position is kept as the element before it (0 for none)
  // plus the node's type, offset and length.
  m_iPos = iPosBefore;
  m_iPosChild = 0;
  m_nNodeType = nType;
  m_nNodeOffset = nStart;
  // The "\r\n" written after the node counts in the shift but is not part of the node, so
  // replacing or removing the node later leaves it in place.
  m_nNodeLength = nShift - (bBreak ? 2 : 0);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Data and attributes

bool CMarkupSTL::x_SetData(int iPos, const char* szData, bool bCDATA) {
  const char* szText = szData ? szData : "";
  // When a non-element node is current, m_iPos names the element before it, so this test has to
  // come first or the data would go to the wrong place.
  if (iPos == m_iPos && m_nNodeLength) {
    std::string strNode;
    if (!x_CreateNode(strNode, m_nNodeType, szText, false)) return false;
    if (!x_RoomFor(strNode.size(), static_cast<std::size_t>(m_nNodeLength))) return false;
    const int nShift = static_cast<int>(strNode.size()) - m_nNodeLength;
    x_DocChange(m_nNodeOffset, m_nNodeLength, strNode);
    x_AdjustForNode(m_iPosParent, m_iPos, nShift);
    m_nNodeLength = static_cast<int>(strNode.size());
    // Empty text has deleted the node. The position falls back to the element before it, or to
    // none.
    if (!m_nNodeLength) m_nNodeType = m_iPos ? MNT_ELEMENT : 0;
    return true;
  }
  // An element with child elements is refused, because replacing its content would leave their
  // records pointing at text that is gone.
  if (iPos <= 0 || !x_IsLive(iPos) || m_aPos[iPos].iElemChild) return false;
  std::string strContent;
  // Data containing "]]>" would end the section early, so it is written as escaped text even
  // though CDATA was asked for.
  if (bCDATA && !std::strstr(szText, "]]>"))
    strContent = std::string("<![CDATA[") + szText + "]]>";
  else
    strContent = x_TextToDoc(szText);
  ElemPos& elem = m_aPos[iPos];
  if (elem.IsEmptyElement()) {
    if (!x_RoomFor(strContent.size() + x_GetTagName(iPos).size() + 4, 1)) return false;
    x_OpenEmptyParent(iPos, strContent);
    return true;
  }
  // Everything between the tags is replaced, comments included. For <b>hi</b> with nStartR 12 and
  // nEndL 15 that is 2 characters; with nothing between the tags it is 0 and the edit is a plain
  // insertion.
  const int nInner = elem.nEndL - elem.nStartR - 1;
  if (!x_RoomFor(strContent.size(), static_cast<std::size_t>(nInner))) return false;
  const int nShift = static_cast<int>(strContent.size()) - nInner;
  x_DocChange(elem.nStartR + 1, nInner, strContent);
  elem.nEndL += nShift;
  elem.nEndR += nShift;
  x_Adjust(iPos, nShift, true);
  return true;
}

// The data goes to the element the search made current; when the path finds nothing, the text is
// left alone.
bool CMarkupSTL::FindSetData(const char* szPath, const char* szData, bool bCDATA) {
  return FindElem(szPath) && x_SetData(m_iPos, szData, bCDATA);
}

bool CMarkupSTL::x_SetAttrib(int iPos, const char* szName, const char* szValue) {
  int nStart, nLimit;
  if (!x_IsValidName(szName) || !x_AttribScope(iPos, &nStart, &nLimit)) return false;
  const bool bNode = iPos == m_iPos && m_nNodeLength;
  // The search is limited to the range x_AttribScope gave, so an attribute of a later tag cannot
  // match.
  TokenPos token(m_strDoc, nStart, nLimit);
  const std::string strValue = x_TextToDoc(szValue ? szValue : "", true);
  std::string strInsert;
  int nInsertAt, nReplace;
  if (x_FindAttrib(token, szName, true)) {
    // Only the characters between the quotes are replaced, so the quotes already there stay,
    // whichever kind they are.
    strInsert = strValue;
    nInsertAt = token.nL;
    nReplace = token.Length();
  } else {
    // A new attribute goes last, before whatever closes the tag: the two closing characters of a
    // node, the '/' of an empty element, or the '>' of a start tag. For <b/> at 10 that is 12.
    strInsert = std::string(" ") + szName + "=\"" + strValue + "\"";
    if (bNode)
      nInsertAt = m_nNodeOffset + m_nNodeLength - 2;
    else if (m_aPos[iPos].IsEmptyElement())
      nInsertAt = m_aPos[iPos].nStartR - 1;
    else
      nInsertAt = m_aPos[iPos].nStartR;
    nReplace = 0;
  }
  if (!x_RoomFor(strInsert.size(), static_cast<std::size_t>(nReplace))) return false;
  const int nShift = static_cast<int>(strInsert.size()) - nReplace;
  x_DocChange(nInsertAt, nReplace, strInsert);
  if (bNode) {
    // The change lies inside the node, so its offset stays and its length takes up the shift.
    m_nNodeLength += nShift;
    x_AdjustForNode(m_iPosParent, m_iPos, nShift);
  } else {
    ElemPos& elem = m_aPos[iPos];
    // nStartL stays, as the change lies behind it. The content follows the start tag, so the
    // descendants move too, hence false in the x_Adjust call.
    elem.nStartR += nShift;
    elem.nEndL += nShift;
    elem.nEndR += nShift;
    x_Adjust(iPos, nShift, false);
  }
  return true;
}

bool CMarkupSTL::SetAttrib(const char* szName, int nValue) {
  // The longest int, -2147483648, needs 12 characters with its terminator.
  char szValue[32];
  std::snprintf(szValue, sizeof szValue, "%d", nValue);
  return x_SetAttrib(m_iPos, szName, szValue);
}

bool CMarkupSTL::SetChildAttrib(const char* szName, int nValue) {
  char szValue[32];
  std::snprintf(szValue, sizeof szValue, "%d", nValue);
  // Without a current child, m_iPosChild is 0, which is the document's record and not an element,
  // so the call fails here.
  return m_iPosChild != 0 && x_SetAttrib(m_iPosChild, szName, szValue);
}

bool CMarkupSTL::x_RemoveAttrib(int iPos, const char* szName) {
  int nStart, nLimit;
  if (!x_IsValidName(szName) || !x_AttribScope(iPos, &nStart, &nLimit)) return false;
  const bool bNode = iPos == m_iPos && m_nNodeLength;
  TokenPos token(m_strDoc, nStart, nLimit);
  int nNameStart = 0;
  if (!x_FindAttrib(token, szName, true, &nNameStart)) return false;
  // The blank before the name goes too, unless the next token follows the value directly:
  // that blank then keeps the next token from running into the one before.
  const char cAfter = m_strDoc[static_cast<std::size_t>(token.nR) + 2];
  // token.nR is the last character of the value and the closing quote follows it, so nR + 2 is the
  // first character after the attribute.
  const bool bNextApart = IsBlank(cAfter) || cAfter == '>' || cAfter == '/' || cAfter == '?';
  int nLeft = nNameStart;
  if (bNextApart && nLeft > nStart && IsBlank(m_strDoc[nLeft - 1])) --nLeft;
  // In <p a="1"/> the name starts at 3 and nR is 6; the blank at 2 goes too, so 6 characters are
  // removed and <p/> remains. In <p a="1"b="2"> the blank stays and <p b="2"> remains.
  const int nRemove = token.nR + 2 - nLeft;
  x_DocChange(nLeft, nRemove, std::string());
  if (bNode) {
    m_nNodeLength -= nRemove;
    x_AdjustForNode(m_iPosParent, m_iPos, -nRemove);
  } else {
    ElemPos& elem = m_aPos[iPos];
    elem.nStartR -= nRemove;
    elem.nEndL -= nRemove;
    elem.nEndR -= nRemove;
    x_Adjust(iPos, -nRemove, false);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Removing

int CMarkupSTL::x_RemoveElem(int iPos) {
  // A copy, because the links and offsets are still needed after the record has been unlinked and
  // marked.
  const ElemPos elem = m_aPos[iPos];
  const int nLen = static_cast<int>(m_strDoc.size());
  int nEnd = elem.nEndR + 1;
  int n = nEnd;
  while (n < nLen && IsBlank(m_strDoc[n])) ++n;
  // The blanks after the element go with it if a tag follows. Before a text they belong to that
  // text, and at the end of the document they stay.
  if (n < nLen && m_strDoc[n] == '<') nEnd = n;
  const int iPosParent = elem.iElemParent;
  // Has to be found while the element is still in the list, since the search walks that list.
  const int iPosBefore = x_PrevSibling(iPos);
  if (iPosBefore)
    m_aPos[iPosBefore].iElemNext = elem.iElemNext;
  else
    m_aPos[iPosParent].iElemChild = elem.iElemNext;
  x_MarkRemoved(iPos);
  x_DocChange(elem.nStartL, nEnd - elem.nStartL, std::string());
  // The removed element is already unlinked, so the negative shift reaches just the records that
  // remain. The element before it is answered, or 0, and becomes the caller's new position.
  x_AdjustForNode(iPosParent, iPosBefore, elem.nStartL - nEnd);
  return iPosBefore;
}

bool CMarkupSTL::RemoveElem() {
  // Refused at a non-element node, where m_iPos is the element before the node and not the one the
  // position stands on.
  if (!m_iPos || m_nNodeLength) return false;
  m_iPos = x_RemoveElem(m_iPos);
  m_iPosChild = 0;
  m_nNodeType = m_iPos ? MNT_ELEMENT : 0;
  return true;
}

bool CMarkupSTL::RemoveChildElem() {
  if (!m_iPosChild) return false;
  // The child before the removed one becomes current, or none when it was the first; a search that
  // moves on from there then meets the element that followed.
  m_iPosChild = x_RemoveElem(m_iPosChild);
  return true;
}

// After a node was removed at nUpTo, the node before it becomes current: the last node between
// the preceding element (or the parent's start tag) and nUpTo, else that element.
void CMarkupSTL::x_SetNodeBefore(int iPosParent, int iPosBefore, int nUpTo) {
  int nStart = iPosBefore   ? m_aPos[iPosBefore].nEndR + 1
               : iPosParent ? m_aPos[iPosParent].nStartR + 1
                            : 0;
  // Non-element nodes are not in the index, so the gap is parsed from its start and the last node
  // met is kept. The text and the offsets must be up to date before this is called.
  int nFoundType = 0, nFoundOffset = 0, nFoundLength = 0;
  while (nStart < nUpTo) {
    int nNext = nStart;
    const int nType = x_ParseNode(nStart, &nNext);
    // An unparsable stretch or an element ends the search with what was found so far.
    if (!nType || nType == MNT_ELEMENT) break;
    nFoundType = nType;
    nFoundOffset = nStart;
    nFoundLength = nNext - nStart;
    nStart = nNext;
  }
  m_iPos = iPosBefore;
  m_iPosChild = 0;
  if (nFoundType) {
    m_nNodeType = nFoundType;
    m_nNodeOffset = nFoundOffset;
    m_nNodeLength = nFoundLength;
  } else {
    m_nNodeType = iPosBefore ? MNT_ELEMENT : 0;
    m_nNodeOffset = 0;
    m_nNodeLength = 0;
  }
}

bool CMarkupSTL::x_RemoveNode() {
  const int iPosParent = m_iPosParent;
  if (m_nNodeLength) {
    // The place is copied first, because x_SetNodeBefore overwrites these members.
    const int nOffset = m_nNodeOffset;
    const int nLength = m_nNodeLength;
    const int iPosBefore = m_iPos;
    m_nNodeLength = 0;
    x_DocChange(nOffset, nLength, std::string());
    x_AdjustForNode(iPosParent, iPosBefore, -nLength);
    x_SetNodeBefore(iPosParent, iPosBefore, nOffset);
    return true;
  }
  if (!m_iPos) return false;
  const ElemPos elem = m_aPos[m_iPos];
  const int iPosBefore = x_PrevSibling(m_iPos);
  if (iPosBefore)
    m_aPos[iPosBefore].iElemNext = elem.iElemNext;
  else
    m_aPos[iPosParent].iElemChild = elem.iElemNext;
  x_MarkRemoved(m_iPos);
  // Just the element itself is removed. The blanks after it stay, since at this level they can be
  // nodes of their own; x_RemoveElem takes them along.
  const int nLength = elem.nEndR + 1 - elem.nStartL;
  x_DocChange(elem.nStartL, nLength, std::string());
  x_AdjustForNode(iPosParent, iPosBefore, -nLength);
  x_SetNodeBefore(iPosParent, iPosBefore, elem.nStartL);
  return true;
}

bool CMarkupSTL::RemoveNode() {
  return x_RemoveNode();
}

// ---------------------------------------------------------------------------------------------
// Saving

// The file is written through a new file beside it (kept whole on every failure), with the
// owner, group and mode of the old one; a link of the user's is followed to the file it names.
bool CMarkupSTL::Save(const char* szPath) {
  if (!szPath || !*szPath) {
    m_strResult = std::strerror(EINVAL);
    return false;
  }
  std::string strBytes;
  // Starts from the present message, so saving an empty document leaves that message as it was.
  std::string strResult = m_strResult;
  if (!m_strDoc.empty()) {
    const int nLen = static_cast<int>(m_strDoc.size());
    if (m_nFlags & MDF_UTF16LEFILE) {
      // The first pass counts the units and the second fills a buffer of exactly that size.
      const int nUnits = UTF8To16(nullptr, m_strDoc.data(), nLen);
      std::vector<unsigned short> aUnits(static_cast<std::size_t>(nUnits));
      UTF8To16(aUnits.data(), m_strDoc.data(), nLen);
      // The byte order mark for little-endian UTF-16. The loop below writes the low byte first by
      // shifting, so the file is the same whatever the byte order of the machine. <a/> becomes 2 +
      // 8 = 10 bytes.
      strBytes = "\xFF\xFE";
      strBytes.reserve(2 + aUnits.size() * 2);
      for (const unsigned short u : aUnits) {
        strBytes += static_cast<char>(u & 0xFF);
        strBytes += static_cast<char>(u >> 8);
      }
      char szResult[96];
      std::snprintf(szResult, sizeof szResult, "%d bytes to BOM + %d wide chars", nLen, nUnits);
      strResult = szResult;
    } else {
      char szResult[64];
      std::snprintf(szResult, sizeof szResult, "%d bytes", nLen);
      strResult = szResult;
    }
  }
  // A reference, so a UTF-8 document is written without being copied. An empty document gives an
  // empty file in both encodings, without a byte order mark.
  const std::string& strFile = (m_nFlags & MDF_UTF16LEFILE) ? strBytes : m_strDoc;
  const int nError = velto::platform::WriteFileSafely(
      szPath, velto::platform::LinkAtTarget::kWriteTheLinkedFile,
      [&](velto::platform::FileSink& sink) { return sink.Write(strFile.data(), strFile.size()); });
  if (nError != 0) {
    // A failure replaces the message with the error's text; the success message built above is
    // stored only once the file has been written.
    m_strResult = velto::platform::FileErrorText(nError);
    return false;
  }
  m_strResult = strResult;
  return true;
}
