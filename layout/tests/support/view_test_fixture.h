// Evaluates view definitions with a recording generator and finds the created views.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "layout/view/express_view_scope.h"
#include "recording_generator.h"

namespace velto::tolv::test_support {

struct Rect {
  int32_t left, top, width, height;
  bool operator==(const Rect&) const = default;
};

// Lets a failed comparison print readable geometry.
inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "{left " << r.left << ", top " << r.top << ", " << r.width << "x" << r.height
             << "}";
}

class ViewTest : public ::testing::Test {
 protected:
  ViewTest() : fRoot(CExpressViewScope::Make(nullptr, &fGenerator, nullptr, nullptr, 1)) {}

  void Evaluate(const std::string& definition) {
    // Drops earlier records, so lookups by name see just the latest definition.
    fGenerator.Clear();
    fRoot->EvaluateViewDefinition(definition.c_str());
  }

  // The text of the error that evaluating the definition throws.
  std::string ErrorOf(const std::string& definition) {
    try {
      Evaluate(definition);
    } catch (const std::logic_error& e) {
      return e.what();
    }
    return "<no error>";
  }

  const RecordedView& V(const std::string& name) const { return fGenerator.View(name); }

  // The position is relative to the parent view, not to the window.
  Rect R(const std::string& name) const {
    const RecordedView& v = V(name);
    return {v.left, v.top, v.width, v.height};
  }

  // Must stay declared before fRoot, which is given its address: members are built in order and
  // destroyed in reverse, so the generator outlives the scope that uses it.
  CRecordingGenerator fGenerator;
  linear_ptr<CExpressViewScope> fRoot;
};

}  // namespace velto::tolv::test_support
