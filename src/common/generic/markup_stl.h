// An index-based XML document: the text is kept whole and each element is one small record of
// byte offsets into it (start tag, end tag, parent, first child, next sibling). Navigation works
// with three positions (parent, current element, child element); edits patch the text and shift
// the offsets of the records that follow instead of parsing again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CMarkupSTL {
 public:
  // Node types, bit values so that several can be asked for at once.
  enum MarkupNodeType {
    MNT_ELEMENT = 1,
    MNT_TEXT = 2,
    MNT_WHITESPACE = 4,
    MNT_CDATA_SECTION = 8,
    MNT_PROCESSING_INSTRUCTION = 16,
    MNT_COMMENT = 32,
    MNT_DOCUMENT_TYPE = 64,
  };
  // Bit of the flags: the document came from a UTF-16 file and is saved as one.
  static constexpr int MDF_UTF16LEFILE = 0x1;

  struct SavedPos {
    int iPosParent = 0;
    int iPos = 0;
    int iPosChild = 0;
  };

  // One element; record 0 stands for the document.
  struct ElemPos {
    int nStartL;      // '<' of the start tag
    int nStartR;      // '>' of the start tag
    int nEndL;        // '<' of the end tag; the '/' of an empty element
    int nEndR;        // '>' of the end tag; nStartR for an empty element
    int iElemParent;  // 0: document level; -1: the element was removed by an edit
    int iElemChild;
    int iElemNext;
    bool IsEmptyElement() const { return nStartR == nEndL + 1; }
    // Moves the whole element, both tags, by nShift characters.
    void Shift(int nShift) {
      nStartL += nShift;
      nStartR += nShift;
      nEndL += nShift;
      nEndR += nShift;
    }
  };

  // Records in segments of 65536 so that growth never moves more than one segment.
  struct PosArray {
    static constexpr int kSegBits = 16;
    static constexpr int kSegSize = 1 << kSegBits;
    static constexpr int kSegMask = kSegSize - 1;
    ElemPos** pSegs = nullptr;
    int nSize = 0;  // capacity in records
    int nSegs = 0;  // slots in the segment table
    PosArray() = default;
    PosArray(const PosArray&) = delete;
    PosArray& operator=(const PosArray&) = delete;
    ~PosArray() { Release(); }
    ElemPos& operator[](int i) const { return pSegs[i >> kSegBits][i & kSegMask]; }
    bool Alloc(int nNewSize);
    void Shrink(int nNewSize);
    void Release();
  };

  // A cursor over the tokens of a tag; tokens never run past nLimit.
  struct TokenPos {
    int nL = 0;
    int nR = -1;  // inclusive
    int nNext = 0;
    const char* szDoc = nullptr;
    int nLimit = 0;
    bool bIsString = false;
    TokenPos(const std::string& doc, int nStart, int nEnd)
        : nNext(nStart), szDoc(doc.data()), nLimit(nEnd) {}
    bool FindToken();
    bool Match(const char* szName) const;
    int Length() const { return nR - nL + 1; }
    char First() const { return szDoc[nL]; }
  };

  CMarkupSTL();
  CMarkupSTL(const CMarkupSTL& other);
  CMarkupSTL& operator=(const CMarkupSTL& other);
  virtual ~CMarkupSTL();

  // Documents.
  bool SetDoc(const char* szDoc);
  bool Load(const char* szPath);
  bool Save(const char* szPath);
  bool IsWellFormed() const;
  const std::string& GetDoc() const { return m_strDoc; }
  std::string GetStatusText() const { return m_strResult; }
  int GetDocFlags() const { return m_nFlags; }

  // Navigation.
  bool FindElem(const char* szPath = nullptr);
  bool FindChildElem(const char* szPath = nullptr);
  bool IntoElem();
  bool OutOfElem();
  void ResetPositions();
  int FindNode(int nType = 0);
  bool SavePos(const char* szName);
  bool RestorePos(const char* szName);

  // Reading.
  std::string GetTagName() const;
  std::string GetChildTagName() const { return x_GetTagName(m_iPosChild); }
  std::string GetData() const { return x_GetData(m_iPos); }
  std::string GetChildData() const { return m_iPosChild ? x_GetData(m_iPosChild) : std::string(); }
  std::string FindGetData(const char* szPath);
  std::string GetAttrib(const char* szName) const { return x_GetAttrib(m_iPos, szName); }
  std::string GetChildAttrib(const char* szName) const {
    return m_iPosChild ? x_GetAttrib(m_iPosChild, szName) : std::string();
  }
  std::string GetAttribName(int n) const;
  bool GetOffsets(int* pnStart, int* pnLength, int* pnInnerStart = nullptr,
                  int* pnInnerLength = nullptr) const;
  bool GetAttribOffsets(const char* szName, int* pnNameStart, int* pnLength,
                        int* pnValueStart = nullptr, int* pnValueLength = nullptr) const;
  std::string GetSubDoc() const { return x_GetSubDoc(m_iPos); }
  std::string GetChildSubDoc() const { return m_iPosChild ? x_GetSubDoc(m_iPosChild) : ""; }
  int GetNodeType() const { return m_nNodeType; }

  // Editing.
  bool AddElem(const char* szName, const char* szData = nullptr) {
    return x_AddElem(szName, szData, false, false);
  }
  bool InsertElem(const char* szName, const char* szData = nullptr) {
    return x_AddElem(szName, szData, true, false);
  }
  bool AddChildElem(const char* szName, const char* szData = nullptr) {
    return x_AddElem(szName, szData, false, true);
  }
  bool InsertChildElem(const char* szName, const char* szData = nullptr) {
    return x_AddElem(szName, szData, true, true);
  }
  bool AddSubDoc(const char* szSubDoc) { return x_AddSubDoc(szSubDoc, false, false); }
  bool InsertSubDoc(const char* szSubDoc) { return x_AddSubDoc(szSubDoc, true, false); }
  bool AddChildSubDoc(const char* szSubDoc) { return x_AddSubDoc(szSubDoc, false, true); }
  bool InsertChildSubDoc(const char* szSubDoc) { return x_AddSubDoc(szSubDoc, true, true); }
  bool AddNode(int nType, const char* szText) { return x_AddNode(nType, szText, false); }
  bool InsertNode(int nType, const char* szText) { return x_AddNode(nType, szText, true); }
  bool RemoveElem();
  bool RemoveChildElem();
  bool RemoveNode();
  bool SetData(const char* szData, bool bCDATA = false) {
    return x_SetData(m_iPos, szData, bCDATA);
  }
  bool SetChildData(const char* szData, bool bCDATA = false) {
    return m_iPosChild != 0 && x_SetData(m_iPosChild, szData, bCDATA);
  }
  bool FindSetData(const char* szPath, const char* szData, bool bCDATA = false);
  bool SetAttrib(const char* szName, const char* szValue) {
    return x_SetAttrib(m_iPos, szName, szValue);
  }
  bool SetAttrib(const char* szName, int nValue);
  bool SetChildAttrib(const char* szName, const char* szValue) {
    return m_iPosChild != 0 && x_SetAttrib(m_iPosChild, szName, szValue);
  }
  bool SetChildAttrib(const char* szName, int nValue);
  bool RemoveAttrib(const char* szName) { return x_RemoveAttrib(m_iPos, szName); }
  bool RemoveChildAttrib(const char* szName) {
    return m_iPosChild != 0 && x_RemoveAttrib(m_iPosChild, szName);
  }

  // Encodings.
  static std::string EncodeBase64(const unsigned char* pData, int nLength);
  static int DecodeBase64(const std::string& strBase64, unsigned char* pBuffer, int nBufferLen);
  static std::string UTF8ToA(const char* szUTF8);
  static std::string AToUTF8(const char* szText);
  static int UTF16To8(char* pszUTF8, const unsigned short* pwszUTF16, int nUTF8Count);
  static int UTF8To16(unsigned short* pwszUTF16, const char* pszUTF8, int nUTF8Count);

  // Test access: the element records as they stand, for comparing against a fresh parse.
  int GetFreePos() const { return m_iPosFree; }
  const ElemPos& GetElemPos(int i) const { return m_aPos[i]; }

 protected:
  std::string x_GetTagName(int iPos) const;
  std::string x_GetData(int iPos) const;
  std::string x_GetAttrib(int iPos, const char* szName) const;
  std::string x_GetSubDoc(int iPos) const;

 private:
  static constexpr int kMaxDocLength = 0x7FFFFFFE;

  bool x_ParseDoc();
  int x_ParseElem(int iPosParent);
  int x_ParseError(const char* szError, const std::string& strName);
  int x_ParseNode(int nStart, int* pnNext) const;
  int x_GetFreePos();
  bool x_AllocPosArray(int nNewSize);
  bool x_ReadFile(std::FILE* fp);
  int x_FindElem(int iPosParent, int iPos, const char* szPath) const;
  void x_SetElemPos(int iPos);
  bool x_FindAttrib(TokenPos& token, const char* szName, bool bSkipTagName,
                    int* pnNameStart = nullptr) const;
  bool x_AttribScope(int iPos, int* pnStart, int* pnLimit) const;
  std::string x_TextFromDoc(int nLeft, int nRight) const;
  int x_PrevSibling(int iPos) const;
  int x_LastChild(int iPosParent) const;

  bool x_RoomFor(std::size_t nInsert, std::size_t nRemove) const;
  void x_DocChange(int nLeft, int nReplace, const std::string& strInsert);
  void x_ShiftDescendants(int iPos, int nShift);
  void x_Adjust(int iPos, int nShift, bool bAfterPos = false);
  void x_AdjustForNode(int iPosParent, int iPos, int nShift);
  void x_LocateNew(int iPosParent, int& iPosRel, int& nOffset, int nFlags, bool bAtNode) const;
  void x_LinkElem(int iPosParent, int iPosBefore, int iPos);
  void x_MarkRemoved(int iPos);
  int x_OpenEmptyParent(int iPosParent, const std::string& strContent);
  int x_InsertElemText(int iPosParent, const std::string& strText, int& nOffset, bool& bAdjusted);
  void x_SetAddedPos(int iPos, bool bAddChild);
  static std::string x_TextToDoc(const char* szText, bool bAttrib = false);
  static bool x_CreateNode(std::string& strNode, int nType, const char* szText, bool bLineBreak);
  static bool x_IsValidName(const char* szName);
  bool x_AddElem(const char* szName, const char* szData, bool bInsert, bool bAddChild);
  bool x_AddSubDoc(const char* szSubDoc, bool bInsert, bool bAddChild);
  bool x_AddNode(int nType, const char* szText, bool bInsert);
  bool x_SetData(int iPos, const char* szData, bool bCDATA);
  bool x_SetAttrib(int iPos, const char* szName, const char* szValue);
  bool x_RemoveAttrib(int iPos, const char* szName);
  int x_RemoveElem(int iPos);
  bool x_RemoveNode();
  void x_SetNodeBefore(int iPosParent, int iPosBefore, int nUpTo);
  bool x_IsLive(int iPos) const;

  // The attributes of one tag read in one pass over it: each token that GetAttribName answers,
  // with the quoted value that GetAttrib finds two tokens after it. Reading every attribute of an
  // element then costs one pass over its start tag, not one per attribute. Kept for one element
  // or processing instruction until the text changes.
  enum AttribValueKind : char { AVK_NONE, AVK_PLAIN, AVK_REFERENCES, AVK_OPEN };
  struct AttribEntry {
    int nNameL;
    int nNameLen;
    int nValueL;
    int nValueLen;
    AttribValueKind nValue;  // AVK_OPEN: the quote does not close inside the tag
    bool bNameFollows;       // the next token is an attribute name as well
    char cFirst;             // of the name
    bool bFirstInitial;      // no name before this one begins with cFirst
  };
  const std::vector<AttribEntry>* x_Attribs(int iPos) const;
  const AttribEntry* x_FindCachedAttrib(int iPos, const char* szName) const;
  void x_ForgetAttribs() const { m_nAttribKey = 0; }

  std::string m_strDoc;
  std::string m_strResult;
  int m_nFlags = 0;
  int m_iPosParent = 0;
  int m_iPos = 0;
  int m_iPosChild = 0;
  int m_iPosFree = 1;
  int m_nNodeType = 0;
  int m_nNodeOffset = 0;
  int m_nNodeLength = 0;
  std::map<std::string, SavedPos> m_mapSavedPos;
  PosArray m_aPos;
  std::vector<int> m_aParseStack;  // last child of each open element while parsing
  // Whose attributes m_aAttribs holds: the element's record index, -2 - the offset of a processing
  // instruction, or 0 for nobody.
  mutable int m_nAttribKey = 0;
  mutable std::vector<AttribEntry> m_aAttribs;
  mutable int m_nAttribHint = 0;  // the entry GetAttribName answered last
};
