// Parses outside input as an XML document, walks and reads every node, then applies a short
// sequence of edits chosen by the input's first bytes; after each edit the records must equal a
// fresh parse of the text. Also feeds the input to the class's decoders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "generic/markup_stl.h"

namespace {

bool SameTree(const CMarkupSTL& edited, const CMarkupSTL& fresh) {
  if (edited.IsWellFormed() != fresh.IsWellFormed()) return false;
  if (!fresh.IsWellFormed()) return true;
  std::vector<std::pair<int, int>> stack = {
      {edited.GetElemPos(0).iElemChild, fresh.GetElemPos(0).iElemChild}};
  while (!stack.empty()) {
    const auto [e, f] = stack.back();
    stack.pop_back();
    if ((e == 0) != (f == 0)) return false;
    if (!e) continue;
    const CMarkupSTL::ElemPos& a = edited.GetElemPos(e);
    const CMarkupSTL::ElemPos& b = fresh.GetElemPos(f);
    if (a.nStartL != b.nStartL || a.nStartR != b.nStartR || a.nEndL != b.nEndL ||
        a.nEndR != b.nEndR)
      return false;
    stack.push_back({a.iElemNext, b.iElemNext});
    stack.push_back({a.iElemChild, b.iElemChild});
  }
  return true;
}

void ReadAll(CMarkupSTL& xml) {
  xml.ResetPositions();
  for (int i = 0; i < 64; ++i) {
    const int nType = xml.FindNode();
    if (!nType) {
      if (!xml.OutOfElem()) break;
      continue;
    }
    (void)xml.GetTagName();
    (void)xml.GetData();
    (void)xml.GetAttrib("a");
    (void)xml.GetAttribName(0);
    (void)xml.GetSubDoc();
    int n[4];
    xml.GetOffsets(&n[0], &n[1], &n[2], &n[3]);
    xml.GetAttribOffsets("a", &n[0], &n[1], &n[2], &n[3]);
    if (nType == CMarkupSTL::MNT_ELEMENT) xml.IntoElem();
  }
  xml.ResetPositions();
  xml.FindElem("/*/*");
  xml.FindChildElem("a");
  (void)xml.GetChildData();
  (void)xml.GetChildAttrib("b");
}

void EditOnce(CMarkupSTL& xml, std::uint8_t op, const std::string& text) {
  const char* szText = text.c_str();
  switch (op % 24) {
    case 0:
      xml.AddElem("e", szText);
      break;
    case 1:
      xml.InsertElem("e", szText);
      break;
    case 2:
      xml.AddChildElem("c", szText);
      break;
    case 3:
      xml.InsertChildElem("c", szText);
      break;
    case 4:
      xml.AddChildSubDoc(szText);
      break;
    case 5:
      xml.InsertSubDoc(szText);
      break;
    case 6:
      xml.AddNode(1 << (op / 24 % 7), szText);
      break;
    case 7:
      xml.InsertNode(1 << (op / 24 % 7), szText);
      break;
    case 8:
      xml.RemoveElem();
      break;
    case 9:
      xml.RemoveChildElem();
      break;
    case 10:
      xml.RemoveNode();
      break;
    case 11:
      xml.SetData(szText, op & 0x80);
      break;
    case 12:
      xml.SetChildData(szText, op & 0x80);
      break;
    case 13:
      xml.SetAttrib("a", szText);
      break;
    case 14:
      xml.SetChildAttrib("b", szText);
      break;
    case 15:
      xml.RemoveAttrib("a");
      break;
    case 16:
      xml.FindNode();
      break;
    case 17:
      xml.IntoElem();
      break;
    case 18:
      xml.OutOfElem();
      break;
    case 19:
      xml.FindElem();
      break;
    case 20:
      xml.FindChildElem();
      break;
    case 21:
      xml.SavePos("p");
      break;
    case 22:
      xml.RestorePos("p");
      break;
    default:
      xml.ResetPositions();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  // The first four bytes choose the edits; the rest is the document.
  const std::size_t nOps = size < 4 ? size : 4;
  const std::string doc(reinterpret_cast<const char*>(data) + nOps, size - nOps);
  CMarkupSTL xml;
  // Records can only match a fresh parse when the whole text was accounted for: a document
  // with something after its root (which has no records) is edited, but not compared.
  bool bCompare = xml.SetDoc(doc.c_str());
  if (bCompare) {
    const std::string& text = xml.GetDoc();
    for (std::size_t i =
             static_cast<std::size_t>(xml.GetElemPos(xml.GetElemPos(0).iElemChild).nEndR) + 1;
         i < text.size() && bCompare; ++i)
      bCompare = text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n';
  }
  ReadAll(xml);
  const std::string text = doc.substr(0, doc.find('\0')).substr(0, 24);
  xml.ResetPositions();
  xml.FindElem();
  for (std::size_t i = 0; i < nOps; ++i) {
    EditOnce(xml, data[i], i % 2 ? text : std::string("<n a='1'/>"));
    (void)xml.GetTagName();
    (void)xml.GetData();
    CMarkupSTL fresh;
    fresh.SetDoc(xml.GetDoc().c_str());
    if (bCompare && !SameTree(xml, fresh)) std::abort();
  }
  // The decoders take any bytes.
  std::vector<unsigned char> buffer(doc.size() / 4 * 3 + 3);
  CMarkupSTL::DecodeBase64(doc, buffer.data(), static_cast<int>(buffer.size()));
  std::vector<unsigned short> units(doc.size() + 1);
  CMarkupSTL::UTF8To16(units.data(), doc.data(), static_cast<int>(doc.size()));
  return 0;
}
