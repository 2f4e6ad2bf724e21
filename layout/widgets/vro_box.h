// The base of every widget of a dialog: its frame, ids, the window, control and companion
// check box it owns or uses, its flags, the tree of boxes, and what all widgets share
// (control rectangle, embedding, control ids, visibility and enabling through the tree,
// finding boxes by id, refreshing localized texts).
//
// A box is made and measured when its view's declaration is read, created once after layout,
// and then lives in the dialog's tree: each box owns its children, the dialog owns the root,
// and deleting the root disposes of the window and with it of every control.
//
// A widget class overrides Calculate (the base's first, then copy into own what Create will
// read, then write "width" and "height" when it sizes itself) and Create (the base's first,
// then make the control in GetWindow() at fBounds and hand it to FinishCreate), gives itself
// a static Make, and is listed in the registry's table of built-in classes.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "layout/dialog/descriptor.h"
#include "layout/expression/expression_scope.h"
#include "layout/view/generator.h"
#include "platform/controls.h"
#include "platform/windows.h"

namespace velto::tolv {

class CVroBox {
 public:
  using ChildList = std::list<CVroBox*>;

  CVroBox() = default;
  CVroBox(const CVroBox&) = delete;
  CVroBox& operator=(const CVroBox&) = delete;
  virtual ~CVroBox();

  // The widget's own measure: reads the view's parameters, copies into own what Create will
  // read, and leaves "width" and "height" there when it computes a size.
  virtual void Calculate(const CExpressionScope* params, CExpressionScope* own);
  // Makes the control at the laid-out place; the result is the parent token of the children.
  virtual CVroBox* Create(const CExpressionScope* own, private_token* parent);
  virtual void SetValue(CDescriptor& data);
  virtual void SetSubWidgetCheckBoxValue(bool value);
  // With honourCheckBox true a check-box-aware widget whose companion is off writes nothing.
  virtual void GetValue(CDescriptor& data, bool honourCheckBox);
  virtual bool GetSubWidgetCheckBoxValue();
  // Adjusts the frame of the control only, after the geometry is read and before the
  // control rectangle is computed.
  virtual void MetricsAdjustment();
  virtual void SetVisible(bool visible);
  virtual void SetEnabled(bool enabled);
  virtual void EnableSubWidgetCheckBox();
  virtual void DisableSubWidgetCheckBox();
  // Puts the refreshed name text into the control.
  virtual void UpdateWidgetText();
  virtual void Redraw();

  void IVroBox(const CExpressionScope* own, private_token* parent);
  WindowRef GetWindow() const;
  ControlRef GetParentControl() const;
  CVroBox* TopBox();
  int16_t ParentTop() const;
  int16_t ParentLeft() const;
  static int32_t GetCascadingValue(const CExpressionScope* scope, const char* a, const char* b,
                                   const char* c);
  static void GetGivenWidthAndHeight(const CExpressionScope* scope, uint32_t& width,
                                     uint32_t& height);
  // In: the low 16 bits of width are the wrap width (0: no wrapping). Out: the larger of the
  // measured sizes of the localized "name" and "alt_name".
  static void GetNameWidthAndHeight(const CExpressionScope* scope, uint32_t& width,
                                    uint32_t& height);
  void PrepareAndActivate(const CExpressionScope* own, bool withFont);
  void AdjustPlatformControlVisibility(bool parentVisible);
  void AdjustPlatformControlEnablingStatus(bool parentEnabled);
  // Looks the name up again and refreshes this box and its descendants.
  void UpdateText();
  // Depth-first, pre-order; the first match wins. Sub view ids are those of companion check
  // boxes, so 0 (no companion) never matches.
  CVroBox* FindChildItem(uint16_t id);
  CVroBox* FindChildSubItem(uint16_t id);
  bool IsSubWidgetCheckBoxEnabled() const;

  // The tree takes a child it has adopted; used by IVroBox.
  void AdoptChild(CVroBox* child) { fChildren.push_back(child); }

  int16_t GetTop() const { return fTop; }
  int16_t GetLeft() const { return fLeft; }
  int16_t GetHeight() const { return fHeight; }
  int16_t GetWidth() const { return fWidth; }
  uint16_t GetViewId() const { return fViewId; }
  uint16_t GetSubViewId() const { return fSubViewId; }
  CVroBox* GetParent() const { return fParent; }
  ControlRef GetControl() const { return fControl; }
  ControlRef GetSubCheckBox() const { return fSubCheckBox; }
  int32_t GetFont() const { return fFont; }
  const std::string& GetClassName() const { return fClassName; }
  void SetClassName(const std::string& name) { fClassName = name; }
  bool IsCheckBoxAware() const { return fCheckBoxAware; }
  bool IsVisible() const { return fVisible; }
  bool IsEnabled() const { return fEnabled; }
  bool IsLocked() const { return fLocked; }
  bool IsLockDisable() const { return fLockDisable; }
  // Locked widgets whose class disables them when locked are shown disabled.
  bool IsShownLocked() const { return fLocked && fLockDisable; }
  const std::string& GetNameKey() const { return fNameKey; }
  CFStringRef GetName() const { return fName; }
  const Rect& GetBounds() const { return fBounds; }
  const ChildList& GetChildren() const { return fChildren; }

 protected:
  // Makes the companion check box over the control rectangle when the view asks for one and
  // the widget is not locked; the view's sub view id then names it.
  void MakeSubCheckBoxWhenAware(const CExpressionScope* own);
  // A new UTF-8 CFString of the localized key; null when the text is no valid UTF-8.
  static CFStringRef LookupName(const std::string& key);
  // Takes the control just made and embeds, identifies, shows and enables it.
  CVroBox* FinishCreate(const CExpressionScope* own, ControlRef control, bool withFont);
  // A metric of the top scope, such as "gButtonWidth", as the view sees it.
  static uint32_t Metric(const CExpressionScope* scope, const char* name);
  // Publishes the measured size as the box's "width" and "height".
  static void SetSize(CExpressionScope* own, uint32_t width, uint32_t height);
  // The given width and height, each taken from its metric where none is given; a null metric
  // leaves that side as given.
  static void SetGivenSizeOrMetrics(const CExpressionScope* params, CExpressionScope* own,
                                    const char* widthMetric, const char* heightMetric);
  // The given size and the size of the name, unwrapped or wrapped at the given width.
  static void GetGivenAndNameSize(const CExpressionScope* params, uint32_t& width, uint32_t& height,
                                  uint32_t& nameWidth, uint32_t& nameHeight,
                                  bool wrapAtGivenWidth = false);
  void SetLockDisable(bool lockDisable) { fLockDisable = lockDisable; }

  bool fCheckBoxAware = false;
  int16_t fTop = 0, fLeft = 0, fHeight = 0, fWidth = 0;
  uint16_t fViewId = 0;
  uint16_t fSubViewId = 0;
  WindowRef fWindow = nullptr;
  CVroBox* fParent = nullptr;
  ControlRef fControl = nullptr;
  ControlRef fSubCheckBox = nullptr;
  int32_t fFont = 0;
  std::string fClassName;
  bool fVisible = true;
  bool fEnabled = true;
  bool fLocked = false;
  bool fLockDisable = false;
  std::string fNameKey;
  CFStringRef fName = nullptr;
  Rect fBounds{};
  ChildList fChildren;
};

// The box a token stands for: the create pass's parent tokens are boxes.
inline CVroBox* ToBox(private_token* token) {
  return reinterpret_cast<CVroBox*>(token);
}
inline private_token* ToToken(CVroBox* box) {
  return reinterpret_cast<private_token*>(box);
}

}  // namespace velto::tolv
