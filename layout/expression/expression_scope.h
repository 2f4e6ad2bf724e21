// The layout engine's variable store, and the object on which its expression language runs.
//
// Lookups walk from a scope outward through its parents; writes always go to the scope
// itself, so an inner scope hides an outer name without changing it. Names and texts live in
// a string store, either the scope's own or one shared with other scopes.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "layout/expression/identifier.h"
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

  static constexpr int kBucketCount = kIdentifierBucketCount;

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
  void SetVariable(const CIdentifier& name, int32_t number);

  // Reads, through this scope and its parents; the out-value is written only when found.
  bool GetVariable(char const* name, bool* value) const;
  bool GetVariable(char const* name, int32_t* value) const;
  bool GetVariable(char const* name, uint32_t* value) const;
  bool GetVariable(char const* name, char** value) const;
  bool DefinedVariable(char const* name) const;
  bool GetVariable(const CIdentifier& name, int32_t* value) const;
  bool DefinedVariable(const CIdentifier& name) const;

  static int HashIdentifier(char const* name, uint32_t length);
  Variable* FindVariable(char const* name, uint32_t length, int bucket) const;
  Variable* FindAnyVariable(char const* name, uint32_t length) const;
  Variable* FindAnyVariable(const CIdentifier& name) const;
  // The chains that hold a record in this scope or any of its parents, one bit per bucket:
  // a name whose bucket is clear is defined nowhere on the way out, so a caller with many
  // names to look up can pass over most of them without walking the scopes.
  void GetChainOccupancy(uint64_t occupancy[2]) const;
  static bool MayHold(const uint64_t occupancy[2], int bucket) {
    return ((occupancy[bucket >> 6] >> (bucket & 63)) & 1u) != 0;
  }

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
  Variable* FindAnyVariable(char const* name, uint32_t length, int bucket) const;
  // `staticName`, when given, is the same name with static storage, kept instead of a copy.
  Variable* FindOrAdd(char const* name, uint32_t length, int bucket, char const* staticName);
  bool ReadFactor(char const** cursor, int32_t* value);
  Variable* NewRecord(int bucket, uint32_t* number);
  // The record of a 1-based record number; null for 0.
  Variable* RecordAt(uint32_t number) const {
    if (number == 0) return nullptr;
    const uint32_t index = number - 1;
    if (index < kRecordsPerBlock) return FirstBlock() + index;
    return fMoreBlocks[index / kRecordsPerBlock - 1] + index % kRecordsPerBlock;
  }
  Variable* FirstBlock() const {
    return std::launder(reinterpret_cast<Variable*>(const_cast<unsigned char*>(fFirstBlock)));
  }
  bool Occupied(int bucket) const { return ((fOccupied[bucket >> 6] >> (bucket & 63)) & 1u) != 0; }
  uint32_t Head(int bucket) const {
    if (fHeads != nullptr) return fHeads[bucket];
    if (!Occupied(bucket)) return 0;
    // The newest record of the bucket heads its chain.
    for (uint32_t i = fRecordCount; i > 0; --i) {
      if (fRecordBucket[i - 1] == bucket) return i;
    }
    return 0;
  }
  void SetHead(int bucket, uint32_t number);
  void SetText(char const* name, uint32_t length, char const* text, uint32_t textLength);

  CStringScope fOwnStrings;
  CStringScope* fStrings;
  CClientFunctions* fClient;
  CParseObserver* fObserver;
  CExpressionScope const* fParent;
  int32_t fHasVariables = 0;
  // Chain heads are 1-based record numbers (0: empty chain). While all records fit in the
  // scope's own first block, a head is found by scanning the records' buckets, kept beside
  // them in a few bytes, newest first; a scope that outgrows the block gets a table of heads.
  // Most scopes (a view's parameters and its private values, a block) hold a dozen names, so
  // they take neither a table nor a block of their own. Records sit in blocks of 16 that the
  // scope owns: a scope costs a couple of allocations, not one per variable.
  static constexpr uint32_t kRecordsPerBlock = 16;
  uint32_t* fHeads = nullptr;
  uint8_t fRecordBucket[kRecordsPerBlock] = {};
  uint32_t fRecordCount = 0;
  Variable** fMoreBlocks = nullptr;  // the blocks after the first
  uint32_t fMoreCapacity = 0;
  // One bit per non-empty chain: a name missing from a scope, the common case on the way out
  // to the root, is told from the scope's first cache line.
  uint64_t fOccupied[2] = {};
  // The first records sit in the scope itself: most scopes never allocate another block.
  alignas(Variable) unsigned char fFirstBlock[kRecordsPerBlock * sizeof(Variable)];
};

}  // namespace velto::tolv
