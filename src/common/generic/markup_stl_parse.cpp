// The XML document class: construction, the record index, parsing, loading, navigation and
// reading.
#include "generic/markup_stl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "generic/markup_stl_chars.h"
#include "generic/markup_stl_utf.h"
#include "platform/safe_files.h"

using namespace markup_stl_chars;

namespace {

// Keeps an XML text as one string plus an index of element records, which hold offsets into that
// string and links to parent, first child and next sibling. Loading or setting a text parses it
// into the index; navigation then moves a position made of parent, element, child and node, and
// the readers copy text out at that position. Record 0 stands for the document itself, and 0 in a
// link or position means none. Offsets and cached attributes describe the present text, so a new
// text has to be parsed before anything is read from it.
constexpr int kMaxRecords = 0x7FFF0000;

// A format with one count simply ignores n2, since printf-style calls skip surplus arguments.
// Output longer than the buffer would be cut, not overrun.
std::string FormatCount(const char* szFormat, long long n1, long long n2 = 0) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, szFormat, n1, n2);
  return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Record storage

void CMarkupSTL::PosArray::Release() {
  // Slots that were never filled are null, which free accepts, so the whole table can be walked
  // without regard to nSize.
  if (pSegs) {
    for (int i = 0; i < nSegs; ++i) std::free(pSegs[i]);
    std::free(pSegs);
  }
  pSegs = nullptr;
  nSize = 0;
  nSegs = 0;
}

// Grows to nNewSize records, adding at most one segment beyond the last one in use (two for the
// first allocation), so that no growth ever copies more than one segment.
bool CMarkupSTL::PosArray::Alloc(int nNewSize) {
  // True means that there is some growth or enough room already, not that nNewSize was reached:
  // the segment limit may grant less. A caller that needs an exact size has to repeat the call, as
  // the assignment operator does.
  if (nNewSize <= nSize) return true;
  const int nLastSeg = nSize ? (nSize - 1) >> kSegBits : -1;
  const long long nMaxSegs = nSize ? nLastSeg + 2 : 2;
  long long nWant = nNewSize;
  if (nWant > nMaxSegs * kSegSize) nWant = nMaxSegs * kSegSize;
  if (nWant > kMaxRecords) nWant = kMaxRecords;
  // Reached when nSize already stands at kMaxRecords; without this test a caller that repeats the
  // call would never end.
  if (nWant <= nSize) return false;
  const int nNewLastSeg = static_cast<int>((nWant - 1) >> kSegBits);
  if (nNewLastSeg >= nSegs) {
    // The table itself grows with slack, so that it is seldom moved: a new last segment 1 gives 6
    // slots, and the next move comes when segment 6 is needed.
    const int nNewSegs = nNewLastSeg * 2 + 4;
    void* p = std::realloc(pSegs, sizeof(ElemPos*) * static_cast<std::size_t>(nNewSegs));
    if (!p) throw std::bad_alloc();
    pSegs = static_cast<ElemPos**>(p);
    // Null slots make the realloc below act as a first allocation, and let Release free the table
    // at any moment.
    for (int i = nSegs; i < nNewSegs; ++i) pSegs[i] = nullptr;
    nSegs = nNewSegs;
  }
  // Starts at the segment that was last in use, because it may be partly filled and has to be
  // extended before a new one follows it.
  for (int nSeg = nLastSeg < 0 ? 0 : nLastSeg; nSeg <= nNewLastSeg; ++nSeg) {
    const long long nSegStart = static_cast<long long>(nSeg) << kSegBits;
    // Segments before the last get their full size, the last one just the records still wanted.
    // Indexing by shift and mask relies on there being no gap between segments.
    const long long nRecords = nSeg < nNewLastSeg ? kSegSize : nWant - nSegStart;
    void* p = std::realloc(pSegs[nSeg], sizeof(ElemPos) * static_cast<std::size_t>(nRecords));
    if (!p) throw std::bad_alloc();
    // Stored at once, so that a later bad_alloc leaves every slot pointing to a valid block; nSize
    // is still the old count then, and the extra room is merely unused.
    pSegs[nSeg] = static_cast<ElemPos*>(p);
  }
  nSize = static_cast<int>(nWant);
  return true;
}

// Gives back the records beyond nNewSize; the last segment kept holds the rest exactly.
void CMarkupSTL::PosArray::Shrink(int nNewSize) {
  // A size below 1 is refused, which keeps record 0 in place.
  if (nNewSize < 1 || nNewSize >= nSize) return;
  const int nLastSeg = (nNewSize - 1) >> kSegBits;
  const int nOldLastSeg = (nSize - 1) >> kSegBits;
  for (int nSeg = nLastSeg + 1; nSeg <= nOldLastSeg; ++nSeg) {
    std::free(pSegs[nSeg]);
    // Cleared because the table stays as it is: a later Alloc hands this slot to realloc and
    // Release hands it to free.
    pSegs[nSeg] = nullptr;
  }
  const std::size_t nRecords =
      static_cast<std::size_t>(nNewSize - (static_cast<long long>(nLastSeg) << kSegBits));
  void* p = std::realloc(pSegs[nLastSeg], sizeof(ElemPos) * nRecords);
  // When realloc fails, the old block is still valid and larger than needed, so the failure can be
  // ignored.
  if (p) pSegs[nLastSeg] = static_cast<ElemPos*>(p);
  nSize = nNewSize;
}

bool CMarkupSTL::x_AllocPosArray(int nNewSize) {
  return m_aPos.Alloc(nNewSize);
}

int CMarkupSTL::x_GetFreePos() {
  if (m_iPosFree == m_aPos.nSize) {
    // Computed in long long, because one and a half times a large count would pass the range of
    // int before it is clamped. With 100 records in use, 150 are asked for.
    const long long nGrow = static_cast<long long>(m_iPosFree) + m_iPosFree / 2;
    if (!x_AllocPosArray(static_cast<int>(nGrow < kMaxRecords ? nGrow : kMaxRecords)))
      throw std::length_error("too many elements");
  }
  return m_iPosFree++;
}

// Index 0 counts as live, as it means the document or no element. A record with a negative parent
// is one that was removed; its slot stays in the array, so the range test alone is not enough.
bool CMarkupSTL::x_IsLive(int iPos) const {
  return iPos == 0 || (iPos > 0 && iPos < m_iPosFree && m_aPos[iPos].iElemParent >= 0);
}

// ---------------------------------------------------------------------------------------------
// Construction

CMarkupSTL::CMarkupSTL() {
  // Parsing the empty text creates record 0, which the other methods read without checking that it
  // exists.
  x_ParseDoc();
}

// Delegating first gives the object a complete empty state, so that the assignment finds members
// it can release and overwrite.
CMarkupSTL::CMarkupSTL(const CMarkupSTL& other) : CMarkupSTL() {
  *this = other;
}

CMarkupSTL::~CMarkupSTL() = default;

