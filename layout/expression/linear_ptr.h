// Single-owner pointers and arrays, and a list that owns its elements.
//
// Ownership moves on assignment: the target frees what it held and takes the source's
// resource, leaving the source empty. These hold the layout engine's proxies, scopes and
// character blocks, whose lifetimes follow the evaluation of a definition exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <utility>

namespace velto::tolv {

template <class P>
struct deallocate_generic;

// A destructor that throws while its owner lets go ends the process: noexcept makes that so.
template <class T>
struct deallocate_generic<T*> {
  void operator()(T* p) const noexcept {
    if (p != nullptr) delete p;
  }
};

template <class P>
struct deallocate_array;

template <class T>
struct deallocate_array<T*> {
  void operator()(T* p) const noexcept {
    if (p != nullptr) delete[] p;
  }
};

template <class R, class D>
class linear_resource {
 public:
  explicit linear_resource(R resource = R()) noexcept : fResource(resource) {}
  linear_resource(linear_resource&& other) noexcept : fResource(other.release()) {}
  linear_resource(const linear_resource&) = delete;
  ~linear_resource() { D()(fResource); }

  linear_resource& operator=(linear_resource& other) noexcept {
    if (&other != this) {
      D()(fResource);
      fResource = other.release();
    }
    return *this;
  }
  linear_resource& operator=(linear_resource&& other) noexcept { return *this = other; }
  linear_resource& operator=(const linear_resource&) = delete;

  R get() const noexcept { return fResource; }
  R release() noexcept {
    R held = fResource;
    fResource = R();
    return held;
  }
  void reset(R resource = R()) noexcept {
    if (resource == fResource) return;
    D()(fResource);
    fResource = resource;
  }

 private:
  R fResource;
};

template <class T, class D>
class linear_base_ptr : public linear_resource<T*, D> {
 public:
  using element_type = T;
  using deleter_type = D;
  explicit linear_base_ptr(T* p = nullptr) noexcept : linear_resource<T*, D>(p) {}
  linear_base_ptr(linear_base_ptr&& other) noexcept : linear_resource<T*, D>(std::move(other)) {}
  linear_base_ptr& operator=(linear_base_ptr& other) noexcept {
    linear_resource<T*, D>::operator=(other);
    return *this;
  }
  linear_base_ptr& operator=(linear_base_ptr&& other) noexcept { return *this = other; }
};

template <class T, class D = deallocate_generic<T*>>
class linear_ptr : public linear_base_ptr<T, D> {
 public:
  explicit linear_ptr(T* p = nullptr) noexcept : linear_base_ptr<T, D>(p) {}
  linear_ptr(linear_ptr&& other) noexcept : linear_base_ptr<T, D>(std::move(other)) {}
  linear_ptr& operator=(linear_ptr& other) noexcept {
    linear_base_ptr<T, D>::operator=(other);
    return *this;
  }
  linear_ptr& operator=(linear_ptr&& other) noexcept { return *this = other; }
  T* operator->() const noexcept { return this->get(); }
  T& operator*() const noexcept { return *this->get(); }
};

template <class T, class D = deallocate_array<T*>>
class linear_array : public linear_base_ptr<T, D> {
 public:
  explicit linear_array(T* p = nullptr) noexcept : linear_base_ptr<T, D>(p) {}
  linear_array(linear_array&& other) noexcept : linear_base_ptr<T, D>(std::move(other)) {}
  linear_array& operator=(linear_array& other) noexcept {
    linear_base_ptr<T, D>::operator=(other);
    return *this;
  }
  linear_array& operator=(linear_array&& other) noexcept { return *this = other; }
  T& operator[](std::size_t index) const noexcept { return this->get()[index]; }
};

// A list of raw pointers that owns every element: erasing, clearing or destroying the list
// frees them with the single-owner type's deleter.
template <class E>
class owning_list {
 public:
  using element_type = typename E::element_type;
  using deleter_type = typename E::deleter_type;
  using list_type = std::list<element_type*>;
  using iterator = typename list_type::iterator;
  using const_iterator = typename list_type::const_iterator;
  using reverse_iterator = typename list_type::reverse_iterator;
  using const_reverse_iterator = typename list_type::const_reverse_iterator;

  owning_list() = default;
  owning_list(const owning_list&) = delete;
  owning_list& operator=(const owning_list&) = delete;
  ~owning_list() { clear(); }

  // The list takes the element only once the node exists, so a failed insertion leaves it
  // with the item.
  void push_back(E& item) {
    fList.push_back(item.get());
    item.release();
  }
  void push_back(E&& item) { push_back(item); }
  iterator insert(iterator pos, E& item) {
    iterator it = fList.insert(pos, item.get());
    item.release();
    return it;
  }

  iterator erase(iterator first, iterator last) {
    for (iterator it = first; it != last; ++it) deleter_type()(*it);
    return fList.erase(first, last);
  }
  void clear() { erase(fList.begin(), fList.end()); }

  void splice(iterator pos, owning_list& other, iterator first, iterator last) {
    fList.splice(pos, other.fList, first, last);
  }
  void reverse() { fList.reverse(); }

  iterator begin() { return fList.begin(); }
  iterator end() { return fList.end(); }
  const_iterator begin() const { return fList.begin(); }
  const_iterator end() const { return fList.end(); }
  reverse_iterator rbegin() { return fList.rbegin(); }
  reverse_iterator rend() { return fList.rend(); }
  const_reverse_iterator rbegin() const { return fList.rbegin(); }
  const_reverse_iterator rend() const { return fList.rend(); }
  element_type* front() const { return fList.front(); }
  element_type* back() const { return fList.back(); }
  std::size_t size() const { return fList.size(); }
  bool empty() const { return fList.empty(); }

 private:
  list_type fList;
};

inline int32_t VROMax(int32_t a, int32_t b) {
  return a > b ? a : b;
}
inline uint32_t VROMax(uint32_t a, uint32_t b) {
  return a > b ? a : b;
}

}  // namespace velto::tolv
