// The short-lived record of one declared view, and the measure, layout and create passes
// that run over a tree of them once a whole definition has been read.
//
// Lengths are 32-bit and positions relative to the parent view's top-left corner. Sums wrap
// modulo 2^32 like every number of the language, so hostile sizes give odd rectangles but
// never undefined arithmetic.
#pragma once

#include <cstdint>
#include <optional>

#include "layout/expression/expression_scope.h"
#include "layout/expression/linear_ptr.h"
#include "layout/view/generator.h"

namespace velto::tolv {

class CViewProxy;

class AViewProxy : public linear_ptr<CViewProxy, deallocate_generic<CViewProxy*>> {
 public:
  explicit AViewProxy(CViewProxy* p = nullptr) noexcept : linear_ptr(p) {}
  AViewProxy(AViewProxy&& other) noexcept : linear_ptr(std::move(other)) {}
  AViewProxy& operator=(AViewProxy& other) noexcept {
    linear_ptr::operator=(other);
    return *this;
  }
  AViewProxy& operator=(AViewProxy&& other) noexcept { return *this = other; }
};

using CViewProxyList = owning_list<AViewProxy>;

class AViewProxyList : public linear_ptr<CViewProxyList, deallocate_generic<CViewProxyList*>> {
 public:
  explicit AViewProxyList(CViewProxyList* p = nullptr) noexcept : linear_ptr(p) {}
  AViewProxyList(AViewProxyList&& other) noexcept : linear_ptr(std::move(other)) {}
  AViewProxyList& operator=(AViewProxyList& other) noexcept {
    linear_ptr::operator=(other);
    return *this;
  }
  AViewProxyList& operator=(AViewProxyList&& other) noexcept { return *this = other; }
};

// Alignment of a view in its parent; 0 means not given.
enum : int32_t {
  kAlignFill = 1,
  kAlignCenter = 2,
  kAlignProportional = 3,
  kAlignLeft = 4,
  kAlignTop = 4,
  kAlignRight = 5,
  kAlignBottom = 5
};

// How a container arranges its children.
enum : int32_t { kPlaceColumn = 0, kPlaceRow = 1, kPlaceOffscreen = 2 };

// Stacked panes of the outermost stack lie this far below their place until created.
inline constexpr int32_t kOffscreenPush = 10000;

class CViewProxy {
 public:
  using iterator = CViewProxyList::iterator;

  static CViewProxy* Make(CGenerator* generator, const char* className,
                          CExpressionScope* parameters, CViewProxy* parent,
                          int32_t defaultHorizontal, int32_t defaultVertical, bool offscreen);
  // The same with a class name of `length` characters that need not end in a NUL.
  static CViewProxy* Make(CGenerator* generator, const char* className, uint32_t length,
                          CExpressionScope* parameters, CViewProxy* parent,
                          int32_t defaultHorizontal, int32_t defaultVertical, bool offscreen);
  static private_token* MakeView(CGenerator* generator, CViewProxy* root);

  CViewProxy(CViewProxy* parent, int32_t defaultHorizontal, int32_t defaultVertical,
             bool offscreen);
  CViewProxy(const CViewProxy&) = delete;
  CViewProxy& operator=(const CViewProxy&) = delete;
  ~CViewProxy();

  void InitViewProxy(CGenerator* generator, const char* className, CExpressionScope* parameters);
  void InitViewProxy(CGenerator* generator, const char* className, uint32_t length,
                     CExpressionScope* parameters);

  // The passes.
  void HandleCalculate();
  void HandleLayout();
  private_token* HandleCreate(CGenerator* generator, private_token* parentToken);

