// Arkeva: the exports over libharu. One current document and canvas per process.
//
// libharu reports errors through a C callback; ours only records the numbers (nothing may be
// thrown through libharu's C frames). Each export looks at the record after its calls, reports
// the error and resets the document's error state: libharu refuses every later call on a
// document in error, the write included.
#include "pdf/arkeva.h"
#include "pdf/arkevafile.h"
#include "pdf/arkevatext.h"

#include <hpdf.h>
#include <hpdf_doc.h>

#include <cstdio>
#include <string>

extern "C" {
// The host's message function, when the host exports one (Pintavo does).
__attribute__((weak, visibility("default"))) void ArkevaHostMessage(const char* text);
// The host's own report of a file that could not be written, when it has one (Pintavo does).
__attribute__((weak, visibility("default"))) void ArkevaHostFileNotWritten(const char* path,
                                                                           const char* cause);
}

namespace {

constexpr HPDF_REAL kPageWidth = 596;
constexpr HPDF_REAL kPageHeight = 842;

struct ModuleState {
    HPDF_Doc doc = nullptr;
    HPDF_Page canvas = nullptr;
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = HPDF_OK;
};
ModuleState g_state;

void Report(const std::string& text) {
    if (&ArkevaHostMessage != nullptr)
        ArkevaHostMessage(text.c_str());
    else
        std::fprintf(stderr, "Arkeva: %s\n", text.c_str());
}

// Keeps the first error of a call: the later ones follow from it.
void HPDF_STDCALL RecordError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
    if (g_state.error == HPDF_OK) {
        g_state.error = error;
        g_state.detail = detail;
    }
}

// Clears the error recorded since the last check here and in the document; answers it.
HPDF_STATUS TakeError() {
    const HPDF_STATUS error = g_state.error;
    g_state.error = HPDF_OK;
    g_state.detail = HPDF_OK;
    if (g_state.doc) HPDF_ResetError(g_state.doc);
    return error;
}

// Reports the error recorded since the last check, if any, and clears it in the document.
// `subject` (a file path) is added to the text of file errors. Answers true when there was none.
bool Check(const char* subject = nullptr) {
    if (g_state.error == HPDF_OK) return true;
    const HPDF_STATUS error = TakeError();
    std::string text = ArkevaErrorText(error);
    if (subject &&
        (error == HPDF_FILE_OPEN_ERROR || error == HPDF_FILE_IO_ERROR || error == HPDF_INVALID_JPEG_DATA ||
         error == HPDF_UNSUPPORTED_JPEG_FORMAT || error == HPDF_INVALID_IMAGE)) {
        text += "\n";
        text += subject;
    }
    Report(text);
    return false;
}

// The document could not be written at `file`: `title` says what failed, `cause` why. A host
// that tells such failures itself gets the file and the cause; any other the message.
void ReportNotWritten(const std::string& file, const std::string& title, const std::string& cause) {
    if (&ArkevaHostFileNotWritten != nullptr)
        ArkevaHostFileNotWritten(file.c_str(), cause.c_str());
    else
        Report(title + "\n" + file + "\n" + cause);
}

// Check() for the making of the document's bytes on their way to `file`: an error there means
// the file is not written, which a host that tells such failures itself gets to tell.
bool CheckWrite(const std::string& file) {
    if (g_state.error == HPDF_OK || &ArkevaHostFileNotWritten == nullptr) return Check(file.c_str());
    ArkevaHostFileNotWritten(file.c_str(), ArkevaErrorText(TakeError()).c_str());
    return false;
}

bool HaveDoc() {
    if (g_state.doc) return true;
    Report(kArkevaNoDocumentText);
    return false;
}

bool HaveCanvas() {
    if (!HaveDoc()) return false;
    if (g_state.canvas) return true;
    Report(kArkevaNoPageText);
    return false;
}

HPDF_REAL Component(int value) {
    return static_cast<HPDF_REAL>(value / 255.0);
}

} // namespace

