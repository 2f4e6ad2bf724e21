// A generator that records what the passes ask of it, for tests and benchmarks.
//
// Measuring gives a view the size its class was registered with, unless the view gives its
// own width or height; a "label_width" parameter is kept as the widget's label area, and a
// "name" parameter is kept so a test can find the view again. Creating records the final
// geometry and the parent, in creation order.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "layout/view/generator.h"

namespace velto::tolv::test_support {

struct RecordedView {
  std::string className;
  std::string name;
  int32_t top = 0, left = 0, width = 0, height = 0;
  int32_t outset = 0, topOutset = 0, leftOutset = 0, bottomOutset = 0, rightOutset = 0;
  int32_t labelWidth = 0;
  int parent = -1;  // index in Created(), -1 for the root
};

class CRecordingGenerator : public CGenerator {
 public:
  struct Size {
    int32_t width, height;
  };

  // Sizes a class's widgets get when their view gives none.
  void SetClassSize(const std::string& className, int32_t width, int32_t height);
  // When false, neither names nor class names are kept (for measuring the passes alone).
  void SetRecordNames(bool record) { fRecordNames = record; }

  void Calculate(const char* className, const CExpressionScope* parameters,
                 CExpressionScope* privateScope) override;
  private_token* Create(const char* className, const CExpressionScope* privateScope,
                        private_token* parent) override;

  const std::vector<std::string>& Calculated() const { return fCalculated; }
  const std::deque<RecordedView>& Created() const { return fCreated; }
  // The created view of that name; throws std::out_of_range when there is none.
  const RecordedView& View(const std::string& name) const;
  // Window-relative top and left of a created view, summing its ancestors' positions.
  int32_t AbsoluteTop(const RecordedView& view) const;
  int32_t AbsoluteLeft(const RecordedView& view) const;
  void Clear();

 private:
  std::map<std::string, Size> fSizes;
  std::vector<std::string> fCalculated;
  std::deque<RecordedView> fCreated;
  bool fRecordNames = true;
};

}  // namespace velto::tolv::test_support
