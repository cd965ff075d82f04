/*
 * Turns UTF-16 text into byte strings, UTF-8 for paths and one byte per unit for page text, and
 * libharu's error numbers into sentences. The functions share no state and can be called in any
 * order. Both conversions read up to the terminating NUL and give an empty string for a null
 * pointer.
 */
#include "pdf/arkevatext.h"

#include <hpdf_error.h>

#include <cstdio>

std::string ArkevaPathToUtf8(const char16_t* path) {
    std::string out;
    if (!path) return out;
    for (const char16_t* p = path; *p; ++p) {
        char32_t c = *p;
        // Reading p[1] stays within the text: at worst it is the terminating NUL, which fails the
        // low-surrogate test. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the
        // extra ++p keeps its second half from being taken for a lone surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9: its top bits, 3, go in the lead byte and its low six, 0x29, in
            // the next.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string ArkevaTextToLatin1(const char16_t* text) {
    std::string out;
    if (!text) return out;
    // Units are judged one by one, so a surrogate pair gives two '?'.
    for (const char16_t* p = text; *p; ++p)
        out += *p <= 0xFF ? static_cast<char>(*p) : '?';
    return out;
}

std::string ArkevaErrorText(unsigned long error) {
    switch (error) {
    case HPDF_FAILD_TO_ALLOC_MEM:
        return "There is not enough memory for the PDF document.";
    case HPDF_FILE_OPEN_ERROR:
        return "The file cannot be opened.";
    case HPDF_FILE_IO_ERROR:
        return "The file cannot be read or written.";
    case HPDF_INVALID_JPEG_DATA:
    case HPDF_UNSUPPORTED_JPEG_FORMAT:
    case HPDF_INVALID_IMAGE:
        return "The picture is not a JPEG image that a PDF file can hold.";
    case HPDF_PAGE_OUT_OF_RANGE:
    case HPDF_REAL_OUT_OF_RANGE:
    case HPDF_PAGE_INVALID_SIZE:
        return "A value is outside the range a PDF file allows.";
    case HPDF_PAGE_INVALID_GMODE:
        return "This drawing step is not allowed here: text steps belong between BeginText and "
               "EndText, path and colour steps outside.";
    case HPDF_PAGE_FONT_NOT_FOUND:
        return "No font has been set for the text.";
    case HPDF_INVALID_FONT_NAME:
    case HPDF_INVALID_FONT:
        return "There is no font of that name.";
    case HPDF_PAGE_INVALID_FONT_SIZE:
        return "The font size is not valid.";
    case HPDF_INVALID_DOCUMENT:
        return "The PDF document is not valid.";
    default: {
        char text[32];
        // The mask keeps the number to four hex digits, so the text needs 17 bytes with its NUL.
        std::snprintf(text, sizeof text, "PDF error 0x%04X", static_cast<unsigned>(error & 0xFFFF));
        return text;
    }
    }
}
