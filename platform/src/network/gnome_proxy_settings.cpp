/*
 * Reads the desktop's proxy choice from GSettings into a UserProxySettings. The schemas are
 * checked before any settings object is created, then the mode decides which fields are filled:
 * automatic configuration, a manual HTTPS proxy, or none. Fields that do not apply keep the values
 * the caller passed in.
 */
#include <gio/gio.h>

#include "platform/proxy_settings.h"

namespace velto::platform {

namespace {

constexpr const char kProxySchema[] = "org.gnome.system.proxy";
constexpr const char kHttpsSchema[] = "org.gnome.system.proxy.https";

// Settings objects abort the process for a schema or key that is not installed, so both are
// checked first.
bool SchemaHasKeys(const char* id, std::initializer_list<const char*> keys) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return false;
  // TRUE also searches the parent sources. The schema found is a reference of ours and is given
  // back below, while the default source is not ours to release.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
  if (schema == nullptr) return false;
  bool all = true;
  for (const char* key : keys) all = all && g_settings_schema_has_key(schema, key);
  g_settings_schema_unref(schema);
  return all;
}

// Copies the value and frees GLib's string, so callers have nothing to release.
std::string TakeString(GSettings* settings, const char* key) {
  gchar* value = g_settings_get_string(settings, key);
  std::string text = value != nullptr ? value : "";
  g_free(value);
  return text;
}

}  // namespace

// True means the settings could be read, not that a proxy is set: any mode other than "auto" and
// "manual" returns true with settings unchanged.
bool ReadGnomeProxySettings(UserProxySettings& settings) {
  if (!SchemaHasKeys(kProxySchema, {"mode", "autoconfig-url"}) ||
      !SchemaHasKeys(kHttpsSchema, {"host", "port"})) {
    return false;
  }
  GSettings* proxy = g_settings_new(kProxySchema);
  std::string mode = TakeString(proxy, "mode");
  if (mode == "auto") {
    settings.autoConfigEnable = true;
    settings.autoConfigURL = TakeString(proxy, "autoconfig-url");
  } else if (mode == "manual") {
    GSettings* https = g_settings_new(kHttpsSchema);
    std::string host = TakeString(https, "host");
    int port = g_settings_get_int(https, "port");
    g_object_unref(https);
    if (!host.empty()) {
      settings.httpsEnable = true;
      settings.httpsHost = host;
      // A port outside the range, such as 0, leaves httpsPort as it was, while the host is still
      // used.
      if (port >= 1 && port <= 65535) settings.httpsPort = port;
    }
  }
  g_object_unref(proxy);
  return true;
}

}  // namespace velto::platform
