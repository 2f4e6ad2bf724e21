// The generator of a dialog: gives each view its ids, copies the parameters every widget
// needs into the view's private scope, makes the widget and lets it measure itself; in the
// create pass lets the widget make its control and tells the dialog's callback of every window
// and control made.
//
// The widgets made while measuring stay with the generator until the create pass puts them
// into the tree, so a build that fails in between frees them. What the callback needs (its
// address, its parameter, the custom keys) comes from the dialog the generator belongs to,
// never from variables a layout description could assign.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "layout/view/generator.h"

namespace velto::tolv {

class CVroBox;
class CTolvInternal;

class CTolvGenerator : public CGenerator {
 public:
  // With a null dialog no callback is made and the root widget stays with the generator
  // until TakeRoot.
  explicit CTolvGenerator(CTolvInternal* dialog = nullptr);
  ~CTolvGenerator() override;

  void Calculate(const char* className, const CExpressionScope* params,
                 CExpressionScope* own) override;
  private_token* Create(const char* className, const CExpressionScope* own,
                        private_token* parent) override;

  // Frees the widgets measured but never created (a build that stopped half-way).
  void DiscardPending();
  std::size_t PendingCount() const { return fPending.size(); }
  // The root widget made without a dialog; the caller owns it.
  CVroBox* TakeRoot();

 private:
  CTolvInternal* fDialog;
  std::unordered_map<const CExpressionScope*, std::unique_ptr<CVroBox>> fPending;
  std::unique_ptr<CVroBox> fOwnedRoot;
};

// The process-wide view-id counter: 10000 at load, advanced before each use; after 65535 it
// continues at 10001.
uint16_t NextViewId();

// Copies a variable from one scope to another as a text when it holds no number; false when
// the source defines no such name.
bool ScopeCopyVar(CExpressionScope* to, const CExpressionScope* from, const char* name);

}  // namespace velto::tolv
