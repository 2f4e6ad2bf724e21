#include "layout/text/unlocalized_text.h"

#include <cstring>
#include <string>

#include "generic/jep_logger.h"
#include "layout/text/uutilities.h"

namespace velto::tolv {

namespace {

constexpr char kLiteralTag[] = "$$$";

}  // namespace

void ReportTextThatIsNoLiteral(const char* parameter, const char* text) {
  if (text == nullptr || *text == '\0') return;
  if (std::strncmp(text, kLiteralTag, sizeof kLiteralTag - 1) == 0) return;
  // A plain text may still be a key of the dictionary; only one that finds nothing is lost.
  if (!UUtilities::ZStringLookup(text).empty()) return;
  JEP_Logger_Log(
      "Tolv: the %s text \"%s\" is no dictionary literal ('$$$/key=text'): it shows "
      "as an empty text\n",
      parameter, text);
}

}  // namespace velto::tolv
