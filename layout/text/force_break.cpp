/*
 * Throws and catches within one call, so no exception reaches the caller.
 */
#include "layout/text/force_break.h"

#include <exception>

namespace velto::ruk::gen {

void force_break() {
  try {
    throw std::exception();
  } catch (const std::exception&) {
  }
}

}  // namespace velto::ruk::gen
