// The state machine as a wizard run: a start state, a demo mode that steps through every
// registered state in order, and a Back transition that the engine keeps pointed at the state
// the wizard came from.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "wizard/state_machine.h"

namespace velto {

// Transition names with a meaning of their own to the engine.
inline constexpr const char* kTransitionGoBack = "GoBackToPreviousWorkFlowState";
inline constexpr const char* kTransitionDemoStep = "GoToNextStateForDemo";

class T_WorkFlowEngine : public T_StateMachine {
 public:
  T_WorkFlowEngine() = default;
  ~T_WorkFlowEngine() override = default;

  // In demo mode every name means the demo step.
  bool WillTransit(const std::string& event) override;
  // Outside demo mode, a real move under any name but Back re-aims the new state's Back
  // transition (when it has one) after the new state's entry action has run.
  short Transit(const std::string& event) override;
  // Turning demo mode on chains every registered state, ascending, to the finishing state and
  // starts at the lowest. Turning it off leaves those demo transitions registered but unused.
  virtual void SetDemoMode(bool demo);
  virtual long DoRun() = 0;

  // When `state` is entered from `from`, its Back leads to `target` instead of `from`. The
  // earliest entry for a (state, from) pair wins; entries are never removed.
  void RegisterAlternateBackTransition(short state, short from, short target);

  bool IsDemoMode() const { return fDemoMode; }

  // The first state of a run; the workflow's set-up sets it directly.
  short fStartState = kNoState;

 private:
  short BackTargetFor(short state, short from) const;

  bool fDemoMode = false;
  // state -> (from-state, Back target), kept in order of registration per state.
  std::multimap<short, std::pair<short, short>> fAlternateBackTargets;
};

}  // namespace velto