extern "C" {

void ARKEVA_DrawImageToPdf(const char16_t* path, double x, double y, double width, double height) {
    if (!HaveCanvas()) return;
    const std::string file = ArkevaPathToUtf8(path);
    // A picture that fails to load stays an unused object of the document, freed with it.
    HPDF_Image image = HPDF_LoadJpegImageFromFile(g_state.doc, file.c_str());
    if (!Check(file.c_str())) return;
    if (!image || HPDF_Image_GetWidth(image) == 0 || HPDF_Image_GetHeight(image) == 0) {
        // libharu answers a file without JPEG markers with no image, and one that ends before
        // its frame header with an image of no size, both without an error.
        Report(ArkevaErrorText(HPDF_INVALID_JPEG_DATA) + "\n" + file);
        return;
    }
    HPDF_Page_DrawImage(g_state.canvas, image, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                        static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    Check();
}

void* ARKEVA_CreateDoc(void) {
    // One document at a time: a second one replaces the first instead of leaking it.
    if (g_state.doc) ARKEVA_DeleteDoc();
    g_state.doc = HPDF_New(RecordError, nullptr);
    if (!Check() || !g_state.doc) return g_state.doc;
    // libharu writes "%PDF-1.3" unless told otherwise after the document is made.
    g_state.doc->pdf_version = HPDF_VER_12;
    return g_state.doc;
}

void ARKEVA_DeleteDoc(void) {
    if (!g_state.doc) return;
    HPDF_Free(g_state.doc);
    g_state.doc = nullptr;
    g_state.canvas = nullptr;
    g_state.error = HPDF_OK;
    g_state.detail = HPDF_OK;
}

void* ARKEVA_CreateCanvas(int32_t) {
    if (!HaveDoc()) return nullptr;
    HPDF_Page page = HPDF_AddPage(g_state.doc);
    if (!Check() || !page) return g_state.canvas;
    g_state.canvas = page;
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    // The reader opens the document at this page, top left, at 100 %.
    HPDF_Destination destination = HPDF_Page_CreateDestination(page);
    if (destination) {
        HPDF_Destination_SetXYZ(destination, 0, HPDF_Page_GetMediaBox(page).top, 1);
        HPDF_SetOpenAction(g_state.doc, destination);
    }
    Check();
    return g_state.canvas;
}

void ARKEVA_WriteToFile(const char16_t* path) {
    if (!HaveDoc()) return;
    const std::string file = ArkevaPathToUtf8(path);
    // The document is made in memory and written whole: libharu's own file writer buffers
    // through stdio and does not see a write that a full disk cut short, so it would leave a
    // short file in place of the old one.
    HPDF_SaveToStream(g_state.doc);
    // Read from the start: a document written before keeps its stream's read position.
    HPDF_ResetStream(g_state.doc);
    if (!CheckWrite(file)) return;
    std::string bytes(HPDF_GetStreamSize(g_state.doc), '\0');
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    if (size > 0) HPDF_ReadFromStream(g_state.doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    if (!CheckWrite(file)) return;
    bytes.resize(size);
    std::string reason;
    bool opened = false;
    if (!ArkevaWriteWholeFile(file, bytes, reason, opened))
        ReportNotWritten(file, ArkevaErrorText(opened ? HPDF_FILE_IO_ERROR : HPDF_FILE_OPEN_ERROR), reason);
}

void ARKEVA_SetLineWidth(double width) {
    if (!HaveCanvas()) return;
    HPDF_Page_SetLineWidth(g_state.canvas, static_cast<HPDF_REAL>(width));
    Check();
}

void ARKEVA_SetRGBStroke(int r, int g, int b) {
    if (!HaveCanvas()) return;
    HPDF_Page_SetRGBStroke(g_state.canvas, Component(r), Component(g), Component(b));
    Check();
}

void ARKEVA_Rectangle(int x, int y, int width, int height) {
    if (!HaveCanvas()) return;
    HPDF_Page_Rectangle(g_state.canvas, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                        static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    Check();
}

void ARKEVA_Stroke(void) {
    if (!HaveCanvas()) return;
    HPDF_Page_Stroke(g_state.canvas);
    Check();
}

void ARKEVA_EndText(void) {
    if (!HaveCanvas()) return;
    HPDF_Page_EndText(g_state.canvas);
    Check();
}

void ARKEVA_BeginText(void) {
    if (!HaveCanvas()) return;
    HPDF_Page_BeginText(g_state.canvas);
    Check();
}

void ARKEVA_SetFontAndSize(const char* fontName, double size) {
    if (!HaveCanvas()) return;
    HPDF_Font font = HPDF_GetFont(g_state.doc, fontName ? fontName : "", "WinAnsiEncoding");
    if (!Check() || !font) return;
    HPDF_Page_SetFontAndSize(g_state.canvas, font, static_cast<HPDF_REAL>(size));
    Check();
}

void ARKEVA_MoveTextPos(double x, double y) {
    if (!HaveCanvas()) return;
    HPDF_Page_MoveTextPos(g_state.canvas, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y));
    Check();
}

void ARKEVA_ShowText(const char16_t* text) {
    if (!HaveCanvas()) return;
    const std::string bytes = ArkevaTextToLatin1(text);
    HPDF_Page_ShowText(g_state.canvas, bytes.c_str());
    Check();
}

void ARKEVA_MoveTo(int x, int y) {
    if (!HaveCanvas()) return;
    HPDF_Page_MoveTo(g_state.canvas, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y));
    Check();
}

void ARKEVA_LineTo(int x, int y) {
    if (!HaveCanvas()) return;
    HPDF_Page_LineTo(g_state.canvas, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y));
    Check();
}

int ARKEVA_Width(void) {
    if (!HaveCanvas()) return 0;
    const HPDF_Box box = HPDF_Page_GetMediaBox(g_state.canvas);
    return Check() ? static_cast<int>(box.right) : 0;
}

int ARKEVA_Height(void) {
    if (!HaveCanvas()) return 0;
    const HPDF_Box box = HPDF_Page_GetMediaBox(g_state.canvas);
    return Check() ? static_cast<int>(box.top) : 0;
}

void ARKEVA_SetRGBFill(int r, int g, int b) {
    if (!HaveCanvas()) return;
    HPDF_Page_SetRGBFill(g_state.canvas, Component(r), Component(g), Component(b));
    Check();
}

void ARKEVA_Fill(void) {
    if (!HaveCanvas()) return;
    HPDF_Page_Fill(g_state.canvas);
    Check();
}

void ARKEVA_SetTextMatrix(double a, double b, double c, double d, double e, double f) {
    if (!HaveCanvas()) return;
    HPDF_Page_SetTextMatrix(g_state.canvas, static_cast<HPDF_REAL>(a), static_cast<HPDF_REAL>(b),
                            static_cast<HPDF_REAL>(c), static_cast<HPDF_REAL>(d), static_cast<HPDF_REAL>(e),
                            static_cast<HPDF_REAL>(f));
    Check();
}

} // extern "C"
