/*
 * Looks up transitions and properties in one map per state. A move finds its target, runs the
 * leaving and then the entering delegate, and stores the new state last, so both actions still see
 * the old one as current. Start differs: it stores the state first and runs no exit action.
 * Delegates are themselves properties, so one registered under kAllStates serves the states that
 * have none of their own.
 */
#include "wizard/state_machine.h"

namespace velto {

bool T_StateMachine::WillTransit(const std::string& event) {
  auto transitions = fTransitions.find(fCurrentState);
  return transitions != fTransitions.end() && transitions->second.count(event) != 0;
}

short T_StateMachine::Transit(const std::string& event) {
  auto transitions = fTransitions.find(fCurrentState);
  if (transitions == fTransitions.end()) return fCurrentState;
  auto transition = transitions->second.find(event);
  if (transition == transitions->second.end()) return fCurrentState;
  // Copied out: the actions may change the graph, which would leave the iterator dangling.
  const short to = transition->second;
  TransitionAction(fCurrentState, to);
  // Overwrites whatever state an action set through a nested Transit or Start. An action that
  // throws skips this line, so the old state stays.
  fCurrentState = to;
  return fCurrentState;
}

void T_StateMachine::TransitionAction(short from, short to) {
  if (T_StateActionDelegate* leaving = FindDelegate(from)) leaving->ExitAction(this, from);
  if (T_StateActionDelegate* entering = FindDelegate(to)) entering->EntryAction(this, to);
}

void T_StateMachine::RegisterTransition(short from, short to, const std::string& event) {
  fTransitions[from][event] = to;
}

void T_StateMachine::UnRegisterTransition(short from, const std::string& event) {
  auto transitions = fTransitions.find(from);
  if (transitions != fTransitions.end()) transitions->second.erase(event);
}

void T_StateMachine::RegisterStateProperty(short state, std::string key, StatePropertyValue value) {
  fProperties[Resolve(state)].emplace(std::move(key), value);
}

StatePropertyValue T_StateMachine::UnregisterStateProperty(short state, std::string key) {
  auto properties = fProperties.find(Resolve(state));
  if (properties == fProperties.end()) return 0;
  auto property = properties->second.find(key);
  if (property == properties->second.end()) return 0;
  const StatePropertyValue value = property->second;
  properties->second.erase(property);
  return value;
}

bool T_StateMachine::GetStateProperty(short state, std::string key, StatePropertyValue& out) {
  const short resolved = Resolve(state);
  // State 2 is tried first, then -3. A value of 0 stored under state 2 counts as found and hides
  // the default.
  for (short lookup : {resolved, kAllStates}) {
    auto properties = fProperties.find(lookup);
    if (properties != fProperties.end()) {
      auto property = properties->second.find(key);
      if (property != properties->second.end()) {
        out = property->second;
        return true;
      }
    }
    if (resolved == kAllStates) break;
  }
  return false;
}

void T_StateMachine::Start(short state) {
  fCurrentState = state;
  if (T_StateActionDelegate* entering = FindDelegate(state)) entering->EntryAction(this, state);
}

std::list<short> T_StateMachine::GetRegisteredStates() {
  std::list<short> states;
  for (const auto& [state, transitions] : fTransitions) states.push_back(state);
  return states;
}

T_StateActionDelegate* T_StateMachine::FindDelegate(short state) {
  StatePropertyValue value = 0;
  // A stored 0 comes back as null, which switches a default delegate off for that state. The value
  // must have been made from a T_StateActionDelegate pointer, since it is cast back to exactly
  // that type.
  if (!GetStateProperty(state, kPropertyKeyActionDelegate, value)) return nullptr;
  return FromStatePropertyValue<T_StateActionDelegate>(value);
}

}  // namespace velto
