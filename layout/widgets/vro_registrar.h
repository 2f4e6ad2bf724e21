// The process-wide registry from view class names to the functions that make their widgets.
//
// A name nobody registered makes the empty widget, so a description never fails for an unknown
// view name. Entries are overwritten, never removed one by one; the whole table is emptied and
// filled again with the built-in classes.
#pragma once

#include <memory>
#include <string>

#include "layout/dialog/string_map.h"
#include "layout/expression/expression_scope.h"
#include "layout/view/generator.h"

namespace velto::tolv {

class CVroBox;

using VroMakeFunction = CVroBox* (*)();
using VroClassTable = hash_map<std::string, VroMakeFunction>;

class UVroRegistrar {
 public:
  static void RegisterClass(std::string name, VroMakeFunction make);
  // Entries stay: the registry is only ever emptied whole.
  static void UnregisterClass(std::string name);
  static bool IsClassRegistered(std::string name);
  // The empty widget's make function for a name nobody registered.
  static VroMakeFunction GetMakeFunction(std::string name);
  static VroClassTable& GetClassTable();
  static void DisposeClassTable();

  // Makes the widget of the class, names it and lets it measure itself. The caller keeps the
  // box until the create pass hands it to the tree.
  static std::unique_ptr<CVroBox> CalculateObject(std::string name, const CExpressionScope* params,
                                                  CExpressionScope* own);
  static CVroBox* CreateObject(CVroBox* box, const CExpressionScope* own, private_token* parent);
};

// Registers every built-in widget class; a built-in name that was redirected to another class
// points to its own again, other names stay as they are.
void RegisterVroClasses();
// The platform probe and the registry, once per process.
void InitializeVro();

}  // namespace velto::tolv
