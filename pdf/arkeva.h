// Arkeva: the PDF writer of Pintavo, a thin C layer over libharu.
//
// One current document and one current canvas (the content stream of the page made last) per
// process. Expected order: ARKEVA_CreateDoc, ARKEVA_CreateCanvas for each page, the drawing
// calls on the page made last, ARKEVA_WriteToFile, ARKEVA_DeleteDoc.
//
// Coordinates are PDF points, origin at the lower left. Colour components are 0 to 255.
// Texts and paths come as UTF-16 (zero-terminated). Errors are reported through the host's
// message function (below), or on standard error when the host has none; a document that could
// not be written goes to the host's own file-failure function instead where it has one. The
// calls return normally and the caller goes on.
//
// The number before each function is its export ordinal.
#ifndef ARKEVA_H
#define ARKEVA_H

#include <stdint.h>

#if defined(__GNUC__)
#define ARKEVA_API __attribute__((visibility("default")))
#else
#define ARKEVA_API
#endif

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

// 2: loads the JPEG file at `path` and paints it into the rectangle x, y, width, height.
ARKEVA_API void ARKEVA_DrawImageToPdf(const char16_t* path, double x, double y, double width, double height);
// 3: makes a new empty document the current one; answers it as an opaque handle.
ARKEVA_API void* ARKEVA_CreateDoc(void);
// 4: frees the current document; afterwards there is no document and no canvas.
ARKEVA_API void ARKEVA_DeleteDoc(void);
// 5: adds a page of 596 x 842 points and makes its content stream the current canvas. The
// argument is not used.
ARKEVA_API void* ARKEVA_CreateCanvas(int32_t unused);
// 6: writes the current document as a PDF file ("%PDF-1.2") at `path`.
ARKEVA_API void ARKEVA_WriteToFile(const char16_t* path);
// 7: sets the width of the lines stroked next (w).
ARKEVA_API void ARKEVA_SetLineWidth(double width);
// 8: sets the stroke colour (RG).
ARKEVA_API void ARKEVA_SetRGBStroke(int r, int g, int b);
// 9: adds a rectangle to the path (re).
ARKEVA_API void ARKEVA_Rectangle(int x, int y, int width, int height);
// 10: strokes the path (S).
ARKEVA_API void ARKEVA_Stroke(void);
// 11: ends a text object (ET).
ARKEVA_API void ARKEVA_EndText(void);
// 12: begins a text object (BT).
ARKEVA_API void ARKEVA_BeginText(void);
// 13: `fontName` is one of the base-14 font names, e.g. "Helvetica".
ARKEVA_API void ARKEVA_SetFontAndSize(const char* fontName, double size);
// 14: moves the text position by x, y (Td).
ARKEVA_API void ARKEVA_MoveTextPos(double x, double y);
// 15: code units up to 255 become one byte (WinAnsi), others '?'.
ARKEVA_API void ARKEVA_ShowText(const char16_t* text);
// 16: begins a subpath at x, y (m).
ARKEVA_API void ARKEVA_MoveTo(int x, int y);
// 17: adds a line from the current point to x, y (l).
ARKEVA_API void ARKEVA_LineTo(int x, int y);
// 18: the right edge of the current page (596); 0 without a page or after an error.
ARKEVA_API int ARKEVA_Width(void);
// 19: the top edge of the current page (842); 0 without a page or after an error.
ARKEVA_API int ARKEVA_Height(void);
// 20: sets the fill colour (rg).
ARKEVA_API void ARKEVA_SetRGBFill(int r, int g, int b);
// 21: fills the path (f).
ARKEVA_API void ARKEVA_Fill(void);
// 22: sets the text matrix (Tm).
ARKEVA_API void ARKEVA_SetTextMatrix(double a, double b, double c, double d, double e, double f);

// Provided by the host program (Pintavo shows the text in its message box). Arkeva holds a weak
// reference to it: when the host exports none, the text goes to standard error. `text` is UTF-8.
void ArkevaHostMessage(const char* text);

// Provided by a host that tells a file it could not write in its own words (Pintavo does, as
// for every file it writes). When ARKEVA_WriteToFile cannot write its document, Arkeva hands it
// the file's path as given to that call and the cause (the system's text for a failed file
// operation, else Arkeva's text for the error), both UTF-8, and reports nothing itself. A weak
// reference too: a host without it gets the failure as a message, as any other error.
void ArkevaHostFileNotWritten(const char* path, const char* cause);

#ifdef __cplusplus
}
#endif

#endif
