// Registered view classes. An object is a detached view whose class handler sits first on its
// target; the base class answers the initialize events, so CallNextEventHandler succeeds.
#include "platform/hiobject.h"
#include "controls/cf_text.h"
#include "windows/window_internal.h"

#include <map>
#include <memory>
#include <string>

// What HIObjectCreate needs to build a view of a registered class. The instance count rises there
// and falls in Forget, and HIObjectUnregisterClass refuses to remove the class until it is back at
// 0.
struct OpaqueHIObjectClassRef {
  std::u16string id;
  EventHandlerUPP proc = nullptr;
  // A copy of the caller's list, which need not outlive the registration.
  std::vector<EventTypeSpec> events;
  void* constructData = nullptr;
  ItemCount instances = 0;
};

namespace velto::platform {
namespace {

// The class pointer does not own the class. It stays valid because a class with instances cannot
// be unregistered.
struct Instance {
  HIObjectClassRef cls = nullptr;
  EventHandlerRef handler = nullptr;
};

// Classes stay registered for the life of the process, as their callers keep the references.
std::map<std::u16string, std::unique_ptr<OpaqueHIObjectClassRef>>& Classes() {
  static std::map<std::u16string, std::unique_ptr<OpaqueHIObjectClassRef>> classes;
  return classes;
}

// An entry here is what marks a control as an object of a registered class; DestructHIObject and
// HIObjectIsOfClass treat a control without one as none of theirs.
std::map<ControlRef, Instance>& Instances() {
  static std::map<ControlRef, Instance> instances;
  return instances;
}

// Construct is not answered here, so a class has to handle that event itself or HIObjectCreate
// fails.
OSStatus BaseHandler(ControlRef, EventRef event) {
  const UInt32 cls = GetEventClass(event);
  const UInt32 kind = GetEventKind(event);
  if (cls == kEventClassHIObject && kind == kEventHIObjectInitialize) return noErr;
  if (cls == kEventClassControl && kind == kEventControlInitialize) return noErr;
  return eventNotHandledErr;
}

OSStatus SendHIObjectEvent(ControlRef view, UInt32 kind) {
  EventRef event = MakeEvent(kEventClassHIObject, kind);
  SetParam(event, kEventParamHIObjectInstance, typeHIObjectRef, view);
  OSStatus status = SendEventToEventTarget(event, view->target.get());
  ReleaseEvent(event);
  return status;
}

// The count and the entry change together, and the count goes first because erasing invalidates
// the iterator. A view without an entry is left alone, so a second call does no harm.
void Forget(ControlRef view) {
  auto found = Instances().find(view);
  if (found == Instances().end()) return;
  if (found->second.cls) --found->second.cls->instances;
  Instances().erase(found);
}

}  // namespace

void DestructHIObject(ControlRef control) {
  auto found = Instances().find(control);
  if (found == Instances().end()) return;
  // The event goes out while the view is still in Instances, so the handler can still ask for its
  // class. Forget then looks the view up afresh, as the handler has run in between.
  SendHIObjectEvent(control, kEventHIObjectDestruct);
  Forget(control);
}

}  // namespace velto::platform

using velto::platform::Classes;
using velto::platform::Instances;

OSStatus HIObjectRegisterSubclass(CFStringRef inClassID, CFStringRef inBaseClassID, OptionBits,
                                  EventHandlerUPP inConstructProc, UInt32 inNumEvents,
                                  const EventTypeSpec* inEventList, void* inConstructData,
                                  HIObjectClassRef* outClassRef) {
  if (!inClassID || !inConstructProc || (inNumEvents > 0 && !inEventList)) return paramErr;
  const std::u16string id = velto::platform::ToUTF16(inClassID);
  if (id.empty()) return paramErr;
  // The base may be null or the plain view class. Naming another registered class as the base
  // fails too, as there is no deeper inheritance.
  if (inBaseClassID &&
      velto::platform::ToUTF16(inBaseClassID) != velto::platform::ToUTF16(kHIViewClassID)) {
    return hiObjectClassNotFoundErr;
  }
  if (Classes().count(id)) return hiObjectClassExistsErr;
  auto cls = std::make_unique<OpaqueHIObjectClassRef>();
  cls->id = id;
  cls->proc = inConstructProc;
  cls->events.assign(inEventList, inEventList + inNumEvents);
  cls->constructData = inConstructData;
  // The reference is taken before the move, which leaves cls null. Moving the pointer does not
  // move the class, so the reference stays good.
  if (outClassRef) *outClassRef = cls.get();
  Classes()[id] = std::move(cls);
  return noErr;
}

