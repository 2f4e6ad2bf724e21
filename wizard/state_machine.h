// A state graph with named transitions, long-valued properties per state (state -3 holding the
// defaults) and a current state; entry and exit actions run through a delegate found among the
// state properties. It knows nothing of panes, dialogs or terminal states.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace velto {

class T_StateMachine;

// Reserved state ids.
inline constexpr short kNoState = -1;
inline constexpr short kCurrentState = -2;  // property operations only
inline constexpr short kAllStates = -3;     // the default property set
inline constexpr short kFinishState = 0x7FF0;
inline constexpr short kCancelState = 0x7FF1;

// Property keys the framework itself uses.
inline constexpr const char* kPropertyKeyActionDelegate = "Property_Key_Action_Delegate";
inline constexpr const char* kPropertyKeyWorkflowContext = "Property_Key_Workflow_Context";
inline constexpr const char* kPropertyKeyPaneObject = "Property_Key_Pane_Object";

// Property values are longs that also carry object pointers (delegates, contexts, panes): a
// build where a long cannot hold a pointer would silently cut them, so it must not compile.
using StatePropertyValue = long;
static_assert(sizeof(StatePropertyValue) == sizeof(void*) &&
                  sizeof(StatePropertyValue) == sizeof(std::intptr_t),
              "state property values must be wide enough to hold an object pointer");

template <typename T>
StatePropertyValue ToStatePropertyValue(T* object) {
  return static_cast<StatePropertyValue>(reinterpret_cast<std::intptr_t>(object));
}

template <typename T>
T* FromStatePropertyValue(StatePropertyValue value) {
  return reinterpret_cast<T*>(static_cast<std::intptr_t>(value));
}

class T_StateActionDelegate {
 public:
  virtual ~T_StateActionDelegate() = default;
  virtual void EntryAction(T_StateMachine* machine, short state) = 0;
  virtual void ExitAction(T_StateMachine* machine, short state) = 0;
};

class T_StateMachine {
 public:
  T_StateMachine() = default;
  T_StateMachine(const T_StateMachine&) = delete;
  T_StateMachine& operator=(const T_StateMachine&) = delete;
  virtual ~T_StateMachine() = default;

  // True when the current state has a transition named `event`.
  virtual bool WillTransit(const std::string& event);
  // Moves along the current state's transition `event`, running the exit and entry actions
  // first; an unknown name changes nothing. Answers the current state after the call.
  virtual short Transit(const std::string& event);
  // Runs `from`'s exit action, then `to`'s entry action; the current state is still `from`.
  virtual void TransitionAction(short from, short to);

  // Replaces an earlier transition of `from` under the same name.
  void RegisterTransition(short from, short to, const std::string& event);
  // `from` stays registered even when its last transition goes.
  void UnRegisterTransition(short from, const std::string& event);

  // In these three, kCurrentState stands for the current state. A key already present keeps
  // its first value.
  void RegisterStateProperty(short state, std::string key, StatePropertyValue value);
  // Answers the removed value, or 0 when the state or key is absent.
  StatePropertyValue UnregisterStateProperty(short state, std::string key);
  // Falls back to the kAllStates defaults; on failure `out` is unchanged.
  bool GetStateProperty(short state, std::string key, StatePropertyValue& out);

  // Makes `state` current and runs only its entry action.
  void Start(short state);

  // Every state that has a transition map, ascending by signed id.
  std::list<short> GetRegisteredStates();

  short GetCurrentState() const { return fCurrentState; }

 private:
  using TransitionMap = std::map<std::string, short>;
  using PropertyMap = std::map<std::string, StatePropertyValue>;

  short Resolve(short state) const { return state == kCurrentState ? fCurrentState : state; }
  T_StateActionDelegate* FindDelegate(short state);

  short fCurrentState = kNoState;
  std::map<short, TransitionMap> fTransitions;
  std::map<short, PropertyMap> fProperties;
};

}  // namespace velto