CMarkupSTL& CMarkupSTL::operator=(const CMarkupSTL& other) {
  // Needed for correctness, not just speed: further down the records are released before they are
  // copied from other.
  if (this == &other) return *this;
  m_strDoc = other.m_strDoc;
  m_iPosParent = other.m_iPosParent;
  m_iPos = other.m_iPos;
  m_iPosChild = other.m_iPosChild;
  m_iPosFree = other.m_iPosFree;
  m_nNodeType = other.m_nNodeType;
  m_nNodeOffset = other.m_nNodeOffset;
  m_nNodeLength = other.m_nNodeLength;
  // The attribute cache holds offsets into the old text, so it must go together with that text.
  // Saved positions are dropped for the same reason: their record numbers would name elements of
  // another document.
  x_ForgetAttribs();
  m_mapSavedPos.clear();
  m_aPos.Release();
  while (m_aPos.nSize < m_iPosFree) m_aPos.Alloc(m_iPosFree);
  for (int i = 0; i < m_iPosFree; ++i) m_aPos[i] = other.m_aPos[i];
  return *this;
}

bool CMarkupSTL::IsWellFormed() const {
  // The parser links a child to record 0 only after the root element was parsed to its end, so the
  // link doubles as the mark of success.
  return m_aPos.nSize > 0 && m_aPos[0].iElemChild != 0;
}

// Null is taken as an empty text. A text that is too long is refused before anything changes, so
// the old document and its index stay usable. An empty text is accepted but answers false, since
// it has no root element.
bool CMarkupSTL::SetDoc(const char* szDoc) {
  if (szDoc && std::strlen(szDoc) > static_cast<std::size_t>(kMaxDocLength)) {
    m_strResult = std::strerror(EFBIG);
    return false;
  }
  m_strDoc = szDoc ? szDoc : "";
  // Cleared first because x_ParseDoc puts its own message after whatever result is already there.
  m_strResult.clear();
  return x_ParseDoc();
}

// ---------------------------------------------------------------------------------------------
// Tokens

bool CMarkupSTL::TokenPos::FindToken() {
  // Works on the half-open range from nNext to nLimit and leaves the token in nL to nR, both
  // inclusive. For a="x" at offset 0 the tokens are a at 0, = at 1 and, as a string, x at 3, with
  // nNext then 5.
  bIsString = false;
  int n = nNext;
  while (n < nLimit && IsBlank(szDoc[n])) ++n;
  if (n >= nLimit) {
    nL = nNext = n;
    // The end one before the start stands for an empty token. The value "" yields the same shape,
    // so the return value and bIsString tell the two apart.
    nR = n - 1;
    return false;
  }
  const char c = szDoc[n];
  if (c == '"' || c == '\'') {
    bIsString = true;
    nL = n + 1;
    const int nQuote = FindChar(szDoc, nL, nLimit, c);
    // An unclosed quote takes everything up to the limit. A caller that needs the closing quote
    // has to look for it at nR + 1, as x_FindAttrib does.
    nR = (nQuote < 0 ? nLimit : nQuote) - 1;
    nNext = nQuote < 0 ? nLimit : nQuote + 1;
    return true;
  }
  nL = n;
  if (IsDelimiter(c)) {
    // A delimiter is a token of one character, so two in a row, as in "/>", come out as two
    // tokens.
    nR = n;
    nNext = n + 1;
    return true;
  }
  while (n < nLimit && !IsDelimiter(szDoc[n])) ++n;
  nR = n - 1;
  nNext = n;
  return true;
}

bool CMarkupSTL::TokenPos::Match(const char* szName) const {
  return szName &&
         TokenNames(szDoc + nL, static_cast<std::size_t>(Length()), szName, std::strlen(szName));
}

// ---------------------------------------------------------------------------------------------
// Parsing

int markup_stl_chars::ParseNode(const char* s, int nLength, int n, int* pnNext) {
  // Answers 0, with the next offset left unwritten, at the end of the text, before an end tag and
  // for markup that is not closed. Otherwise the offset after the node is handed back.
  if (n >= nLength) return 0;
  if (s[n] != '<') {
    int nEnd = FindChar(s, n, nLength, '<');
    if (nEnd < 0) nEnd = nLength;
    bool bBlank = true;
    for (int i = n; i < nEnd && bBlank; ++i) bBlank = IsBlank(s[i]);
    *pnNext = nEnd;
    // Text runs to the next '<' or to the end of the text; one character that is not blank is
    // enough to make it text rather than whitespace.
    return bBlank ? CMarkupSTL::MNT_WHITESPACE : CMarkupSTL::MNT_TEXT;
  }
  if (n + 2 >= nLength) return 0;
  const char c = s[n + 1];
  int nEnd = -1;
  int nType = 0;
  if (c == '?') {
    nType = CMarkupSTL::MNT_PROCESSING_INSTRUCTION;
    // The search starts after the "<?", so in "<?>" the opening question mark is not taken for
    // part of the closing pair.
    nEnd = FindText(s, n + 2, nLength, "?>");
    if (nEnd >= 0) nEnd += 2;
  } else if (c == '!' && s[n + 2] == '[') {
    nType = CMarkupSTL::MNT_CDATA_SECTION;
    nEnd = FindText(s, n + 3, nLength, "]]>");
    if (nEnd >= 0) nEnd += 3;
  } else if (c == '!' && s[n + 2] == '-') {
    nType = CMarkupSTL::MNT_COMMENT;
    // Starting four characters in keeps the dashes of "<!--" out of the match: "<!-->" does not
    // close itself. The start is clamped, as the text may end before that offset.
    nEnd = FindText(s, n + 4 < nLength ? n + 4 : nLength, nLength, "-->");
    if (nEnd >= 0) nEnd += 3;
  } else if (c == '!') {
    // A declaration runs to the first '>' outside brackets; quoted tokens do not count.
    nType = CMarkupSTL::MNT_DOCUMENT_TYPE;
    std::string unused;
    // The string only satisfies the constructor; FindToken reads through szDoc, which is pointed
    // at the caller's buffer next, before the first token is taken.
    CMarkupSTL::TokenPos token(unused, n + 2, nLength);
    token.szDoc = s;
    int nDepth = 0;
    while (token.FindToken()) {
      if (token.bIsString) continue;
      const char t = token.First();
      if (t == '[') {
        ++nDepth;
      } else if (t == ']') {
        --nDepth;
      } else if (t == '>' && nDepth <= 0) {
        // In <!DOCTYPE a [<!ENTITY b "x">]> the '>' of the entity is met at depth 1 and passed
        // over, and the last one at depth 0 ends the node. Testing for at most 0 lets a stray ']'
        // do no harm.
        nEnd = token.nL + 1;
        break;
      }
    }
  } else if (c == '/') {
    return 0;
  } else {
    *pnNext = n;
    // For an element the next offset is the start itself, as this function does not know where the
    // element ends. Callers take that from the element's record, or else they would loop on the
    // same spot.
    return CMarkupSTL::MNT_ELEMENT;
  }
  if (nEnd < 0) return 0;
  *pnNext = nEnd;
  return nType;
}

int CMarkupSTL::x_ParseNode(int nStart, int* pnNext) const {
  return ParseNode(m_strDoc.data(), static_cast<int>(m_strDoc.size()), nStart, pnNext);
}

// Answers -1 so that the parser can return the call directly. The name replaces the first "%s";
// messages without one leave it unused.
__attribute__((noinline, cold)) int CMarkupSTL::x_ParseError(const char* szError,
                                                             const std::string& strName) {
  std::string strMessage = szError;
  const std::size_t nAt = strMessage.find("%s");
  if (nAt != std::string::npos) strMessage.replace(nAt, 2, strName);
  m_strResult = strMessage;
  return -1;
}

