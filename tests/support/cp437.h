#pragma once

#include <string>

// The UTF-8 of the code page 437 character a byte 128..255 stands for.
std::string Cp437ToUtf8(unsigned char byte);
