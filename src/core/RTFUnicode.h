#pragma once

#include <cstdint>
#include <string>

// Appends the UTF-8 form of a code point (at most U+10FFFF) to text; the RTF
// reader and the WordprocessingML conversion build their text with it.
void RTFAppendUTF8(std::string &text, uint32_t code);
