/*
 * Turns a tree of views into placed widgets in three passes. Measuring runs from the leaves up,
 * since a container grows from its children; layout runs from the root down, since a child's final
 * size can depend on its parent's; creation goes in pre-order, handing each child its parent's
 * token. Before the passes, each proxy copies its layout parameters into a private scope, lets the
 * generator add the widget's size there and loads the result into the fields the passes share.
 * Create writes the final geometry back into that scope.
 */
#include "layout/view/view_proxy.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "layout/view/scope_helpers.h"

namespace velto::tolv {

namespace {

// Layout parameters a view's private scope receives from what its parameter scope sees.
constexpr CIdentifier kCopiedLongs[] = {
    "width",      "height",        "inset",         "top_inset",        "outset",
    "top_outset", "left_outset",   "bottom_outset", "right_outset",     "horizontal",
    "vertical",   "spacing",       "placement",     "child_horizontal", "child_vertical",
    "margin",     "margin_width",  "margin_height", "margin_left",      "margin_right",
    "margin_top", "margin_bottom", "left_offset",   "top_offset"};

int32_t Max(int32_t a, int32_t b) {
  return VROMax(a, b);
}
// Lengths come from the definition's text and can be extreme; signed overflow would be undefined,
// so sums, differences and gaps wrap instead.
int32_t Add(int32_t a, int32_t b) {
  return WrapAdd(a, b);
}
int32_t Sub(int32_t a, int32_t b) {
  return WrapSub(a, b);
}

// There is one gap fewer than there are children: spacing 8 with 3 children gives 16. The test for
// fewer than two also keeps count - 1 from wrapping when count is 0.
int32_t Gaps(int32_t spacing, std::size_t count) {
  return count < 2 ? 0 : WrapMul(spacing, static_cast<int32_t>(static_cast<uint32_t>(count - 1)));
}

// Rounds half away from zero, clamping to the 32-bit range first so the conversion is defined.
int32_t Round32(double value) {
  // NaN would fail both range tests below and reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

// A proportional child's position in its slot. A slot that spans the whole inner length (or
// more) has no ratio, so the child stays at the slot's start.
int32_t Proportional(int32_t position, int32_t start, int32_t extra, int32_t inner, int32_t size) {
  // The slot is extra + size long. A slot at the very start leaves its child at the slot's start,
  // one that ends at the inner end pushes it by the whole extra, and those between move in
  // proportion. With start 10, position 35, extra 30, inner 100 and size 20, the offset is 30 * 25
  // / 50 = 15 and the child lands at 50.
  const int64_t denominator =
      static_cast<int64_t>(inner) - (static_cast<int64_t>(extra) + static_cast<int64_t>(size));
  if (denominator <= 0) return position;
  const double offset = static_cast<double>(extra) *
                        (static_cast<double>(position) - static_cast<double>(start)) /
                        static_cast<double>(denominator);
  return Round32(static_cast<double>(position) + offset);
}

// Left, right, top and bottom children keep to an edge and take no share of the spare length.
bool SharesSpare(int32_t alignment) {
  return alignment == kAlignFill || alignment == kAlignCenter || alignment == kAlignProportional;
}

// Covers every alignment but right and bottom (5), the ones that hang from the far edge.
bool StopsTrailingWalk(int32_t alignment) {
  return alignment >= 1 && alignment <= 4;
}

}  // namespace

CViewProxy::CViewProxy(CViewProxy* parent, int32_t defaultHorizontal, int32_t defaultVertical,
                       bool offscreen)
    : fParent(parent),
      fIsOffscreen(offscreen),
      fDefaultHorizontal(defaultHorizontal),
      fDefaultVertical(defaultVertical) {}

CViewProxy::~CViewProxy() = default;

CViewProxy* CViewProxy::Make(CGenerator* generator, const char* className,
                             CExpressionScope* parameters, CViewProxy* parent,
                             int32_t defaultHorizontal, int32_t defaultVertical, bool offscreen) {
  // The holder owns the proxy until initialisation is over, so an exception from the generator
  // does not leak it.
  AViewProxy proxy(new CViewProxy(parent, defaultHorizontal, defaultVertical, offscreen));
  proxy->InitViewProxy(generator, className, parameters);
  return proxy.release();
}

CViewProxy* CViewProxy::Make(CGenerator* generator, const char* className, uint32_t length,
                             CExpressionScope* parameters, CViewProxy* parent,
                             int32_t defaultHorizontal, int32_t defaultVertical, bool offscreen) {
  AViewProxy proxy(new CViewProxy(parent, defaultHorizontal, defaultVertical, offscreen));
  proxy->InitViewProxy(generator, className, length, parameters);
  return proxy.release();
}

void CViewProxy::InitViewProxy(CGenerator* generator, const char* className,
                               CExpressionScope* parameters) {
  InitViewProxy(generator, className, static_cast<uint32_t>(std::strlen(className)), parameters);
}

// The order matters: the parameters are copied first so that the widget's Calculate can see them,
// and the fields are loaded last so that they include what the widget wrote. The class name goes
// into the generator's store because the one passed in need not end at length; the generator must
// therefore outlive the proxy.
void CViewProxy::InitViewProxy(CGenerator* generator, const char* className, uint32_t length,
                               CExpressionScope* parameters) {
  fClassName = generator->GetIdentifiers()->AddString(className, length);
  // Without a parent scope, lookups here cannot fall through to the enclosing blocks; what the
  // passes should see has to be copied in.
  fPrivateScope.emplace(nullptr, nullptr, generator->GetIdentifiers(), nullptr);
  CopyViewProxyVariables(parameters);
  const int32_t defaultSpacing = ScopeInt(parameters, CIdentifier("gSpace"), 0);
  generator->Calculate(fClassName, parameters, &*fPrivateScope);
  UpdateToScope(defaultSpacing);
}

void CViewProxy::CopyViewProxyVariables(const CExpressionScope* parameters) {
  CExpressionScope* own = &*fPrivateScope;
  uint64_t visible[2];
  parameters->GetChainOccupancy(visible);
  for (const CIdentifier& name : kCopiedLongs) {
    // A name that the occupancy bits rule out is skipped without a lookup, as most views set few
    // of these parameters.
    if (CExpressionScope::MayHold(visible, name.Bucket())) ScopeCopyInt(own, parameters, name);
  }
  ScopeCopyBool(own, parameters, CIdentifier("reverse"));
  // The parent's child alignment applies only when the view's own parameters and the enclosing
  // blocks gave none. It is stored in the scope, not just in the field, so that the widget's
  // Calculate sees it too.
  if (fDefaultHorizontal != 0 && !own->DefinedVariable(CIdentifier("horizontal"))) {
    own->SetVariable(CIdentifier("horizontal"), fDefaultHorizontal);
  }
  if (fDefaultVertical != 0 && !own->DefinedVariable(CIdentifier("vertical"))) {
    own->SetVariable(CIdentifier("vertical"), fDefaultVertical);
  }
}

// Loads the fields from the private scope. Specific names fall back to general ones, so the
// general ones are read first: margin 10 with margin_width 4 gives 4 at the left and right and 10
// at the top and bottom. The four side outsets fall back to outset in the same way.
void CViewProxy::UpdateToScope(int32_t defaultSpacing) {
  const CExpressionScope* own = &*fPrivateScope;
  fWidth = ScopeInt(own, CIdentifier("width"), 0);
  fHeight = ScopeInt(own, CIdentifier("height"), 0);
  fInset = ScopeInt(own, CIdentifier("inset"), 0);
  fTopInset = ScopeInt(own, CIdentifier("top_inset"), 0);
  fOutset = ScopeInt(own, CIdentifier("outset"), 0);
  fTopOutset = ScopeInt(own, CIdentifier("top_outset"), fOutset);
  fLeftOutset = ScopeInt(own, CIdentifier("left_outset"), fOutset);
  fBottomOutset = ScopeInt(own, CIdentifier("bottom_outset"), fOutset);
  fRightOutset = ScopeInt(own, CIdentifier("right_outset"), fOutset);
  fHorizontal = ScopeInt(own, CIdentifier("horizontal"), fDefaultHorizontal);
  fVertical = ScopeInt(own, CIdentifier("vertical"), fDefaultVertical);
  fSpacing = ScopeInt(own, CIdentifier("spacing"), defaultSpacing);
  fReverse = ScopeBool(own, CIdentifier("reverse"), false);
  fPlacement = ScopeInt(own, CIdentifier("placement"), kPlaceColumn);
  fChildHorizontal = ScopeInt(own, CIdentifier("child_horizontal"),
                              fPlacement == kPlaceOffscreen ? kAlignFill : 0);
  fChildVertical = ScopeInt(own, CIdentifier("child_vertical"), 0);
  const int32_t margin = ScopeInt(own, CIdentifier("margin"), 0);
  const int32_t marginWidth = ScopeInt(own, CIdentifier("margin_width"), margin);
  const int32_t marginHeight = ScopeInt(own, CIdentifier("margin_height"), margin);
  fMarginLeft = ScopeInt(own, CIdentifier("margin_left"), marginWidth);
  fMarginRight = ScopeInt(own, CIdentifier("margin_right"), marginWidth);
  fMarginTop = ScopeInt(own, CIdentifier("margin_top"), marginHeight);
  fMarginBottom = ScopeInt(own, CIdentifier("margin_bottom"), marginHeight);
  fLeftOffset = ScopeInt(own, CIdentifier("left_offset"), 0);
  fTopOffset = ScopeInt(own, CIdentifier("top_offset"), 0);
  // label_width is not among the copied parameters, so it is present here only if the widget's
  // Calculate set it.
  fHasLabelWidth = own->DefinedVariable(CIdentifier("label_width"));
  fLabelWidth = ScopeInt(own, CIdentifier("label_width"), 0);
}

// An alignment of 0 means unset and reads as left here and as centre in GetChildVertical. A child
// of a column without a vertical alignment therefore takes a share of the spare height.
int32_t CViewProxy::GetChildHorizontal(const CViewProxy* child) {
  return child->fHorizontal == 0 ? kAlignLeft : child->fHorizontal;
}

int32_t CViewProxy::GetChildVertical(const CViewProxy* child) {
  return child->fVertical == 0 ? kAlignCenter : child->fVertical;
}

CViewProxy* CViewProxy::last() const {
  if (fChildList.empty()) throw std::logic_error("Warning! (size() > 0)");
  return fChildList.back();
}

// Moves the children over and leaves the given list empty; a second call appends to the children
// already there.
void CViewProxy::SetChildList(CViewProxyList* list) {
  if (list == nullptr) return;
  fChildList.splice(fChildList.end(), *list, list->begin(), list->end());
}

// ---- measure ----

void CViewProxy::HandleCalculate() {
  // Children first: Calculate reads their final measured sizes, label widths and outsets.
  for (CViewProxy* child : fChildList) child->HandleCalculate();
  Calculate();
}

void CViewProxy::Calculate() {
  if (fChildList.empty()) return;
  // Reversing the list itself makes layout and creation follow the new order as well. Measuring
  // must run once per view, since a second run would turn the order back.
  if (fReverse) fChildList.reverse();
  switch (fPlacement) {
    case kPlaceColumn:
      CalculateColumn();
      break;
    case kPlaceRow:
      CalculateRow();
      break;
    case kPlaceOffscreen:
      CalculateOffscreen();
      break;
    default:
      break;
  }
}

void CViewProxy::CalculateColumn() {
  // A margin already leaves room for a child's outset, so only the excess counts: an outset of 12
  // inside a margin of 10 needs 2. Along a column, only the first and last child touch the top and
  // bottom edges, while every child touches the sides.
  fTopOutset = Max(fTopOutset, Sub(fChildList.front()->fTopOutset, fMarginTop));
  fBottomOutset = Max(fBottomOutset, Sub(last()->fBottomOutset, fMarginBottom));
  int32_t widest = 0, maxLabel = 0, maxField = 0, sum = 0;
  for (const CViewProxy* c : fChildList) {
    fLeftOutset = Max(fLeftOutset, Sub(c->fLeftOutset, fMarginLeft));
    fRightOutset = Max(fRightOutset, Sub(c->fRightOutset, fMarginRight));
    const int32_t h = GetChildHorizontal(c);
    // Label and field are measured apart for fill and left children so that the fields can line
    // up. Children of label 60, width 200 and label 80, width 180 give a label of 80 and a field
    // of 140, so the column needs 220, more than either child.
    if (h != kAlignFill && h != kAlignLeft) {
      widest = Max(widest, c->fWidth);
    } else if (c->fHasLabelWidth) {
      fHasLabelWidth = true;
      maxLabel = Max(maxLabel, c->fLabelWidth);
      maxField = Max(maxField, Sub(c->fWidth, c->fLabelWidth));
    } else {
      widest = Max(widest, Add(c->fWidth, c->fInset));
    }
    sum = Add(sum, c->fHeight);
  }
  // Kept without the gaps, because SpareLength takes them off by itself.
  fSumChildHeights = sum;
  if (fHasLabelWidth) fLabelWidth = Max(fLabelWidth, Add(maxLabel, fMarginLeft));
  sum = Add(sum, Gaps(fSpacing, fChildList.size()));
  // A declared height or width acts as a minimum; the content can only enlarge it.
  fHeight = Max(Add(Add(sum, fMarginTop), fMarginBottom), fHeight);
  fWidth = Max(Add(Add(Max(widest, Add(maxField, maxLabel)), fMarginLeft), fMarginRight), fWidth);
}

void CViewProxy::CalculateRow() {
  const CViewProxy* first = fChildList.front();
  const int32_t h0 = GetChildHorizontal(first);
  fLeftOutset = Max(fLeftOutset, Sub(Max(0, Sub(first->fLeftOutset, fMarginLeft)), fLeftOutset));
  fRightOutset =
      Max(fRightOutset, Sub(Max(0, Sub(last()->fRightOutset, fMarginRight)), fRightOutset));
  // Only the first child can offer its label to a surrounding column. The margin and outset in
  // front of it are added, and LayoutRow takes the same two off again.
  if (first->fHasLabelWidth && h0 != kAlignCenter) {
    fHasLabelWidth = true;
    fLabelWidth = Add(Add(first->fLabelWidth, fMarginLeft), fLeftOutset);
  }
  int32_t below = 0, sum = 0;
  for (const CViewProxy* c : fChildList) {
    fTopInset = Max(fTopInset, c->fTopInset);
    // The parts above and below the inset line are maximised apart, since children line up on that
    // line. Height 30 with inset 4 and height 20 with inset 10 need 10 + 26 = 36, more than the
    // taller child.
    below = Max(below, Sub(c->fHeight, c->fTopInset));
    fTopOutset = Max(fTopOutset, Sub(c->fTopOutset, fMarginTop));
    fBottomOutset = Max(fBottomOutset, Sub(c->fBottomOutset, fMarginBottom));
    sum = Add(sum, c->fWidth);
  }
  fSumChildWidths = sum;
  sum = Add(sum, Gaps(fSpacing, fChildList.size()));
  fHeight = Max(Add(Add(Add(below, fTopInset), fMarginTop), fMarginBottom), fHeight);
  fWidth = Max(Add(Add(sum, fMarginLeft), fMarginRight), fWidth);
}

// Children lie on top of each other, so the largest width and height count and nothing is summed.
void CViewProxy::CalculateOffscreen() {
  int32_t widest = 0, tallest = 0;
  for (const CViewProxy* c : fChildList) {
    fTopOutset = Max(fTopOutset, Sub(c->fTopOutset, fMarginTop));
    fBottomOutset = Max(fBottomOutset, Sub(c->fBottomOutset, fMarginBottom));
    fLeftOutset = Max(fLeftOutset, Sub(c->fLeftOutset, fMarginLeft));
    fRightOutset = Max(fRightOutset, Sub(c->fRightOutset, fMarginRight));
    widest = Max(widest, c->fWidth);
    tallest = Max(tallest, c->fHeight);
  }
  fHeight = Max(Add(Add(fMarginTop, fMarginBottom), tallest), fHeight);
  fWidth = Max(Add(Add(fMarginLeft, fMarginRight), widest), fWidth);
}

// ---- layout ----

void CViewProxy::HandleLayout() {
  // Layout fixes the children's sizes before their own HandleLayout divides that space further.
  // Offset comes after it because Layout assigns positions afresh and would overwrite the shift.
  Layout();
  Offset();
  for (CViewProxy* child : fChildList) child->HandleLayout();
}

void CViewProxy::Layout() {
  if (fChildList.empty()) return;
  switch (fPlacement) {
    case kPlaceRow:
      LayoutRow();
      break;
    case kPlaceOffscreen:
      LayoutOffscreen();
      break;
    default:
      LayoutColumn();
      break;
  }
}

// Only moves the children; the room they take in the walk is unchanged, so siblings do not shift
// with them. A view's offsets are applied by its parent, so those of the root have no effect.
void CViewProxy::Offset() {
  for (CViewProxy* c : fChildList) {
    c->fLeft = Add(c->fLeft, c->fLeftOffset);
    c->fTop = Add(c->fTop, c->fTopOffset);
  }
}

// The share of spare length for one fill, centre or proportional child. Length 300 with three
// children, spacing 10 and a sum of 200 leaves 80, so two sharing children get 40 each. The
// remainder of the division is dropped, and content that is too long gives 0 instead of shrinking
// anyone.
int32_t CViewProxy::SpareLength(int32_t length, int32_t sum, bool vertical) {
  int64_t sharing = 0;
  for (const CViewProxy* c : fChildList) {
    if (SharesSpare(vertical ? GetChildVertical(c) : GetChildHorizontal(c))) ++sharing;
  }
  const int32_t avail = Sub(length, Gaps(fSpacing, fChildList.size()));
  if (sharing == 0 || avail <= sum) return 0;
  // The difference of two 32-bit lengths needs 33 bits; the share is wrapped like any length.
  const int64_t share = (static_cast<int64_t>(avail) - sum) / sharing;
  return static_cast<int32_t>(static_cast<uint32_t>(share));
}

void CViewProxy::LayoutColumn() {
  const int32_t start = Add(fMarginTop, fTopOutset);
  const int32_t inner = Sub(Sub(fHeight, start), Add(fMarginBottom, fBottomOutset));
  const int32_t extra =
      SpareLength(Sub(Sub(fHeight, fMarginTop), fMarginBottom), fSumChildHeights, true);

  // Bottom-aligned children at the end hang from the bottom margin; the walk stops at the
  // first child aligned otherwise, which leads the rest.
  iterator leadingEnd = fChildList.begin();
  // Distance from the bottom edge already taken. With height 100, margin 5 and spacing 10, two
  // bottom children of height 20 land at 75 and, for the earlier one, 45.
  int32_t used = fMarginBottom;
  for (auto it = fChildList.rbegin(); it != fChildList.rend(); ++it) {
    CViewProxy* c = *it;
    const int32_t v = GetChildVertical(c);
    if (v == kAlignBottom) c->fTop = Sub(Sub(fHeight, used), c->fHeight);
    used = Add(used, Add(c->fHeight, fSpacing));
    if (StopsTrailingWalk(v)) {
      // base() points just behind the child that stopped the walk, so that child still belongs to
      // the leading part. If no child stops it, leadingEnd stays at the beginning and the walk
      // below places nothing.
      leadingEnd = it.base();
      break;
    }
  }

  int32_t y = start;
  for (iterator it = fChildList.begin(); it != leadingEnd; ++it) {
    CViewProxy* c = *it;
    const int32_t v = GetChildVertical(c);
    switch (v) {
      case kAlignFill:
        c->fHeight = Add(c->fHeight, extra);
        c->fTop = y;
        break;
      case kAlignCenter:
        c->fTop = Add(y, extra / 2);
        break;
      case kAlignProportional:
        c->fTop = Proportional(y, start, extra, inner, c->fHeight);
        break;
      case kAlignTop:
      // A bottom child that has a stopping child after it cannot hang from the edge, so it is
      // placed in sequence, overriding the position from the walk above.
      case kAlignBottom:
        c->fTop = y;
        break;
      default:
        break;
    }
    y = Add(y, Add(c->fHeight, fSpacing));
    // A fill child has already taken the share into its height. The other two kept their size, so
    // the rest of their slot is added here.
    if (v == kAlignCenter || v == kAlignProportional) y = Add(y, extra);
  }

  for (CViewProxy* c : fChildList) LayoutChildWidth(c, fHasLabelWidth);
}

// Sets the horizontal position, and where needed the width, of a child whose siblings are not
// beside it; columns and offscreen containers both use it.
void CViewProxy::LayoutChildWidth(CViewProxy* c, bool withLabel) {
  switch (GetChildHorizontal(c)) {
    case kAlignFill:
      c->fWidth = Sub(Sub(fWidth, fMarginLeft), fMarginRight);
      // A row that receives this label width passes it on to its first child in its own LayoutRow,
      // which runs later.
      if (withLabel) c->fLabelWidth = Sub(fLabelWidth, fMarginLeft);
      c->fLeft = Add(fMarginLeft, fLeftOutset);
      break;
    case kAlignCenter:
    case kAlignProportional:
      c->fLeft = Add(fLeftOutset, Sub(fWidth, c->fWidth) / 2);
      break;
    case kAlignLeft:
      if (withLabel && c->fHasLabelWidth) {
        // Widens the label to the column's and the child by the same amount, so the field keeps
        // its width: with a column label of 90 and margin 10, a child of label 60 and width 200
        // becomes label 80 and width 220.
        const int32_t label = Sub(fLabelWidth, fMarginLeft);
        c->fWidth = Add(c->fWidth, Sub(label, c->fLabelWidth));
        c->fLabelWidth = label;
      }
      c->fLeft = Add(Add(fMarginLeft, fLeftOutset), c->fInset);
      break;
    case kAlignRight:
      // Ends at the right margin, as the trailing children of a row do.
      c->fLeft = Sub(Sub(fWidth, fMarginRight), c->fWidth);
      break;
    default:
      break;
  }
}

void CViewProxy::LayoutRow() {
  CViewProxy* first = fChildList.front();
  // Runs before the spare width is computed. A surrounding column may have widened this row's
  // label, and the growth of the first child must also enter the sum, or the same space would be
  // handed out twice.
  if (fLabelWidth > 0 && first->fHasLabelWidth && GetChildHorizontal(first) != kAlignCenter) {
    const int32_t label = Sub(fLabelWidth, Add(fMarginLeft, fLeftOutset));
    const int32_t growth = Sub(label, first->fLabelWidth);
    first->fWidth = Add(first->fWidth, growth);
    first->fLabelWidth = label;
    fSumChildWidths = Add(fSumChildWidths, growth);
  }
  const int32_t start = Add(fMarginLeft, fLeftOutset);
  const int32_t extra =
      SpareLength(Sub(Sub(fWidth, fMarginLeft), fMarginRight), fSumChildWidths, false);
  const int32_t inner = Sub(Sub(fWidth, start), Add(fMarginRight, fRightOutset));

  // Children line up on their top insets.
  for (CViewProxy* c : fChildList) {
    // A child with a smaller top inset starts lower: with a row inset of 10, margin 5 and no
    // outset, a child with inset 4 starts at 11, so its inset line falls at 15 like the others.
    const int32_t topEdge = Sub(Add(fTopInset, Add(fMarginTop, fTopOutset)), c->fTopInset);
    const int32_t bottomEdge = Add(Sub(fHeight, fMarginBottom), fTopOutset);
    switch (GetChildVertical(c)) {
      case kAlignCenter:
        c->fTop = Add(topEdge, Sub(Sub(bottomEdge, topEdge), c->fHeight) / 2);
        break;
      case kAlignFill:
        c->fTop = topEdge;
        c->fHeight = Sub(bottomEdge, topEdge);
        break;
      case kAlignTop:
        c->fTop = topEdge;
        break;
      case kAlignBottom:
        c->fTop = Sub(bottomEdge, c->fHeight);
        break;
      default:
        break;
    }
  }

  // The same two walks as in LayoutColumn, now along the width. With width 300, margin 10 and
  // spacing 8, two right-aligned children 80 wide at the end land at 210 and, for the earlier one,
  // 122.
  iterator leadingEnd = fChildList.begin();
  int32_t used = fMarginRight;
  for (auto it = fChildList.rbegin(); it != fChildList.rend(); ++it) {
    CViewProxy* c = *it;
    const int32_t h = GetChildHorizontal(c);
    if (h == kAlignRight) c->fLeft = Sub(Sub(fWidth, used), c->fWidth);
    used = Add(used, Add(c->fWidth, fSpacing));
    if (StopsTrailingWalk(h)) {
      leadingEnd = it.base();
      break;
    }
  }

  int32_t x = start;
  for (iterator it = fChildList.begin(); it != leadingEnd; ++it) {
    CViewProxy* c = *it;
    const int32_t h = GetChildHorizontal(c);
    switch (h) {
      case kAlignFill:
        c->fWidth = Add(c->fWidth, extra);
        c->fLeft = x;
        break;
      case kAlignCenter:
        c->fLeft = Add(x, extra / 2);
        break;
      case kAlignProportional:
        c->fLeft = Proportional(x, start, extra, inner, c->fWidth);
        break;
      case kAlignLeft:
      case kAlignRight:
        c->fLeft = x;
        break;
      default:
        break;
    }
    x = Add(x, Add(c->fWidth, fSpacing));
    // Steps over the rest of the slot, which a fill child has already covered with its grown
    // width.
    if (h == kAlignCenter || h == kAlignProportional) x = Add(x, extra);
  }
}

void CViewProxy::LayoutOffscreen() {
  // The push is left out when the parent is already offscreen, so nested containers do not add it
  // again.
  const int32_t push = IsParentOffscreen() ? 0 : kOffscreenPush;
  for (CViewProxy* c : fChildList) {
    LayoutChildWidth(c, false);
    c->fTop = Add(push, Add(fMarginTop, fTopOutset));
    c->fHeight = Sub(Sub(fHeight, fMarginTop), fMarginBottom);
  }
}

// ---- create ----

private_token* CViewProxy::HandleCreate(CGenerator* generator, private_token* parentToken) {
  // The view comes before its children because they need its token as their parent.
  private_token* token = Create(generator, parentToken);
  for (CViewProxy* child : fChildList) child->HandleCreate(generator, token);
  return token;
}

// The private scope still holds the measured values, so whatever layout changed must be written
// back before the generator reads it. top and left are not among the copied parameters and get
// their final values here.
private_token* CViewProxy::Create(CGenerator* generator, private_token* parentToken) {
  CExpressionScope* own = &*fPrivateScope;
  own->SetVariable(CIdentifier("height"), fHeight);
  own->SetVariable(CIdentifier("width"), fWidth);
  own->SetVariable(CIdentifier("top"), fTop);
  own->SetVariable(CIdentifier("left"), fLeft);
  own->SetVariable(CIdentifier("outset"), fOutset);
  own->SetVariable(CIdentifier("top_outset"), fTopOutset);
  own->SetVariable(CIdentifier("left_outset"), fLeftOutset);
  own->SetVariable(CIdentifier("bottom_outset"), fBottomOutset);
  own->SetVariable(CIdentifier("right_outset"), fRightOutset);
  own->SetVariable(CIdentifier("label_width"), fLabelWidth);
  return generator->Create(fClassName, own, parentToken);
}

// The passes must run in this order, and once for each tree, because measuring reverses child
// lists and layout grows sizes in place.
private_token* CViewProxy::MakeView(CGenerator* generator, CViewProxy* root) {
  root->HandleCalculate();
  root->HandleLayout();
  private_token* token = root->HandleCreate(generator, nullptr);
  // A root that the generator recorded itself takes precedence over the token of the outermost
  // view; with CVerifyGenerator, which sets neither, the result is null.
  return generator->GetRoot() != nullptr ? generator->GetRoot() : token;
}

}  // namespace velto::tolv