  int32_t GetWidth() const { return fWidth; }
  int32_t GetHeight() const { return fHeight; }
  int32_t GetTop() const { return fTop; }
  int32_t GetLeft() const { return fLeft; }
  int32_t GetInset() const { return fInset; }
  int32_t GetOutset() const { return fOutset; }
  int32_t GetLeftOutset() const { return fLeftOutset; }
  int32_t GetTopOutset() const { return fTopOutset; }
  int32_t GetRightOutset() const { return fRightOutset; }
  int32_t GetBottomOutset() const { return fBottomOutset; }
  int32_t GetLabelWidth() const { return fLabelWidth; }
  bool HasLabelWidth() const { return fHasLabelWidth; }
  int32_t GetTopInset() const { return fTopInset; }
  int32_t GetLeftOffset() const { return fLeftOffset; }
  int32_t GetTopOffset() const { return fTopOffset; }
  int32_t GetSpacing() const { return fSpacing; }
  int32_t GetHorizontal() const { return fHorizontal; }
  int32_t GetVertical() const { return fVertical; }
  int32_t GetChildHorizontalDefault() const { return fChildHorizontal; }
  int32_t GetChildVerticalDefault() const { return fChildVertical; }
  int32_t GetPlacement() const { return fPlacement; }
  CViewProxy* GetParent() const { return fParent; }
  bool GetIsOffscreen() const { return fIsOffscreen; }
  bool IsParentOffscreen() const { return fParent != nullptr && fParent->fIsOffscreen; }
  const char* GetClassName() const { return fClassName; }
  const CExpressionScope* GetPrivateScope() const {
    return fPrivateScope ? &*fPrivateScope : nullptr;
  }

  void SetWidth(int32_t width) { fWidth = width; }
  void SetHeight(int32_t height) { fHeight = height; }
  void SetTop(int32_t top) { fTop = top; }
  void SetLeft(int32_t left) { fLeft = left; }
  void SetLabelWidth(int32_t labelWidth) { fLabelWidth = labelWidth; }

  // A child's own alignment, with "not given" read as left and as center.
  static int32_t GetChildHorizontal(const CViewProxy* child);
  static int32_t GetChildVertical(const CViewProxy* child);

  iterator begin() { return fChildList.begin(); }
  iterator end() { return fChildList.end(); }
  std::size_t size() const { return fChildList.size(); }
  CViewProxy* last() const;
  void reverse() { fChildList.reverse(); }
  void splice(iterator pos, CViewProxyList& other, iterator first, iterator last) {
    fChildList.splice(pos, other, first, last);
  }
  // Moves every element of the list, in order, to the end of the child list.
  void SetChildList(CViewProxyList* list);

 private:
  void CopyViewProxyVariables(const CExpressionScope* parameters);
  void UpdateToScope(int32_t defaultSpacing);
  void Calculate();
  void CalculateColumn();
  void CalculateRow();
  void CalculateOffscreen();
  void Layout();
  void LayoutColumn();
  void LayoutRow();
  void LayoutOffscreen();
  void LayoutChildWidth(CViewProxy* child, bool withLabel);
  void Offset();
  private_token* Create(CGenerator* generator, private_token* parentToken);
  // The spare length each filling, centred or proportional child gets along the direction.
  int32_t SpareLength(int32_t length, int32_t sum, bool vertical);

  // The children and the private scope live inside the proxy: a view costs one allocation
  // for itself and one for its scope's records, and the passes read a proxy without
  // following pointers to its parts.
  CViewProxyList fChildList;
  int32_t fWidth = 0, fHeight = 0;
  int32_t fTop = 0, fLeft = 0;
  int32_t fInset = 0;
  int32_t fOutset = 0;
  int32_t fLeftOutset = 0, fTopOutset = 0, fRightOutset = 0, fBottomOutset = 0;
  int32_t fLabelWidth = 0;
  int32_t fTopInset = 0;
  int32_t fHorizontal = 0, fVertical = 0;
  int32_t fSpacing = 0;
  // Kept in the generator's string store, which outlives every proxy measured with it.
  const char* fClassName = nullptr;
  int32_t fMarginLeft = 0, fMarginTop = 0, fMarginRight = 0, fMarginBottom = 0;
  int32_t fLeftOffset = 0, fTopOffset = 0;
  int32_t fChildHorizontal = 0, fChildVertical = 0;
  int32_t fPlacement = 0;
  bool fHasLabelWidth = false;
  bool fReverse = false;
  CViewProxy* fParent;
  bool fIsOffscreen;
  int32_t fDefaultHorizontal, fDefaultVertical;
  int32_t fSumChildWidths = 0;
  int32_t fSumChildHeights = 0;
  // Last, so that the fields the passes read share a few cache lines ahead of it.
  std::optional<CExpressionScope> fPrivateScope;
};

}  // namespace velto::tolv
