// Reads layout descriptions: the text of name.exv from the locale's folder, else from the
// resource folder itself.
#pragma once

#include "wizard/resources/resource_reader.h"

namespace velto {

inline constexpr const char kExvwResourceDescription[] = "Tolv Express View Resource";

class ExvwResReader : public U_ResourceReader {
 public:
  ExvwResReader() = default;
  ExvwResReader(const ExvwResReader&) = delete;
  ExvwResReader& operator=(const ExvwResReader&) = delete;
  ~ExvwResReader() override;

  // The file's text, zero-terminated and owned by the reader: valid until the next call or the
  // reader's end. Null when the file is not found or cannot be read.
  void* GetResource(const std::string& name, const std::string& locale,
                    U_ResourceUsageHint hint) override;
  std::string GetResourceDescription() override { return kExvwResourceDescription; }

 private:
  char* fText = nullptr;
};

}  // namespace velto
