#pragma once
#include <string>

// What the Windows halves of the seams (the *_windows.cpp files) share.

// A UTF-8 string as the UTF-16 the system's wide calls take.
std::wstring Wide(const std::string& utf8);
// errno's nearest value for a system error code (GetLastError()).
int ErrnoOf(unsigned long systemError);
