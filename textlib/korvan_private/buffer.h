// A growable working array for conversions and line readers. Growth is by half the capacity,
// so long lines cost few reallocations.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace korvan_private {

template <class T>
class Buffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr std::uint32_t kReaderCapacity = 256;

  explicit Buffer(std::uint32_t capacity = kReaderCapacity)
      : fData(capacity > 0 ? new T[capacity] : nullptr), fCapacity(capacity), fLength(0) {}
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() { delete[] fData; }

  // Grows by factors of 1.5 until `needed` elements fit, keeping the first Length() elements.
  // A capacity of 0 or 1 grows too: every step adds at least one element.
  void Grow(unsigned long needed) {
    if (needed <= fCapacity) return;
    if (needed > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    std::uint64_t capacity = fCapacity;
    while (capacity < needed) {
      const std::uint64_t next = capacity + capacity / 2;
      capacity = next > capacity ? next : capacity + 1;
    }
    if (capacity > std::numeric_limits<std::uint32_t>::max()) {
      capacity = std::numeric_limits<std::uint32_t>::max();
    }
    T* data = new T[capacity];
    if (fLength > 0) std::memcpy(data, fData, fLength * sizeof(T));
    delete[] fData;
    fData = data;
    fCapacity = static_cast<std::uint32_t>(capacity);
  }

  void Append(T element) {
    if (fLength == fCapacity) Grow(static_cast<unsigned long>(fCapacity) + 1);
    fData[fLength++] = element;
  }

  T* Data() { return fData; }
  const T* Data() const { return fData; }
  std::uint32_t Capacity() const { return fCapacity; }
  std::uint32_t Length() const { return fLength; }
  // The caller guarantees `length` elements were written.
  void SetLength(std::uint32_t length) { fLength = length <= fCapacity ? length : fCapacity; }

 private:
  T* fData;
  std::uint32_t fCapacity;
  std::uint32_t fLength;
};

}  // namespace korvan_private