OSStatus HIObjectUnregisterClass(HIObjectClassRef inClassRef) {
  for (auto it = Classes().begin(); it != Classes().end(); ++it) {
    // The reference is only compared until it matches, so null or an unknown one is never followed
    // and ends in paramErr.
    if (it->second.get() != inClassRef) continue;
    if (inClassRef->instances != 0) return hiObjectClassHasInstancesErr;
    Classes().erase(it);
    return noErr;
  }
  return paramErr;
}

OSStatus HIObjectCreate(CFStringRef inClassID, EventRef inConstructData, HIObjectRef* outObject) {
  if (!inClassID || !outObject) return paramErr;
  auto found = Classes().find(velto::platform::ToUTF16(inClassID));
  if (found == Classes().end()) return hiObjectClassNotFoundErr;
  HIObjectClassRef cls = found->second.get();
  ControlRef view =
      velto::platform::NewDetachedView(kControlKindSignatureHIObject, kControlKindHIObjectView);
  view->kindHandler = velto::platform::BaseHandler;
  EventHandlerRef handler = nullptr;
  // The handler starts with the class's construct data as its user data, which is what it sees
  // during the construct event.
  InstallEventHandler(view->target.get(), cls->proc, cls->events.size(), cls->events.data(),
                      cls->constructData, &handler);
  // The view is entered before any event is sent, so a handler can already ask for its class
  // during construction.
  Instances()[view] = {cls, handler};
  ++cls->instances;

  // Construct: the handler hands back its instance data in the instance parameter.
  EventRef construct = velto::platform::MakeEvent(kEventClassHIObject, kEventHIObjectConstruct);
  velto::platform::SetParam(construct, kEventParamHIObjectInstance, typeHIObjectRef, view);
  OSStatus status = SendEventToEventTarget(construct, view->target.get());
  void* instanceData = nullptr;
  if (status == noErr && velto::platform::GetParam(construct, kEventParamHIObjectInstance,
                                                   typeVoidPtr, &instanceData) == noErr) {
    // From here on the handler gets its own instance data. If it handed none back, the construct
    // data stays in place.
    handler->userData = instanceData;
  }
  ReleaseEvent(construct);
  if (status != noErr) {
    // Nothing was made, so no destruct event goes to the handler.
    velto::platform::Forget(view);
    DisposeControl(view);
    return status;
  }

  // The caller's event itself serves as the initialize event. Retaining it lets the one
  // ReleaseEvent below suit both cases and leaves the caller's own reference intact.
  EventRef initialize =
      inConstructData ? RetainEvent(inConstructData)
                      : velto::platform::MakeEvent(kEventClassHIObject, kEventHIObjectInitialize);
  status = SendEventToEventTarget(initialize, view->target.get());
  ReleaseEvent(initialize);
  if (status == noErr) {
    EventRef controlInit = velto::platform::MakeEvent(kEventClassControl, kEventControlInitialize);
    velto::platform::SetParam(controlInit, kEventParamDirectObject, typeControlRef, view);
    // A failure here does not fail the creation; the view just keeps the features it had.
    if (SendEventToEventTarget(controlInit, view->target.get()) == noErr) {
      UInt32 features = 0;
      if (velto::platform::GetParam(controlInit, kEventParamControlFeatures, typeUInt32,
                                    &features) == noErr) {
        view->features = features;
      }
    }
    ReleaseEvent(controlInit);
  }
  if (status != noErr) {
    // Unlike after a failed construct, the entry is kept, because the instance data exists by now
    // and DestructHIObject must find the view to send the destruct event.
    DisposeControl(view);
    return status;
  }
  *outObject = view;
  return noErr;
}

Boolean HIObjectIsOfClass(HIObjectRef inObject, CFStringRef inObjectClassID) {
  auto found = Instances().find(inObject);
  if (found == Instances().end() || !inObjectClassID) return false;
  // Only the object's own class id counts; the base class is not considered.
  return found->second.cls->id == velto::platform::ToUTF16(inObjectClassID);
}
