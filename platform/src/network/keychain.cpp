/*
 * Implements the keychain calls for internet passwords on top of a replaceable KeychainStore.
 * Creating a search turns the attribute list into a query and runs it at once; the search object
 * then hands out its results one by one as item objects. An item's attributes and password are
 * copied into buffers that must come back through SecKeychainItemFreeAttributesAndData, which
 * wipes them before freeing.
 */
#include "platform/keychain.h"

#include <cstdlib>
#include <cstring>

#include "platform/cf_object.h"

namespace velto::platform {

InternetPassword::~InternetPassword() {
  // The whole buffer: a string that was moved from may still hold the text past its length.
  password.assign(password.capacity(), '\0');
}

// Holds a finished result list and a position in it. The position only moves forward, so going
// through the results again takes a new search.
class KeychainSearchObject final : public CFObject {
 public:
  explicit KeychainSearchObject(std::vector<InternetPassword> found) : found_(std::move(found)) {}
  static CFTypeID StaticTypeID() {
    // The static makes the ID be allocated once, on first use, so that all objects of the class
    // report the same one.
    static const CFTypeID id = NewCFTypeID();
    return id;
  }
  CFTypeID TypeID() const override { return StaticTypeID(); }
  bool Next(InternetPassword& item) {
    if (next_ >= found_.size()) return false;
    // A copy: the list keeps its own entry, password included, until the search object is
    // destroyed.
    item = found_[next_++];
    return true;
  }

 private:
  std::vector<InternetPassword> found_;
  std::size_t next_ = 0;
};

class KeychainItemObject final : public CFObject {
 public:
  explicit KeychainItemObject(InternetPassword item) : item_(std::move(item)) {}
  static CFTypeID StaticTypeID() {
    static const CFTypeID id = NewCFTypeID();
    return id;
  }
  CFTypeID TypeID() const override { return StaticTypeID(); }
  const InternetPassword& Item() const { return item_; }

 private:
  InternetPassword item_;
};

namespace {

// Not owned. A store set here must outlive its use, and null selects the secret service again.
KeychainStore* gStore = nullptr;

KeychainStore& Store() {
  if (gStore != nullptr) return *gStore;
  // Created on the first call that finds no store set, then kept. While a store is set from the
  // start, the secret service is never set up.
  static std::unique_ptr<KeychainStore> secretService = MakeSecretServiceKeychain();
  return *secretService;
}

}  // namespace

// Buffers handed to the caller carry their size in front, so that freeing can wipe them.
static void* NewBuffer(const void* bytes, std::size_t length) {
  // The layout is the length, the data, then one zero byte. With an 8-byte size_t, 5 bytes of data
  // take 8 + 5 + 1 = 14, and the caller's pointer is at offset 8. It is therefore not the start of
  // the allocation and must not be passed to free directly.
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(std::size_t) + length + 1));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &length, sizeof(length));
  if (length > 0) std::memcpy(block + sizeof(std::size_t), bytes, length);
  block[sizeof(std::size_t) + length] = 0;
  return block + sizeof(std::size_t);
}

// Accepts only null or a pointer from NewBuffer, because it steps back to the stored length to
// learn how much to wipe.
static void FreeBuffer(void* data) {
  if (data == nullptr) return;
  auto* block = static_cast<unsigned char*>(data) - sizeof(std::size_t);
  std::size_t length;
  std::memcpy(&length, block, sizeof(length));
  // explicit_bzero is used because a plain memset just before free may be optimised away.
  explicit_bzero(block, sizeof(std::size_t) + length + 1);
  std::free(block);
}

// The data must be exactly four bytes, in the machine's own byte order. It is copied with memcpy
// since the caller's pointer need not be aligned for a UInt32.
static bool ReadUInt32(const SecKeychainAttribute& attribute, UInt32& value) {
  if (attribute.data == nullptr || attribute.length != sizeof(UInt32)) return false;
  std::memcpy(&value, attribute.data, sizeof(value));
  return true;
}

// A query field that is not set matches every item, so an empty query returns them all. False
// means that the store is unavailable; finding nothing is still true.
bool testing::MemoryKeychain::Search(const InternetPasswordQuery& query,
                                     std::vector<InternetPassword>& found) {
  if (!available_) return false;
  for (const InternetPassword& item : items_) {
    if (query.server && item.server != *query.server) continue;
    if (query.port && item.port != *query.port) continue;
    if (query.protocol && item.protocol != *query.protocol) continue;
    found.push_back(item);
  }
  return true;
}

void testing::SetKeychainStore(KeychainStore* store) {
  gStore = store;
}

}  // namespace velto::platform

using velto::platform::CFCastMutable;
using velto::platform::FreeBuffer;
using velto::platform::InternetPassword;
using velto::platform::KeychainItemObject;
using velto::platform::KeychainSearchObject;
using velto::platform::NewBuffer;
using velto::platform::ReadUInt32;

