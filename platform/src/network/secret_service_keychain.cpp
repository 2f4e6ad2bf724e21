/*
 * Looks up internet passwords in the desktop's Secret Service through libsecret. A search first
 * checks that a session bus is there, turns the fields set in the query into string attributes,
 * and converts each item whose secret can be read into a result. It returns false when the service
 * could not be asked, and true with nothing added when nothing readable matched.
 */
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/keychain.h"

namespace velto::platform {

namespace {

// Items are matched by their attributes whatever schema stored them (secret-tool stores under
// its generic one).
const SecretSchema kInternetPasswordSchema = {"org.velto.InternetPassword",
                                              SECRET_SCHEMA_DONT_MATCH_NAME,
                                              {
                                                  {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                  {"port", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                  {"protocol", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                  {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                              },
                                              0,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr};

// Spells the four bytes of the code as characters, highest byte first: 0x68747470 becomes "http".
// Search does the reverse for the items it finds.
std::string ProtocolText(SecProtocolType protocol) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((protocol >> (24 - 8 * i)) & 0xFF);
  return text;
}

// Without a session bus, the library would try to start one; no bus means no keychain.
bool SessionBusReachable() {
  // A set address is accepted without trying it. Otherwise a socket named bus must exist in the
  // runtime directory.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat info;
  std::string socket = std::string(runtime) + "/bus";
  return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

class SecretServiceKeychain : public KeychainStore {
 public:
  // Appends to found and leaves its earlier entries in place.
  bool Search(const InternetPasswordQuery& query, std::vector<InternetPassword>& found) override {
    if (!SessionBusReachable()) return false;
    // Keys are string literals and get no destructor; values are copies that the table frees with
    // g_free.
    GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free);
    // A field that is not set adds no attribute and so does not narrow the search.
    if (query.server) {
      g_hash_table_insert(attributes, const_cast<char*>("server"), g_strdup(query.server->c_str()));
    }
    if (query.port) {
      g_hash_table_insert(attributes, const_cast<char*>("port"),
                          g_strdup(std::to_string(*query.port).c_str()));
    }
    if (query.protocol) {
      g_hash_table_insert(attributes, const_cast<char*>("protocol"),
                          g_strdup(ProtocolText(*query.protocol).c_str()));
    }
    GError* error = nullptr;
    // Without SECRET_SEARCH_ALL only one match would come back. No unlock is requested, so locked
    // items can arrive without a secret.
    GList* items = secret_service_search_sync(
        nullptr, &kInternetPasswordSchema, attributes,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    g_hash_table_unref(attributes);
    if (error != nullptr) {
      g_error_free(error);
      return false;
    }
    for (GList* entry = items; entry != nullptr; entry = entry->next) {
      auto* item = static_cast<SecretItem*>(entry->data);
      SecretValue* secret = secret_item_get_secret(item);
      if (secret == nullptr) continue;  // locked: its password cannot be read
      InternetPassword password;
      gsize length = 0;
      const gchar* bytes = secret_value_get(secret, &length);
      // Copied by length, so a zero byte inside the password does not cut it short.
      password.password.assign(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
      secret_value_unref(secret);
      GHashTable* itemAttributes = secret_item_get_attributes(item);
      // Items stored by other programs may lack an attribute; it then reads as an empty string.
      auto text = [&](const char* name) {
        const char* value = static_cast<const char*>(g_hash_table_lookup(itemAttributes, name));
        return std::string(value != nullptr ? value : "");
      };
      password.server = text("server");
      password.account = text("user");
      // A missing or non-numeric port gives 0.
      password.port = static_cast<UInt32>(std::strtoul(text("port").c_str(), nullptr, 10));
      std::string protocol = text("protocol");
      // Only a text of exactly four characters can be packed into the code; with any other length
      // the field keeps its initial value. Each step shifts the earlier characters up one byte.
      if (protocol.size() == 4) {
        for (char c : protocol) {
          password.protocol = (password.protocol << 8) | static_cast<unsigned char>(c);
        }
      }
      g_hash_table_unref(itemAttributes);
      found.push_back(std::move(password));
    }
    // Releases the list and the reference to each item, including the skipped ones.
    g_list_free_full(items, g_object_unref);
    return true;
  }
};

}  // namespace

// Does not contact the service; the bus is checked anew at each search.
std::unique_ptr<KeychainStore> MakeSecretServiceKeychain() {
  return std::make_unique<SecretServiceKeychain>();
}

}  // namespace velto::platform
