/*
 * Holds a run's values in one typed store, seeded by the constructor and overwritten as the user
 * goes through the panes. The accessors only pass calls on to the store, while the report reads
 * back whatever it holds at that moment. The path has no initial value, so it gets no report line
 * until an action records one.
 */
#include "setup_context.h"

namespace setup_wizard {

namespace {

const char* const kReportedKeys[] = {kKeyProduct,     kKeyUserName,     kKeyUserEmail,
                                     kKeyInstallDocs, kKeyCheckUpdates, kKeySetupType,
                                     kKeyPath};

}  // namespace

SetupContext::SetupContext() {
  fStore.SetStringValue(kKeyProduct, "Velto Demo");
  fStore.SetStringValue(kKeyUserName, "");
  fStore.SetStringValue(kKeyUserEmail, "");
  fStore.SetLongValue(kKeyInstallDocs, 1);
  fStore.SetLongValue(kKeyCheckUpdates, 0);
  fStore.SetStringValue(kKeySetupType, "typical");
}

bool SetupContext::SetValue(const std::string& key, const std::string& typeTag, const void* value) {
  return fStore.SetValue(key, typeTag, value);
}

bool SetupContext::GetValue(const std::string& key, const std::string& typeTag, void* out) {
  return fStore.GetValue(key, typeTag, out);
}

void SetupContext::RemoveValue(const std::string& key, const std::string& typeTag) {
  fStore.RemoveValue(key, typeTag);
}

std::string SetupContext::PerformAction(const std::string& action) {
  // An unknown action returns before the store is touched, so a path recorded earlier stays.
  if (action != "express" && action != "full") return "unknown";
  fStore.SetStringValue(kKeyPath, action);
  return "ok";
}

void SetupContext::Report(std::ostream& out) {
  for (const char* key : kReportedKeys) {
    std::string text;
    long number = 0;
    // Text is tried before number, and a key that answers to neither gets no line.
    if (fStore.GetStringValue(key, text)) {
      out << key << " = " << text << "\n";
    } else if (fStore.GetLongValue(key, number)) {
      out << key << " = " << number << "\n";
    }
  }
}

}  // namespace setup_wizard