// The attributes are combined: an item has to match all of them, and if a tag occurs twice the
// later value replaces the earlier. The caller owns the search object that is returned.
OSStatus SecKeychainSearchCreateFromAttributes(CFTypeRef, SecItemClass itemClass,
                                               const SecKeychainAttributeList* attrList,
                                               SecKeychainSearchRef* searchRef) {
  if (searchRef == nullptr) return paramErr;
  *searchRef = nullptr;
  if (itemClass != kSecInternetPasswordItemClass) return paramErr;
  velto::platform::InternetPasswordQuery query;
  // A null list is allowed and leaves the query empty.
  for (UInt32 i = 0; attrList != nullptr && i < attrList->count; ++i) {
    const SecKeychainAttribute& attribute = attrList->attr[i];
    UInt32 value = 0;
    switch (attribute.tag) {
      case kSecServerItemAttr:
        if (attribute.data == nullptr && attribute.length > 0) return paramErr;
        // Built from pointer and length, since the attribute's data need not end in a zero.
        query.server = std::string(static_cast<const char*>(attribute.data), attribute.length);
        break;
      case kSecPortItemAttr:
        if (!ReadUInt32(attribute, value)) return paramErr;
        query.port = value;
        break;
      case kSecProtocolItemAttr:
        if (!ReadUInt32(attribute, value)) return paramErr;
        query.protocol = value;
        break;
      default:
        // An attribute that cannot be searched for is an error; ignoring it would return more
        // items than were asked for.
        return errSecNoSuchAttr;
    }
  }
  std::vector<InternetPassword> found;
  // Only an unavailable store fails here. A search without matches succeeds, and its first
  // SecKeychainSearchCopyNext reports errSecItemNotFound.
  if (!velto::platform::Store().Search(query, found)) return errSecNotAvailable;
  *searchRef = new KeychainSearchObject(std::move(found));
  return noErr;
}

// Returns a new item object, which the caller must release, until errSecItemNotFound marks the
// end. The item reference is null on every failure.
OSStatus SecKeychainSearchCopyNext(SecKeychainSearchRef searchRef, SecKeychainItemRef* itemRef) {
  if (itemRef == nullptr) return paramErr;
  *itemRef = nullptr;
  KeychainSearchObject* search = CFCastMutable<KeychainSearchObject>(searchRef);
  if (search == nullptr) return paramErr;
  InternetPassword item;
  if (!search->Next(item)) return errSecItemNotFound;
  *itemRef = new KeychainItemObject(std::move(item));
  return noErr;
}

// Each output is optional. info names the wanted attributes by tag, and the list returned has them
// in the same order; a null info gives an empty list. What is returned is a copy and does not
// depend on the item object living on.
OSStatus SecKeychainItemCopyAttributesAndData(SecKeychainItemRef itemRef,
                                              SecKeychainAttributeInfo* info,
                                              SecItemClass* itemClass,
                                              SecKeychainAttributeList** attrList, UInt32* length,
                                              void** outData) {
  const KeychainItemObject* object = velto::platform::CFCast<KeychainItemObject>(itemRef);
  if (object == nullptr) return paramErr;
  const InternetPassword& item = object->Item();
  if (itemClass != nullptr) *itemClass = kSecInternetPasswordItemClass;
  if (attrList != nullptr) {
    *attrList = nullptr;
    UInt32 count = info != nullptr ? info->count : 0;
    auto* list =
        static_cast<SecKeychainAttributeList*>(std::calloc(1, sizeof(SecKeychainAttributeList)));
    auto* attributes = static_cast<SecKeychainAttribute*>(
        std::calloc(count == 0 ? 1 : count, sizeof(SecKeychainAttribute)));
    if (list == nullptr || attributes == nullptr) {
      std::free(list);
      std::free(attributes);
      return memFullErr;
    }
    list->attr = attributes;
    for (UInt32 i = 0; i < count; ++i) {
      SecKeychainAttribute& attribute = attributes[i];
      attribute.tag = info->tag[i];
      const void* bytes = nullptr;
      std::size_t size = 0;
      // Holds port or protocol while bytes points at it; NewBuffer copies the value before this
      // iteration ends.
      UInt32 number = 0;
      switch (attribute.tag) {
        case kSecAccountItemAttr:
          bytes = item.account.data();
          size = item.account.size();
          break;
        case kSecServerItemAttr:
          bytes = item.server.data();
          size = item.server.size();
          break;
        case kSecPortItemAttr:
          number = item.port;
          bytes = &number;
          size = sizeof(number);
          break;
        case kSecProtocolItemAttr:
          number = item.protocol;
          bytes = &number;
          size = sizeof(number);
          break;
        default:
          // Entry i has no buffer yet, so the count covers just the entries before it, and the
          // cleanup frees exactly those.
          list->count = i;
          SecKeychainItemFreeAttributesAndData(list, nullptr);
          return errSecNoSuchAttr;
      }
      attribute.data = NewBuffer(bytes, size);
      attribute.length = static_cast<UInt32>(size);
      // The count grows with each entry, so the list can be handed to the cleanup at any point. If
      // this entry's allocation failed, its null data is skipped by FreeBuffer.
      list->count = i + 1;
      if (attribute.data == nullptr) {
        SecKeychainItemFreeAttributesAndData(list, nullptr);
        return memFullErr;
      }
    }
    *attrList = list;
  }
  if (outData != nullptr) {
    *outData = NewBuffer(item.password.data(), item.password.size());
    // An empty password still gets a buffer, so null means only that memory ran out. The finished
    // attribute list is then freed as well, and the caller is left with nothing to release.
    if (*outData == nullptr) {
      if (attrList != nullptr) {
        SecKeychainItemFreeAttributesAndData(*attrList, nullptr);
        *attrList = nullptr;
      }
      return memFullErr;
    }
  }
  // The length leaves out the zero byte after the data, and is reported even if the password
  // itself was not asked for.
  if (length != nullptr) *length = static_cast<UInt32>(item.password.size());
  return noErr;
}

// Either argument may be null, so the list and the password can be freed together or in separate
// calls. The attribute buffers go before the array that points to them.
OSStatus SecKeychainItemFreeAttributesAndData(SecKeychainAttributeList* attrList, void* data) {
  if (attrList != nullptr) {
    for (UInt32 i = 0; i < attrList->count; ++i) {
      FreeBuffer(attrList->attr[i].data);
    }
    std::free(attrList->attr);
    std::free(attrList);
  }
  FreeBuffer(data);
  return noErr;
}
