#pragma once

#include <string>

namespace dozey {

// The characters of code page 437, the PC's own, for bytes 128 to 255.
char32_t Cp437Character(unsigned char byte);  // bytes below 128 are themselves
// The byte that shows `character`, or -1 when code page 437 has none above 127.
int Cp437Byte(char32_t character);

std::string Utf8Encode(char32_t character);

}  // namespace dozey
