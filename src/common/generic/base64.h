// Base64 with the standard alphabet, padded with "=", without line breaks.
#pragma once

#include <string>

std::string base64_encode(const unsigned char* bytes, unsigned int length);
// Decodes up to the first "=" or the first character outside the alphabet; a final group of
// 2 or 3 characters gives 1 or 2 bytes, a single final character nothing.
std::string base64_decode(const std::string& text);
