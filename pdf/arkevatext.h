// Arkeva's conversions of its arguments and its own texts for libharu's error numbers.
#pragma once

#include <string>

// Paths are handed to the C library as UTF-8, the file-name encoding here; a lone surrogate
// becomes U+FFFD. A null path gives "".
std::string ArkevaPathToUtf8(const char16_t* path);

// Text for Tj in WinAnsiEncoding: code units up to 255 become one byte, others '?'.
std::string ArkevaTextToLatin1(const char16_t* text);

// Our text for a libharu error number; "PDF error 0x%04X" for the numbers without one.
std::string ArkevaErrorText(unsigned long error);

inline constexpr const char* kArkevaNoDocumentText = "No PDF document has been created.";
inline constexpr const char* kArkevaNoPageText = "The PDF document has no page yet.";
