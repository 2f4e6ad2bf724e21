/*
 * Keeps Back following the path actually taken: the base machine makes the move, then the new
 * state's Back is registered again towards the state just left. Demo mode swaps each event for one
 * fixed step and skips this.
 */
#include "wizard/workflow_engine.h"

#include <list>

namespace velto {

bool T_WorkFlowEngine::WillTransit(const std::string& event) {
  return T_StateMachine::WillTransit(fDemoMode ? kTransitionDemoStep : event);
}

short T_WorkFlowEngine::Transit(const std::string& event) {
  if (fDemoMode) return T_StateMachine::Transit(kTransitionDemoStep);

  const short old = GetCurrentState();
  const short now = T_StateMachine::Transit(event);
  if (now == old) return now;
  // Going back must not point Back at the state just left, or Back would bounce between two.
  if (event == kTransitionGoBack) return now;
  // Asks about the state just entered, so one without a Back transition does not gain one here.
  if (!T_StateMachine::WillTransit(kTransitionGoBack)) return now;
  RegisterTransition(now, BackTargetFor(now, old), kTransitionGoBack);
  return now;
}

void T_WorkFlowEngine::SetDemoMode(bool demo) {
  fDemoMode = demo;
  if (!demo) return;
  const std::list<short> states = GetRegisteredStates();
  if (states.empty()) return;
  fStartState = states.front();
  // States 1, 4 and 9 become 1 to 4, 4 to 9, 9 to kFinishState.
  for (auto it = states.begin(); it != states.end(); ++it) {
    auto next = std::next(it);
    RegisterTransition(*it, next == states.end() ? kFinishState : *next, kTransitionDemoStep);
  }
}

void T_WorkFlowEngine::RegisterAlternateBackTransition(short state, short from, short target) {
  fAlternateBackTargets.emplace(state, std::make_pair(from, target));
}

// With (5, 3, 2) registered, entering 5 from 3 gives 2; entering it from 4 gives 4.
short T_WorkFlowEngine::BackTargetFor(short state, short from) const {
  auto [first, last] = fAlternateBackTargets.equal_range(state);
  for (auto it = first; it != last; ++it) {
    if (it->second.first == from) return it->second.second;
  }
  return from;
}

}  // namespace velto
