// The layout engine's variable store, and the object on which its expression language runs.
//
// Lookups walk from a scope outward through its parents; writes always go to the scope
// itself, so an inner scope hides an outer name without changing it. Names and texts live in
// a string store, either the scope's own or one shared with other scopes.
#pragma once

#include <cstdint>
#include <string>

#include "layout/expression/string_scope.h"
#include "layout/expression/vro_values.h"

namespace velto::tolv {

class CExpressionScope;
class CVroVariablePropertyList;
class CVroFunctionProperty;
class CVroFunctionPropertyList;
namespace Vro {
enum DataType : std::uint8_t;
}  // namespace Vro

// Functions that a client adds to the language as named-parameter calls.
class CClientFunctions {
 public:
  virtual int32_t CallFunction(char const* name, CExpressionScope* parameters) = 0;
  // Asked by set_number for the text behind a string argument.
  virtual void LookupZString(std::string& result, char const* text);
  virtual ~CClientFunctions();
};

// Told of every unit a scope recognises.
class CParseObserver {
 public:
  virtual void ObserveUnit(VroExpressionUnitType unit, char const* begin, char const* end) = 0;
  // While this answers false, a right-hand side that copies a variable copies nothing.
  virtual bool IsEvaluating() = 0;
  virtual ~CParseObserver();
};

class CExpressionScope {
 public:
  enum RelationOp : int32_t {
    kLess = 0,
    kLessEqual = 1,
    kEqual = 2,
    kGreaterEqual = 3,
    kGreater = 4,
    kNotEqual = 5
  };
  enum UnaryOp : int32_t { kPlus = 0, kMinus = 1, kNot = 2 };

  static constexpr int kBucketCount = 127;

  CExpressionScope(CExpressionScope const* parent, CClientFunctions* client, CStringScope* strings,
                   CParseObserver* observer);
  static CExpressionScope* Make(CExpressionScope const* parent, CClientFunctions* client,
                                CStringScope* strings, CParseObserver* observer);
  CExpressionScope(const CExpressionScope&) = delete;
  CExpressionScope& operator=(const CExpressionScope&) = delete;
  virtual ~CExpressionScope();

  void IExpressionScope() {}
  void AllowBooleans() {}

  // Writes, always into this scope.
  void SetVariable(char const* name, uint32_t length, Variable* value);
  void SetVariable(char const* name, uint32_t length, int32_t number);
  void SetVariable(char const* name, int32_t number);
  void SetVariable(char const* name, char const* text);

  // Reads, through this scope and its parents; the out-value is written only when found.
  bool GetVariable(char const* name, bool* value) const;
  bool GetVariable(char const* name, int32_t* value) const;
  bool GetVariable(char const* name, uint32_t* value) const;
  bool GetVariable(char const* name, char** value) const;
  bool DefinedVariable(char const* name) const;

  static int HashIdentifier(char const* name, uint32_t length);
  Variable* FindVariable(char const* name, uint32_t length, int bucket) const;
  Variable* FindAnyVariable(char const* name, uint32_t length) const;

  CStringScope* GetStrings() const { return fStrings; }
  CClientFunctions* GetClientFunctions() const { return fClient; }
  CParseObserver* GetObserver() const { return fObserver; }
  CExpressionScope const* GetParent() const { return fParent; }
  bool HasVariables() const { return fHasVariables != 0; }
  // Head of one bucket's chain, newest record first.
  Variable const* GetBucket(int bucket) const { return RecordAt(Head(bucket)); }

  // Entry points on a whole NUL-terminated text.
  bool EvaluateStatements(char const* text);
  int32_t EvaluateExpression(char const* text);
  bool EvaluateBooleanExpression(char const* text);
  bool IsValidBooleanExpression(char const* text);
  bool EvaluateStringExpression(char const* text, char** result);