// Parses one element (with everything inside it) from the cursor kept in the parent's end-tag
// start. Answers the new record, 0 when an end tag comes first, -1 after an error. Nesting is
// followed with an explicit stack, so the depth of a document is bounded by memory only.
int CMarkupSTL::x_ParseElem(int iPosParent) {
  const char* s = m_strDoc.data();
  const int nLen = static_cast<int>(m_strDoc.size());
  // Each open element leaves three ints: the enclosing element's last child and its name.
  std::vector<int>& aStack = m_aParseStack;
  std::size_t nTop = 0;
  // While iCur equals iPosParent no element is open yet, which is how the loop tells the outermost
  // element from those nested in it.
  int iCur = iPosParent;
  int iLast = 0;
  int nNameL = 0;
  int nNameLen = 0;
  // The free position, the capacity and the segment table live in locals, so that stores into
  // records need not be assumed to change them.
  struct FreeSync {
    // Writes the count back on every way out, exceptions included, so records taken during the
    // parse are counted even when it ends in an error.
    int& nMember;
    int nValue;
    ~FreeSync() { nMember = nValue; }
  } free{m_iPosFree, m_iPosFree};
  int nCapacity = m_aPos.nSize;
  ElemPos** pSegs = m_aPos.pSegs;
  auto rec = [&pSegs](int i) -> ElemPos& {
    return pSegs[i >> PosArray::kSegBits][i & PosArray::kSegMask];
  };
  int nCursor = rec(iPosParent).nEndL;
  for (;;) {
    const int nTag = FindCharSoon(s, nCursor, nLen, nLen + 1, '<');
    if (nTag < 0) return x_ParseError("Element tag not found", "");
    // Moves the caller's cursor past comments, instructions and text before the first tag. When
    // the answer is 0, nEndL of the parent thus stands at the end tag that was found.
    if (iCur == iPosParent) rec(iPosParent).nEndL = nTag;
    int n = nTag + 1;
    while (n < nLen && IsBlank(s[n])) ++n;
    if (n >= nLen) return x_ParseError("Abrupt end within tag", "");
    const char c = s[n];
    if (c == '"' || c == '\'') return x_ParseError("Tag starts with quote", "");
    if (c == '?' || c == '!') {
      int nNext = nTag;
      const int nType = x_ParseNode(nTag, &nNext);
      // A '<' followed by blanks and then '?' or '!' is no node either; taking it for one
      // would never move the cursor.
      if (nType == 0 || nType == MNT_ELEMENT) return x_ParseError("Invalid node", "");
      nCursor = nNext;
      continue;
    }
    if (c == '/') {
      // With nothing open, the end tag belongs to the parent or to nobody; the caller decides, so
      // no message is set here.
      if (iCur == iPosParent) return 0;
      int nGreater = -1;
      // The usual end tag, "</name>", is compared in place; names are short, so a loop beats
      // a library call.
      const char* szEnd = s + n + 1;
      bool bSame = false;
      if (n + 1 + nNameLen < nLen && szEnd[nNameLen] == '>') {
        // Limited to little-endian machines because there the first characters are the low bytes
        // of the word, where the mask is applied. The bound on n + 9 keeps the eight bytes after
        // the '/' inside the text, and the start tag's name lies further to the left.
        if (std::endian::native == std::endian::little && nNameLen <= 8 && n + 9 <= nLen) {
          // Both names fit in one word (the text ends in a NUL, so the read stays inside).
          std::uint64_t nA, nB;
          std::memcpy(&nA, szEnd, sizeof nA);
          std::memcpy(&nB, s + nNameL, sizeof nB);
          // A name of 3 characters gives the mask 0xFFFFFF. Length 8 is treated apart because
          // shifting a 64-bit value by 64 is undefined.
          const std::uint64_t nMask = nNameLen == 8 ? ~0ULL : (1ULL << (8 * nNameLen)) - 1;
          bSame = ((nA ^ nB) & nMask) == 0;
        } else {
          int k = 0;
          while (k < nNameLen && szEnd[k] == s[nNameL + k]) ++k;
          bSame = k == nNameLen;
        }
      }
      if (bSame) {
        nGreater = n + 1 + nNameLen;
      } else {
        // The slow way, for end tags with blanks such as "</name >" and for those that do not
        // match. The tokens must be '/', then the name, then anything up to '>'; quoted tokens are
        // not counted.
        const std::string strName(s + nNameL, static_cast<std::size_t>(nNameLen));
        TokenPos token(m_strDoc, nTag + 1, nLen);
        int nCount = 0;
        for (;;) {
          if (!token.FindToken())
            return x_ParseError("End tag not completed for element %s", strName);
          if (token.bIsString) continue;
          ++nCount;
          if (nCount == 1) {
            if (token.First() != '/')
              return x_ParseError("Expecting end tag of element %s", strName);
          } else if (nCount == 2) {
            if (!token.Match(strName.c_str()))
              return x_ParseError("End tag does not correspond to %s", strName);
          } else if (token.First() == '>') {
            nGreater = token.nL;
            break;
          }
        }
      }
      ElemPos& elem = rec(iCur);
      // For <a><b/></a> the record of a gets start tag 0 to 2 and end tag 7 to 10, while b gets 3
      // to 6 with nEndL 5, the offset of its '/'.
      elem.nEndL = nTag;
      elem.nEndR = nGreater;
      const int iDone = iCur;
      iCur = elem.iElemParent;
      nCursor = nGreater + 1;
      // The outermost element is closed, so parsing stops right after it; text that follows is
      // left to the caller.
      if (iCur == iPosParent) return iDone;
      nTop -= 3;
      // The saved value is the element just closed, since it was stored as last child before its
      // own content began. The next sibling is therefore linked behind it.
      iLast = aStack[nTop];
      nNameL = aStack[nTop + 1];
      nNameLen = aStack[nTop + 2];
      continue;
    }
    // A start tag: the name, then the first '>' after it regardless of quotes.
    int nNameEnd = n + 1;
    if (!IsDelimiter(c))
      while (nNameEnd < nLen && !IsDelimiter(s[nNameEnd])) ++nNameEnd;
    const int nGreater = FindCharSoon(s, nNameEnd, nLen, nLen + 1, '>');
    if (nGreater < 0) return x_ParseError("End of tag not found", "");
    int iNew;
    if (free.nValue < nCapacity) {
      iNew = free.nValue++;
    } else {
      // x_GetFreePos works on the member, so the local count is stored before the call. Afterwards
      // capacity and table are read again, because growing may have moved the table.
      m_iPosFree = free.nValue;
      iNew = x_GetFreePos();
      free.nValue = m_iPosFree;
      nCapacity = m_aPos.nSize;
      pSegs = m_aPos.pSegs;
    }
    // Taken only now, since growing the array can move the segment and leave an earlier reference
    // dangling.
    ElemPos& elem = rec(iNew);
    elem.nStartL = nTag;
    elem.nStartR = nGreater;
    elem.iElemParent = iCur;
    elem.iElemChild = 0;
    elem.iElemNext = 0;
    // The outermost element is not linked to its parent here: the caller gets its number and does
    // that, as x_ParseDoc does for the root.
    if (iCur != iPosParent) {
      if (iLast)
        rec(iLast).iElemNext = iNew;
      else
        rec(iCur).iElemChild = iNew;
    }
    iLast = iNew;
    nCursor = nGreater + 1;
    // The tag closes itself, so it gets its end offsets at once and is never pushed. It stays in
    // iLast, and the next sibling is linked behind it.
    if (s[nGreater - 1] == '/') {
      elem.nEndL = nGreater - 1;
      elem.nEndR = nGreater;
      if (iCur == iPosParent) return iNew;
      continue;
    }
    // Grows from empty to 48 ints, enough for 16 open elements, then to 144, so pushing costs
    // little on average even for deep documents.
    if (nTop + 3 > aStack.size()) aStack.resize(aStack.size() * 2 + 48);
    // iLast already names the new element here, and that order matters: when the element closes,
    // this entry is what the next sibling is linked to.
    aStack[nTop] = iLast;
    aStack[nTop + 1] = nNameL;
    aStack[nTop + 2] = nNameLen;
    nTop += 3;
    iCur = iNew;
    iLast = 0;
    nNameL = n;
    nNameLen = nNameEnd - n;
  }
}

