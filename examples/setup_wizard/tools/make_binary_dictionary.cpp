// Turns a dictionary in text form into the binary form with UTF-8 values, the form the
// sample's German dictionary ships in: make_binary_dictionary SOURCE TARGET.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "korvan/dictionary.h"
#include "platform/safe_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_binary_dictionary SOURCE TARGET\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::cerr << "make_binary_dictionary: cannot read " << argv[1] << "\n";
    return 1;
  }
  korvan::Dictionary dictionary;
  try {
    dictionary.Read(data.data(), static_cast<int>(data.size()), true);
  } catch (...) {
    std::cerr << "make_binary_dictionary: " << argv[1] << " cannot be converted\n";
    return 1;
  }
  if (!dictionary.IsValid() || dictionary.NumKeys() == 0) {
    std::cerr << "make_binary_dictionary: " << argv[1] << " holds a malformed line\n";
    return 1;
  }
  std::ostringstream binary;
  const korvan::EncodingInfo utf8{korvan::kUTF8EncodingID};
  if (dictionary.Serialize(binary, true, &utf8) < 0) {
    std::cerr << "make_binary_dictionary: " << argv[1] << " cannot be converted\n";
    return 1;
  }
  // The previous dictionary stays whole until the new one is written completely.
  const std::string bytes = binary.str();
  const int error = velto::platform::WriteFileSafely(
      argv[2], velto::platform::LinkAtTarget::kWriteTheLinkedFile,
      [&](velto::platform::FileSink& sink) { return sink.Write(bytes.data(), bytes.size()); });
  if (error != 0) {
    std::cerr << "make_binary_dictionary: cannot write " << argv[2] << ": "
              << velto::platform::FileErrorText(error) << "\n";
    return 1;
  }
  return 0;
}