  // Recognisers: each advances the cursor and writes its out-arguments only on success.
  bool MatchString(char const** cursor, char const* literal);
  bool IsIdent(char const** cursor, char const** start, uint32_t* length);
  bool IsQuotedString(char const** cursor, char const** start, uint32_t* length);
  bool IsOrdinal(char const** cursor, int32_t* value);
  bool IsUnaryOperator(char const** cursor, UnaryOp* op);
  bool IsMulOperator(char const** cursor, char* op);
  bool IsAddOperator(char const** cursor, char* op);
  bool IsRelationOperator(char const** cursor, RelationOp* op);
  bool IsEqualityOperator(char const** cursor, RelationOp* op);
  bool IsFactor(char const** cursor, int32_t* value);
  bool IsTerm(char const** cursor, int32_t* value);
  bool IsSimpleExpression(char const** cursor, int32_t* value);
  bool IsEquality(char const** cursor, int32_t* value);
  bool IsRelation(char const** cursor, int32_t* value);
  bool IsConjunction(char const** cursor, int32_t* value);
  bool IsBooleanExpression(char const** cursor, int32_t* value);
  bool IsIntrinsic(char const** cursor, int32_t* value);
  bool IsLimitFunction(char const** cursor, int32_t* value);
  bool IsDimFunction(char const** cursor, int32_t* value);
  bool IsInFunction(char const** cursor, int32_t* value);
  bool IsNamedParameterFunction(char const** cursor, int32_t* value);
  bool IsNamedParameterList(char const** cursor);
  bool IsNamedParameter(char const** cursor);
  bool IsRhs(char const** cursor, Variable* value, char const* terminators);
  bool IsStatementSequence(char const** cursor);
  bool IsStatement(char const** cursor);
  bool IsProcedureCall(char const** cursor);
  bool IsAssignment(char const** cursor);
  bool IsStepAssign(char const** cursor);
  bool IsAlignCenters(char const** cursor);
  bool IsSetNumber(char const** cursor);
  bool IsSetString(char const** cursor);
  bool IsStringExpression(char const** cursor, char** result);
  void CallObserverForUnit(VroExpressionUnitType unit, char const* begin, char const* end);

  static bool EqualIdent(char const* literal, char const* text, uint32_t length);

  // The language describing itself, for clients such as editors of layout descriptions.
  static const CVroVariablePropertyList& GetEnumValueList(char const* name);
  static const CVroVariablePropertyList& GetEnumValueListForVertical();
  static const CVroVariablePropertyList& GetEnumValueListForPlacement();
  static const CVroVariablePropertyList& GetEnumValueListForHorizontal();
  static const CVroVariablePropertyList& GetEnumValueListForFrame();
  static const CVroVariablePropertyList& GetEnumValueListForBool();
  static const CVroFunctionProperty& GetFunctionPropertyForAlignCenters();
  static const CVroFunctionProperty& GetFunctionPropertyForDim();
  static const CVroFunctionProperty& GetFunctionPropertyForIn();
  static const CVroFunctionProperty& GetFunctionPropertyForMax();
  static const CVroFunctionProperty& GetFunctionPropertyForMin();
  static const CVroFunctionProperty& GetFunctionPropertyForStep();
  static const CVroFunctionProperty& GetFunctionPropertyForEval();
  static const CVroFunctionPropertyList& GetFunctionPropertyList();
  static const CVroVariablePropertyList& GetCommonParameterPropertyList(bool forContainers);
  CVroVariablePropertyList MakeVariableList() const;
  static Vro::DataType GetVariableDataType(Variable const& variable);

 private:
  Variable* FindOrAdd(char const* name, uint32_t length);
  bool ReadFactor(char const** cursor, int32_t* value);
  Variable* NewRecord(uint32_t* number);
  // The record of a 1-based record number; null for 0.
  Variable* RecordAt(uint32_t number) const;
  uint32_t Head(int bucket) const {
    return fWideBuckets != nullptr ? fWideBuckets[bucket] : fBuckets[bucket];
  }
  void SetHead(int bucket, uint32_t number);
  void SetText(char const* name, uint32_t length, char const* text, uint32_t textLength);

  CStringScope fOwnStrings;
  CStringScope* fStrings;
  CClientFunctions* fClient;
  CParseObserver* fObserver;
  CExpressionScope const* fParent;
  int32_t fHasVariables = 0;
  // Chain heads are 1-based record numbers (0: empty chain), 16 bits wide while the scope has
  // fewer than 65536 records and 32 bits from then on: a quarter of the size of pointers, so a
  // scope is small and a lookup touches few cache lines. Records sit in blocks of 16 that the
  // scope owns: a scope costs a couple of allocations, not one per variable.
  static constexpr uint32_t kRecordsPerBlock = 16;
  uint16_t fBuckets[kBucketCount] = {};
  uint32_t* fWideBuckets = nullptr;
  uint32_t fRecordCount = 0;
  Variable* fFirstBlock = nullptr;
  Variable** fMoreBlocks = nullptr;  // the blocks after the first
  uint32_t fMoreCapacity = 0;
};

}  // namespace velto::tolv