// Rebuilds the index from m_strDoc and drops whatever refers to the old one: attributes, position
// and saved positions. Answers true when a root element was parsed to its end. After a failure the
// text stays, but the index holds record 0 alone.
bool CMarkupSTL::x_ParseDoc() {
  // Kept aside so that the outcome of loading and a parse error both survive: "120 bytes" followed
  // by an error becomes "120 bytes, End of tag not found".
  const std::string strResult = m_strResult;
  x_ForgetAttribs();
  ResetPositions();
  m_mapSavedPos.clear();
  m_iPosFree = 1;
  // One record for 64 bytes is the guess, so 6400 bytes start with room for 108. A low guess costs
  // no more than growth during the parse.
  x_AllocPosArray(static_cast<int>(m_strDoc.size() / 64) + 8);
  m_strResult.clear();
  bool bWellFormed = false;
  // All zero also sets the cursor in nEndL, from which x_ParseElem starts, to the beginning of the
  // text.
  m_aPos[0] = ElemPos{0, 0, 0, 0, 0, 0, 0};
  if (!m_strDoc.empty()) {
    const int iPos = x_ParseElem(0);
    if (iPos > 0) {
      m_aPos[0].iElemChild = iPos;
      bWellFormed = true;
    } else {
      // Zeroed again because the parse has moved the cursor in it; the free position then gives up
      // the records made before the failure.
      m_aPos[0] = ElemPos{0, 0, 0, 0, 0, 0, 0};
      m_iPosFree = 1;
    }
  }
  m_aParseStack.clear();
  m_aParseStack.shrink_to_fit();
  // The first guess of the capacity is generous for documents of large elements; what the
  // parse did not use goes back (edits grow it again by half at a time).
  if (m_aPos.nSize > m_iPosFree + m_iPosFree / 8 + 8) m_aPos.Shrink(m_iPosFree + 8);
  ResetPositions();
  if (!m_strResult.empty())
    m_strResult = strResult.empty() ? m_strResult : strResult + ", " + m_strResult;
  else
    m_strResult = strResult;
  return bWellFormed;
}

// ---------------------------------------------------------------------------------------------
// Loading

bool CMarkupSTL::Load(const char* szPath) {
  if (!szPath) {
    m_strResult = std::strerror(EINVAL);
    return false;
  }
  // A pipe or a device at the path must not hold the program, nor be read as a document.
  int nError = 0;
  const int fd = velto::platform::OpenRegularFileForReading(szPath, &nError);
  std::FILE* fp = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (!fp) {
    if (fd >= 0) {
      // Read before close, which may set errno itself. On this path the descriptor is still ours,
      // whereas after fdopen succeeds fclose closes it.
      nError = errno;
      close(fd);
    }
    m_strResult = velto::platform::FileErrorText(nError);
    return false;
  }
  const bool bRead = x_ReadFile(fp);
  std::fclose(fp);
  return bRead && x_ParseDoc();
}

