// Text equality between a string and a C string, for the widgets' parameter checks.
#pragma once

#include <string>

// True when both texts are equal; a null C string equals nothing.
bool streq(const std::string& a, const char* b);
