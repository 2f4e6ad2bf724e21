// Shared, immutable payloads with plain (single-threaded) reference counts.
#pragma once

#include <cstdint>

namespace korvan_private {

class RefCountObj {
 public:
  RefCountObj() = default;
  // A copy is a new object: nothing refers to it yet.
  RefCountObj(const RefCountObj&) : fRefCount(0) {}
  RefCountObj& operator=(const RefCountObj&) { return *this; }
  virtual ~RefCountObj() = default;

  void AddReference() { ++fRefCount; }
  void RemoveReference() {
    if (--fRefCount == 0) delete this;
  }
  bool IsShared() const { return fRefCount >= 2; }
  bool Exists() const { return fRefCount > 0; }
  std::uint32_t GetReferenceCount() const { return fRefCount; }

 private:
  std::uint32_t fRefCount = 0;
};

// An immutable byte payload. Its bytes live in the same allocation as the object, right
// after it, so making a payload costs one allocation.
class ByteRunValue : public RefCountObj {
 public:
  // A new payload holding a copy of `size` bytes (which may be null for size 0). There is
  // no pool of payloads; `pooling` has no effect.
  static ByteRunValue* FindOrMake(const unsigned char* bytes, unsigned long size, int pooling);
  // A new payload of `size` bytes that its maker fills through MutableData() before anyone
  // else sees it.
  static ByteRunValue* MakeUnfilled(unsigned long size);
  // Throws ASErrException 'PARM' for null or a payload nobody refers to.
  static ByteRunValue* ValidatePointer(ByteRunValue* value);

  std::uint32_t GetSize() const { return fSize; }
  const unsigned char* GetData() const { return fData; }
  unsigned char* MutableData() { return fData; }

  static void operator delete(void* block) { ::operator delete(block); }

 private:
  explicit ByteRunValue(std::uint32_t size);
  ~ByteRunValue() override = default;

  std::uint32_t fSize;
  unsigned char* fData;  // null when the size is 0
};

template <class T>
class RefCountPtr {
 public:
  RefCountPtr() = default;
  explicit RefCountPtr(T* object) : fObject(object) {
    if (fObject != nullptr) fObject->AddReference();
  }
  RefCountPtr(const RefCountPtr& other) : RefCountPtr(other.fObject) {}
  RefCountPtr& operator=(const RefCountPtr& other) {
    Reset(other.fObject);
    return *this;
  }
  ~RefCountPtr() {
    if (fObject != nullptr) fObject->RemoveReference();
  }

  // Gains a reference to the new object before the old one loses its own, so resetting to
  // an object kept alive only by this pointer is safe.
  void Reset(T* object) {
    if (object == fObject) return;
    if (object != nullptr) object->AddReference();
    T* old = fObject;
    fObject = object;
    if (old != nullptr) old->RemoveReference();
  }
  T* Get() const { return fObject; }
  T* operator->() const { return fObject; }

 private:
  T* fObject = nullptr;
};

}  // namespace korvan_private