// Reads the whole file into the document text; the document is only replaced once the file has
// been read completely.
bool CMarkupSTL::x_ReadFile(std::FILE* fp) {
  struct stat st;
  if (fstat(fileno(fp), &st) != 0) {
    m_strResult = std::strerror(errno);
    return false;
  }
  // Offsets are ints: a longer file cannot be addressed.
  if (st.st_size > kMaxDocLength) {
    m_strResult = std::strerror(EFBIG);
    return false;
  }
  const std::size_t nFileSize = static_cast<std::size_t>(st.st_size);
  std::string strBytes(nFileSize, '\0');
  const std::size_t nRead = std::fread(strBytes.data(), 1, nFileSize, fp);
  // A short read without an error means that the file became shorter after fstat; what was read is
  // taken as the document.
  if (nRead != nFileSize) {
    if (std::ferror(fp)) {
      m_strResult = errno ? std::strerror(errno) : std::strerror(EIO);
      return false;
    }
    strBytes.resize(nRead);
  }
  // The bytes FF FE mark UTF-16 with the low byte first. The mark is not carried into the text.
  if (strBytes.size() > 2 && static_cast<unsigned char>(strBytes[0]) == 0xFF &&
      static_cast<unsigned char>(strBytes[1]) == 0xFE) {
    // The mark takes one unit: 10 bytes hold 4 units of text. With 11 bytes the result is the
    // same, so an odd last byte is dropped.
    const std::size_t nUnits = strBytes.size() / 2 - 1;
    std::vector<unsigned short> aUnits;
    aUnits.reserve(nUnits);
    for (std::size_t i = 0; i < nUnits; ++i) {
      const unsigned short u =
          static_cast<unsigned short>(static_cast<unsigned char>(strBytes[2 + 2 * i]) |
                                      (static_cast<unsigned char>(strBytes[3 + 2 * i]) << 8));
      // A zero unit ends the text, like the NUL of a C string.
      if (u == 0) break;
      aUnits.push_back(u);
    }
    // The first call has no output buffer and just measures; the second fills a string of exactly
    // that size.
    const std::size_t nBytes =
        markup_stl_utf::Utf16ToUtf8(nullptr, aUnits.data(), aUnits.size(), 0);
    // Checked again because the text can grow: a unit of 2 bytes may need 3 in UTF-8, so a file
    // within the limit can still give a text beyond it.
    if (nBytes > static_cast<std::size_t>(kMaxDocLength)) {
      m_strResult = std::strerror(EFBIG);
      return false;
    }
    std::string strText(nBytes, '\0');
    markup_stl_utf::Utf16ToUtf8(strText.data(), aUnits.data(), aUnits.size(), nBytes);
    m_strDoc.swap(strText);
    m_nFlags |= MDF_UTF16LEFILE;
    m_strResult = FormatCount("BOM + %lld wide chars to %lld bytes", static_cast<long long>(nUnits),
                              static_cast<long long>(nBytes));
    return true;
  }
  m_strDoc.swap(strBytes);
  // Cleared so that the flag tells of the file read last, not of an earlier one.
  m_nFlags &= ~MDF_UTF16LEFILE;
  m_strResult = FormatCount("%lld bytes", static_cast<long long>(m_strDoc.size()));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Navigation

void CMarkupSTL::ResetPositions() {
  m_iPosParent = 0;
  m_iPos = 0;
  m_iPosChild = 0;
  m_nNodeType = 0;
  m_nNodeOffset = 0;
  m_nNodeLength = 0;
}

// The element becomes the current position, with no child and no node chosen inside its parent.
void CMarkupSTL::x_SetElemPos(int iPos) {
  m_iPos = iPos;
  m_iPosChild = 0;
  m_nNodeType = MNT_ELEMENT;
  m_nNodeOffset = 0;
  m_nNodeLength = 0;
}

// Answers a record number and moves nothing. A path starting with '/' begins at the root;
// otherwise the search covers the siblings after iPos or, when iPos is 0, the children of
// iPosParent from the first. Without a path the first candidate is the answer.
int CMarkupSTL::x_FindElem(int iPosParent, int iPos, const char* szPath) const {
  int iCand;
  if (szPath && szPath[0] == '/') {
    ++szPath;
    iCand = m_aPos[0].iElemChild;
  } else {
    iCand = iPos ? m_aPos[iPos].iElemNext : m_aPos[iPosParent].iElemChild;
  }
  if (!szPath || !*szPath) return iCand;
  while (iCand) {
    const ElemPos& elem = m_aPos[iCand];
    bool bMatch;
    // The star has to be the whole step, so it is accepted just before the end, a '/' or a '['.
    if (szPath[0] == '*' && (szPath[1] == '\0' || szPath[1] == '/' || szPath[1] == '[')) {
      bMatch = true;
    } else {
      TokenPos token(m_strDoc, elem.nStartL + 1, elem.nStartR + 1);
      bMatch = token.FindToken() && !token.bIsString && token.Match(szPath);
    }
    if (!bMatch) {
      iCand = elem.iElemNext;
      continue;
    }
    const char* szSlash = std::strchr(szPath, '/');
    if (!szSlash) return iCand;
    // The step matched, so the rest of the path is tried on the children. For "/a/b" in
    // <a><c/><b/></a> the loop takes a, passes c and answers b. It does not come back: if this a
    // has no b, a later sibling of the same name is not tried.
    szPath = szSlash + 1;
    iCand = elem.iElemChild;
    // A path that ends in '/' names the first child of what was matched, or 0 when there is none.
    if (!*szPath) return iCand;
  }
  return 0;
}

bool CMarkupSTL::FindElem(const char* szPath) {
  if (!m_aPos.nSize) return false;
  const int iPos = x_FindElem(m_iPosParent, m_iPos, szPath);
  // Leaves the position as it was, so calling this in a loop ends on the last match.
  if (!iPos) return false;
  // Taken from the record, as an absolute path can lead away from the present parent.
  m_iPosParent = m_aPos[iPos].iElemParent;
  x_SetElemPos(iPos);
  return true;
}

bool CMarkupSTL::FindChildElem(const char* szPath) {
  // With no current element the search first moves to the next one. That move stays even if no
  // child is found afterwards.
  if (!m_iPos && !FindElem(nullptr)) return false;
  const int iPosChild = x_FindElem(m_iPos, m_iPosChild, szPath);
  if (!iPosChild) return false;
  // The child's own parent becomes the current element, since an absolute path may find a child
  // elsewhere. If the root itself was found, there is no current element and the root is its child
  // position.
  const int iPos = m_aPos[iPosChild].iElemParent;
  m_iPosChild = iPosChild;
  m_iPos = iPos;
  m_iPosParent = iPos ? m_aPos[iPos].iElemParent : 0;
  m_nNodeType = iPos ? MNT_ELEMENT : 0;
  m_nNodeOffset = 0;
  m_nNodeLength = 0;
  return true;
}

bool CMarkupSTL::IntoElem() {
  // A text or comment node also has an element in m_iPos, the one before it, so the type is what
  // keeps this from entering that neighbour.
  if (!m_iPos || m_nNodeType != MNT_ELEMENT) return false;
  m_iPosParent = m_iPos;
  // The chosen child becomes current. With none chosen the position is before the first child, and
  // a following FindElem starts there.
  m_iPos = m_iPosChild;
  m_iPosChild = 0;
  m_nNodeType = m_iPos ? MNT_ELEMENT : 0;
  m_nNodeOffset = 0;
  m_nNodeLength = 0;
  return true;
}

bool CMarkupSTL::OutOfElem() {
  if (!m_iPosParent) return false;
  // The element left behind becomes the child position, so IntoElem leads back to it and
  // FindChildElem goes on after it.
  m_iPosChild = m_iPos;
  m_iPos = m_iPosParent;
  m_iPosParent = m_aPos[m_iPos].iElemParent;
  m_nNodeType = MNT_ELEMENT;
  m_nNodeOffset = 0;
  m_nNodeLength = 0;
  return true;
}

// Finds the next node whose type bit is in nType, with 0 standing for any type, and stays inside
// the present parent. When nothing is found, the position does not change.
int CMarkupSTL::FindNode(int nType) {
  int nStart;
  // The search goes on after the current node, after the current element, behind the parent's
  // start tag or at the beginning of the text, in that order of preference.
  if (m_nNodeLength) {
    nStart = m_nNodeOffset + m_nNodeLength;
  } else if (m_iPos) {
    nStart = m_aPos[m_iPos].nEndR + 1;
  } else if (m_iPosParent) {
    if (m_aPos[m_iPosParent].IsEmptyElement()) return 0;
    nStart = m_aPos[m_iPosParent].nStartR + 1;
  } else {
    nStart = 0;
  }
  // The elements before and after the scan position are tracked in step with it, because ParseNode
  // recognises an element but knows neither its record nor its end.
  int iPassed = m_iPos;
  int iNext = m_iPos ? m_aPos[m_iPos].iElemNext : m_aPos[m_iPosParent].iElemChild;
  for (;;) {
    int nNext = nStart;
    const int nFound = x_ParseNode(nStart, &nNext);
    if (!nFound) return 0;
    if (nFound == MNT_ELEMENT) {
      // Markup that looks like an element but has no record, such as a second one after the root,
      // ends the search.
      if (!iNext) return 0;
      if (!nType || (nType & MNT_ELEMENT)) {
        x_SetElemPos(iNext);
        return MNT_ELEMENT;
      }
      iPassed = iNext;
      nStart = m_aPos[iNext].nEndR + 1;
      iNext = m_aPos[iNext].iElemNext;
      continue;
    }
    if (!nType || (nType & nFound)) {
      // A node keeps the element before it, or 0 if there is none, so the next call finds the
      // right sibling. In <a>x<b/>y</a> the node x has position 0 and y has the position of b.
      m_iPos = iPassed;
      m_iPosChild = 0;
      m_nNodeType = nFound;
      m_nNodeOffset = nStart;
      m_nNodeLength = nNext - nStart;
      return nFound;
    }
    nStart = nNext;
  }
}

// Saves the element position without any node, so restoring leads to the element before a saved
// text node. A name used again replaces its earlier position.
bool CMarkupSTL::SavePos(const char* szName) {
  if (!szName) return false;
  m_mapSavedPos[szName] = SavedPos{m_iPosParent, m_iPos, m_iPosChild};
  return true;
}

bool CMarkupSTL::RestorePos(const char* szName) {
  if (!szName) return false;
  const auto it = m_mapSavedPos.find(szName);
  if (it == m_mapSavedPos.end()) return false;
  const SavedPos& saved = it->second;
  // Edits do not update saved positions: one that names a removed element is gone.
  if (!x_IsLive(saved.iPosParent) || !x_IsLive(saved.iPos) || !x_IsLive(saved.iPosChild))
    return false;
  m_iPosParent = saved.iPosParent;
  m_iPos = saved.iPos;
  m_iPosChild = saved.iPosChild;
  m_nNodeType = m_iPos ? MNT_ELEMENT : 0;
  m_nNodeOffset = 0;
  m_nNodeLength = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

std::string CMarkupSTL::x_GetTagName(int iPos) const {
  // Record 0 is the document and has no tag, so it is refused here although x_IsLive accepts it.
  if (iPos <= 0 || !x_IsLive(iPos)) return std::string();
  const ElemPos& elem = m_aPos[iPos];
  const char* s = m_strDoc.data();
  const int n = elem.nStartL + 1;
  const int nLimit = elem.nStartR + 1;
  // The usual tag, whose name follows the '<' at once.
  if (n < nLimit && !IsDelimiter(s[n]) && s[n] != '"' && s[n] != '\'') {
    const int nEnd = SkipToDelimiter(s, n + 1, nLimit, static_cast<int>(m_strDoc.size()) + 1);
    return std::string(s + n, static_cast<std::size_t>(nEnd - n));
  }
  TokenPos token(m_strDoc, n, nLimit);
  if (!token.FindToken()) return std::string();
  return m_strDoc.substr(static_cast<std::size_t>(token.nL),
                         static_cast<std::size_t>(token.Length()));
}

std::string CMarkupSTL::GetTagName() const {
  if (!m_nNodeLength) return x_GetTagName(m_iPos);
  switch (m_nNodeType) {
    case MNT_TEXT:
    case MNT_WHITESPACE:
      return "#text";
    case MNT_CDATA_SECTION:
      return "#cdata-section";
    case MNT_COMMENT:
      return "#comment";
    case MNT_PROCESSING_INSTRUCTION:
    case MNT_DOCUMENT_TYPE: {
      // Two characters in lies behind "<?" or "<!". For <?xml ...?> the first token is the name;
      // for <!DOCTYPE html> the first is the keyword and the second, html, is the answer.
      TokenPos token(m_strDoc, m_nNodeOffset + 2, m_nNodeOffset + m_nNodeLength);
      if (!token.FindToken()) return std::string();
      if (m_nNodeType == MNT_DOCUMENT_TYPE && !token.FindToken()) return std::string();
      return m_strDoc.substr(static_cast<std::size_t>(token.nL),
                             static_cast<std::size_t>(token.Length()));
    }
    default:
      return std::string();
  }
}

// Both ends are inclusive, and nRight below nLeft means empty text. References are resolved in a
// single pass, and a character they produce is not read again, so "&amp;lt;" gives "&lt;".
std::string CMarkupSTL::x_TextFromDoc(int nLeft, int nRight) const {
  static const struct {
    const char* szName;
    int nLen;
    char c;
  } kEntities[] = {
      {"lt;", 3, '<'}, {"amp;", 4, '&'}, {"gt;", 3, '>'}, {"apos;", 5, '\''}, {"quot;", 5, '"'}};
  const char* s = m_strDoc.data();
  if (nRight < nLeft) return std::string();
  int nAmp = FindCharInBlocks(s, nLeft, nRight + 1, static_cast<int>(m_strDoc.size()) + 1, '&');
  // Most text has no reference at all: one copy.
  if (nAmp < 0) return std::string(s + nLeft, static_cast<std::size_t>(nRight + 1 - nLeft));
  std::string strText;
  strText.reserve(static_cast<std::size_t>(nRight - nLeft + 1));
  int n = nLeft;
  for (bool bFirst = true; n <= nRight; bFirst = false) {
    // The search made before the loop serves its first round, so no stretch is scanned twice.
    if (!bFirst) nAmp = FindChar(s, n, nRight + 1, '&');
    if (nAmp < 0) {
      strText.append(s + n, static_cast<std::size_t>(nRight + 1 - n));
      break;
    }
    strText.append(s + n, static_cast<std::size_t>(nAmp - n));
    n = nAmp + 1;
    bool bDone = false;
    for (const auto& entity : kEntities) {
      // The reference has to end, with its ';', inside the range. In "a&lt;b" the '&' is at 1, the
      // ';' at 4, and reading goes on at 5.
      if (nAmp + entity.nLen <= nRight &&
          std::memcmp(s + nAmp + 1, entity.szName, static_cast<std::size_t>(entity.nLen)) == 0) {
        strText += entity.c;
        n = nAmp + 1 + entity.nLen;
        bDone = true;
        break;
      }
    }
    if (bDone) continue;
    // A numeric reference: decimal or 'x' and hexadecimal digits, ';' within 8 characters of
    // the '#', naming a Unicode scalar value; anything else stays as it is.
    if (nAmp + 1 <= nRight && s[nAmp + 1] == '#') {
      int k = nAmp + 2;
      const bool bHex = k <= nRight && s[k] == 'x';
      if (bHex) ++k;
      const int nDigits = k;
      long nValue = 0;
      while (k <= nRight && k - (nAmp + 1) <= 8 &&
             (bHex ? std::isxdigit(static_cast<unsigned char>(s[k]))
                   : std::isdigit(static_cast<unsigned char>(s[k])))) {
        ++k;
      }
      // The limit just fits the largest value: in "&#1114111;" and "&#x10FFFF;" the ';' stands 8
      // characters after the '#'. It also keeps the number far from the range of long.
      if (k > nDigits && k <= nRight && k - (nAmp + 1) <= 8 && s[k] == ';') {
        nValue =
            std::strtol(std::string(s + nDigits, static_cast<std::size_t>(k - nDigits)).c_str(),
                        nullptr, bHex ? 16 : 10);
        // Zero, surrogates and values beyond 0x10FFFF are no characters to encode, so such a
        // reference stays in the text as written.
        if (nValue >= 1 && nValue <= 0x10FFFF && (nValue < 0xD800 || nValue > 0xDFFF)) {
          markup_stl_utf::AppendUtf8(strText, static_cast<unsigned>(nValue));
          n = k + 1;
          continue;
        }
      }
    }
    // Not a known reference: the '&' is kept and the scan goes on right behind it, which copies
    // the rest as ordinary text.
    strText += '&';
  }
  return strText;
}

std::string CMarkupSTL::x_GetData(int iPos) const {
  const char* s = m_strDoc.data();
  if (iPos == m_iPos && m_nNodeLength) {
    const int nStart = m_nNodeOffset;
    const int nEnd = m_nNodeOffset + m_nNodeLength;
    auto between = [&](int nLead, int nTrail) {
      const int nL = nStart + nLead;
      const int nR = nEnd - nTrail;
      // A node shorter than its fixed parts gives an empty string: "<![x]]>" has 7 characters, so
      // 9 from the left already lies past 3 from the right.
      return nR > nL ? std::string(s + nL, static_cast<std::size_t>(nR - nL)) : std::string();
    };
    switch (m_nNodeType) {
      case MNT_COMMENT:
        return between(4, 3);
      case MNT_PROCESSING_INSTRUCTION:
        return between(2, 2);
      case MNT_CDATA_SECTION:
        return between(9, 3);
      case MNT_TEXT:
        return x_TextFromDoc(nStart, nEnd - 1);
      default:
        return between(0, 0);
    }
  }
  if (iPos <= 0 || !x_IsLive(iPos)) return std::string();
  const ElemPos& elem = m_aPos[iPos];
  // An element that contains other elements has no data of its own, even if text stands between
  // them.
  if (elem.iElemChild || elem.IsEmptyElement()) return std::string();
  int n = elem.nStartR + 1;
  while (n < elem.nEndL && IsBlank(s[n])) ++n;
  // Twelve characters are the least a whole section takes, "<![CDATA[" and "]]>", and n + 11 is
  // the last of them. The content is copied as it stands, since references have no meaning there.
  if (n + 11 < elem.nEndL && s[n] == '<' && std::memcmp(s + n, "<![CDATA[", 9) == 0) {
    const int nClose = FindText(s, n + 9, elem.nEndL, "]]>");
    if (nClose >= 0) return std::string(s + n + 9, static_cast<std::size_t>(nClose - n - 9));
  }
  // Starts at the tag again, not at n: the blanks were skipped just to look for a section, and
  // leading blanks belong to the text.
  return x_TextFromDoc(elem.nStartR + 1, elem.nEndL - 1);
}

// Moves the position to the element it reads. An empty answer can thus mean no match, with the
// position unchanged, or an element without data.
std::string CMarkupSTL::FindGetData(const char* szPath) {
  return FindElem(szPath) ? x_GetData(m_iPos) : std::string();
}

// The tag whose attributes are read or changed at iPos: the element's start tag, or the current
// processing instruction. Attribute tokens never reach past the tag.
bool CMarkupSTL::x_AttribScope(int iPos, int* pnStart, int* pnLimit) const {
  if (iPos == m_iPos && m_nNodeLength) {
    if (m_nNodeType != MNT_PROCESSING_INSTRUCTION) return false;
    *pnStart = m_nNodeOffset + 2;
    *pnLimit = m_nNodeOffset + m_nNodeLength;
    return true;
  }
  if (iPos <= 0 || !x_IsLive(iPos)) return false;
  *pnStart = m_aPos[iPos].nStartL + 1;
  *pnLimit = m_aPos[iPos].nStartR + 1;
  return true;
}

// Finds the named attribute (or, with no name, the next attribute name) among the tokens of a
// tag. With a name the token ends on the quoted value, which must be closed inside the tag.
bool CMarkupSTL::x_FindAttrib(TokenPos& token, const char* szName, bool bSkipTagName,
                              int* pnNameStart) const {
  if (bSkipTagName && !token.FindToken()) return false;
  int nCount = 0;
  // Low enough that no quoted token can stand two after it until a name has matched. In b="x" the
  // name is token 1 and the value token 3.
  int nNameCount = -3;
  int nNameStart = -1;
  while (token.FindToken()) {
    ++nCount;
    if (token.bIsString) {
      if (nCount == nNameCount + 2) {
        const int nClose = token.nR + 1;
        // An unclosed value ends at the limit, and the search fails rather than answer a cut
        // value. The character before the token is the quote that opened it.
        if (nClose >= token.nLimit || token.szDoc[nClose] != token.szDoc[token.nL - 1])
          return false;
        token.nNext = nClose + 1;
        if (pnNameStart) *pnNameStart = nNameStart;
        return true;
      }
      continue;
    }
    const char c = token.First();
    if (c == '>' || c == '/' || c == '?') return false;
    if (c == '=') continue;
    if (!szName || !*szName) return true;
    if (token.Match(szName)) {
      // A later match replaces an earlier one, so a value counts from the nearest token that names
      // szName.
      nNameCount = nCount;
      nNameStart = token.nL;
    }
  }
  return false;
}

// The tokens are those x_FindAttrib reads after the tag name, up to the first one that begins
// with '>', '/' or '?'. A quoted token is the value of the name token two tokens before it.
const std::vector<CMarkupSTL::AttribEntry>* CMarkupSTL::x_Attribs(int iPos) const {
  int nKey;
  if (iPos == m_iPos && m_nNodeLength) {
    if (m_nNodeType != MNT_PROCESSING_INSTRUCTION) return nullptr;
    // An instruction at offset 0 gets the key -2, one at 10 gets -12, so these never meet the
    // positive record numbers used for elements.
    nKey = -2 - m_nNodeOffset;
  } else {
    if (iPos <= 0) return nullptr;
    nKey = iPos;
  }
  if (nKey == m_nAttribKey) return &m_aAttribs;
  int nStart, nLimit;
  if (!x_AttribScope(iPos, &nStart, &nLimit)) return nullptr;
  m_aAttribs.clear();
  m_nAttribKey = nKey;
  const char* s = m_strDoc.data();
  int n = nStart;
  // The quoted token whose quote is at nOpen becomes the value of entry; answers the offset
  // after it.
  const int nReadable = static_cast<int>(m_strDoc.size()) + 1;
  auto SetValue = [s, nLimit, nReadable](AttribEntry& entry, int nOpen) {
    bool bReferences = false;
    // Notes along the way whether the value contains references, so that a plain value can later
    // be copied without being scanned again.
    const int nQuote = FindQuote(s, nOpen + 1, nLimit, nReadable, s[nOpen], &bReferences);
    entry.nValueL = nOpen + 1;
    entry.nValueLen = (nQuote < 0 ? nLimit : nQuote) - (nOpen + 1);
    entry.nValue = nQuote < 0 ? AVK_OPEN : bReferences ? AVK_REFERENCES : AVK_PLAIN;
    return nQuote < 0 ? nLimit : nQuote + 1;
  };
  AttribEntry scratch;              // for a value that belongs to no name
  std::uint64_t aInitials[4] = {};  // the first characters of the names so far
  // The entries standing one and two tokens back, -1 where that token is no name.
  int iBack1 = -1;
  int iBack2 = -1;
  for (bool bTagName = true;; bTagName = false) {
    while (n < nLimit && IsBlank(s[n])) ++n;
    if (n >= nLimit) break;
    const char c = s[n];
    if (bTagName) {
      // Whatever the first token is, it is skipped.
      if (c == '"' || c == '\'') {
        const int nQuote = FindChar(s, n + 1, nLimit, c);
        n = nQuote < 0 ? nLimit : nQuote + 1;
      } else if (IsDelimiter(c)) {
        ++n;
      } else {
        n = SkipToDelimiter(s, n, nLimit, nReadable);
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      if (iBack2 >= 0)
        n = SetValue(m_aAttribs[static_cast<std::size_t>(iBack2)], n);
      else
        n = SetValue(scratch, n);
      iBack2 = iBack1;
      iBack1 = -1;
      continue;
    }
    if (c == '>' || c == '/' || c == '?') break;
    // Shifted before the token is looked at, so from here on iBack2 is the token directly before
    // this one. A quoted token, handled above, still finds in it the one two back.
    iBack2 = iBack1;
    iBack1 = -1;
    if (c == '=') {
      ++n;
      continue;
    }
    const int k = IsDelimiter(c) ? n + 1 : SkipToDelimiter(s, n + 1, nLimit, nReadable);
    // Remembers two names in a row: in a a "x" the value stands two after the first a, but the
    // second one displaces it for the lookup.
    if (iBack2 >= 0) m_aAttribs[static_cast<std::size_t>(iBack2)].bNameFollows = true;
    const unsigned char u = static_cast<unsigned char>(c);
    // The set holds one bit for each of the 256 characters: 'b' is 98, so word 1, bit 34. An entry
    // is marked when no earlier name begins with its character.
    const bool bFirstInitial = !(aInitials[u >> 6] & (1ULL << (u & 63)));
    aInitials[u >> 6] |= 1ULL << (u & 63);
    m_aAttribs.push_back(AttribEntry{n, k - n, 0, 0, AVK_NONE, false, c, bFirstInitial});
    n = k;
    // The usual name="value" at once: the '=' and the value are the next two tokens.
    if (n + 1 < nLimit && s[n] == '=' && (s[n + 1] == '"' || s[n + 1] == '\'')) {
      n = SetValue(m_aAttribs.back(), n + 1);
      // The last two tokens were '=' and a value, so neither can be the name of a quoted token
      // that follows.
      iBack1 = iBack2 = -1;
      continue;
    }
    iBack1 = static_cast<int>(m_aAttribs.size()) - 1;
  }
  return &m_aAttribs;
}

// As x_FindAttrib with a name: the first quoted token two tokens after a name token that names
// szName, with no other such name token between them.
const CMarkupSTL::AttribEntry* CMarkupSTL::x_FindCachedAttrib(int iPos, const char* szName) const {
  if (!szName || !*szName) return nullptr;
  const std::vector<AttribEntry>* pAttribs = x_Attribs(iPos);
  if (!pAttribs) return nullptr;
  const char* s = m_strDoc.data();
  const char cFirst = szName[0];
  // TokenNames without measuring the name first: names are short and most differ at once.
  auto names = [&](const AttribEntry& entry) {
    if (entry.cFirst != cFirst) return false;
    const char* p = s + entry.nNameL;
    for (int i = 1; i < entry.nNameLen; ++i)
      if (!szName[i] || szName[i] != p[i]) return false;
    const char cNext = szName[entry.nNameLen];
    // The name may be part of a longer path or expression, so it can end at one of these
    // characters as well as at its NUL.
    return cNext == '\0' || cNext == ' ' || cNext == '=' || cNext == '/' || cNext == '[';
  };
  const AttribEntry* pEntries = pAttribs->data();
  const std::size_t nCount = pAttribs->size();
  // A name is mostly asked for right after GetAttribName answered it. When no entry before that
  // one begins with the same character, none of them can name szName either.
  std::size_t i = 0;
  // A hint from another tag does no harm: it is used only if the entry at that place has the right
  // first character and is the first to have it. A negative one turns into a huge value and fails
  // the bound.
  const std::size_t nHint = static_cast<std::size_t>(m_nAttribHint);
  if (nHint < nCount && pEntries[nHint].cFirst == cFirst && pEntries[nHint].bFirstInitial)
    i = nHint;
  for (; i < nCount; ++i) {
    const AttribEntry& entry = pEntries[i];
    if (entry.nValue == AVK_NONE || !names(entry)) continue;
    // The next entry exists whenever bNameFollows is set, because the flag is given when that
    // entry is about to be added.
    if (entry.bNameFollows && names(pEntries[i + 1])) continue;
    return entry.nValue == AVK_OPEN ? nullptr : &entry;
  }
  return nullptr;
}

// A missing attribute and an empty value both give an empty string; GetAttribOffsets tells them
// apart.
std::string CMarkupSTL::x_GetAttrib(int iPos, const char* szName) const {
  const AttribEntry* pEntry = x_FindCachedAttrib(iPos, szName);
  if (!pEntry) return std::string();
  if (pEntry->nValue == AVK_PLAIN)
    return std::string(m_strDoc.data() + pEntry->nValueL,
                       static_cast<std::size_t>(pEntry->nValueLen));
  return x_TextFromDoc(pEntry->nValueL, pEntry->nValueL + pEntry->nValueLen - 1);
}

std::string CMarkupSTL::GetAttribName(int n) const {
  const std::vector<AttribEntry>* pAttribs = n < 0 ? nullptr : x_Attribs(m_iPos);
  if (!pAttribs || static_cast<std::size_t>(n) >= pAttribs->size()) return std::string();
  // Remembered for the usual loop that asks for a name by number and then for its value, so the
  // lookup can begin at this entry.
  m_nAttribHint = n;
  const AttribEntry& entry = (*pAttribs)[static_cast<std::size_t>(n)];
  return std::string(m_strDoc.data() + entry.nNameL, static_cast<std::size_t>(entry.nNameLen));
}

// Any pointer may be null. For <a>hi</a> at offset 0 the length is 9, the inner start 3 and the
// inner length 2, as both ends of a tag are inclusive offsets.
bool CMarkupSTL::GetOffsets(int* pnStart, int* pnLength, int* pnInnerStart,
                            int* pnInnerLength) const {
  if (!m_iPos || m_nNodeLength) return false;
  const ElemPos& elem = m_aPos[m_iPos];
  if (pnStart) *pnStart = elem.nStartL;
  if (pnLength) *pnLength = elem.nEndR - elem.nStartL + 1;
  if (pnInnerStart) *pnInnerStart = elem.nStartR + 1;
  // An empty element has nothing inside, not a negative length.
  if (pnInnerLength) *pnInnerLength = elem.IsEmptyElement() ? 0 : elem.nEndL - elem.nStartR - 1;
  return true;
}

bool CMarkupSTL::GetAttribOffsets(const char* szName, int* pnNameStart, int* pnLength,
                                  int* pnValueStart, int* pnValueLength) const {
  if (!m_iPos || m_nNodeLength) return false;
  const AttribEntry* pEntry = x_FindCachedAttrib(m_iPos, szName);
  if (!pEntry) return false;
  if (pnNameStart) *pnNameStart = pEntry->nNameL;
  // From the name through the closing quote.
  if (pnLength) *pnLength = pEntry->nValueL + pEntry->nValueLen + 1 - pEntry->nNameL;
  if (pnValueStart) *pnValueStart = pEntry->nValueL;
  if (pnValueLength) *pnValueLength = pEntry->nValueLen;
  return true;
}

std::string CMarkupSTL::x_GetSubDoc(int iPos) const {
  if (iPos <= 0 || !x_IsLive(iPos)) return std::string();
  const ElemPos& elem = m_aPos[iPos];
  const int nLen = static_cast<int>(m_strDoc.size());
  int nEnd = elem.nEndR + 1;
  int n = nEnd;
  while (n < nLen && IsBlank(m_strDoc[n])) ++n;
  // Blanks after the element are included when markup or an end tag follows. Before other text, or
  // at the end of the document, they are left out and the copy ends with the element.
  if (n < nLen && m_strDoc[n] == '<') nEnd = n;
  return m_strDoc.substr(static_cast<std::size_t>(elem.nStartL),
                         static_cast<std::size_t>(nEnd - elem.nStartL));
}
