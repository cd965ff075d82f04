/*
 * Lays out and prints a project's print-out with QPainter. PrintProject asks for the printer,
 * loads the frame's pictures once and passes them to the information page and to the page of each
 * image. Both page functions draw the shared frame first, then their own content inside it.
 * Positions derive from ProjectPrintMetrics, so the layout follows the page's pixel size and
 * resolution. A picture that can't be had stays empty and is skipped, leaving its place blank
 * while the rest of the page prints.
 */
#include "projects/projectprint.h"

#include "output/printpage.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/waitcursor.h"
#include "ui/resourcebitmap.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace {

ProjectFramePicture Picture(Dib dib) {
    ProjectFramePicture pic;
    // Converted before the move below, which gives the bitmap away.
    pic.image = dib.ToQImage();
    pic.dib = std::move(dib);
    return pic;
}

ProjectFramePicture ResourcePicture(int id) {
    const QImage image = LoadResourceBitmap(id);
    return Picture(image.isNull() ? Dib() : Dib::FromQImage(image));
}

// A picture fitted to the rectangle's width: anchor 1 stands it on the bottom edge. Answers its height.
int DrawFitted(QPainter& p, const QRect& rect, const ProjectFramePicture& pic, int anchor) {
    if (pic.dib.IsEmpty()) return 0;
    // Only the width of the rectangle matters to callers here: they pass the same top and bottom,
    // and the height comes from the picture.
    const QRect r = FitWidthRect(rect, pic.dib, anchor);
    p.drawImage(QRectF(r), pic.image);
    return r.height();
}

// A picture at a scale with its bottom on the baseline, centred on the page (mode 0) or from
// trunc(0.06 W) (mode 1). Answers its width.
int DrawScaled(QPainter& p, int pageWidth, int baseline, const ProjectFramePicture& pic, int mode,
               double scale) {
    if (pic.dib.IsEmpty()) return 0;
    const QRect r = ScaledRect(pageWidth, baseline, pic.dib, mode, scale);
    p.drawImage(QRectF(r), pic.image);
    return r.width();
}

QFont PrintFont(int height) {
    // Small pages can truncate a computed height to 0, so at least 1 is asked for.
    QFont f = MakeFont(QStringLiteral("Arial"), std::max(1, height));
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// The shop logo of the settings: a ".jpg" name is decoded in memory, a ".bmp" read as it is.
// The tests of the name are case-sensitive, as the shop dialog stores what was chosen.
Dib ShopLogo() {
    const QString path = GetSettingString(QStringLiteral("LogoFile"));
    Dib logo;
    // The match may lie anywhere in the path, and ".jpg" is tried first. A name such as "logo.JPG"
    // matches neither test and gives an empty logo, as does a file that fails to load.
    if (path.contains(QLatin1String(".jpg"))) {
        if (JpgOpen(path, logo) != 1) logo.Clear();
    } else if (path.contains(QLatin1String(".bmp"))) {
        if (!logo.Load(path)) logo.Clear();
    }
    return logo;
}

void TextAt(QPainter& p, int x, int y, const QString& text) {
    // Callers give the top of the text, but Qt draws from the baseline. The ascent is that of the
    // current font, so the font must be set before the call.
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
}

} // namespace

ProjectPrintMetrics::ProjectPrintMetrics(int width, int height, double dpiY) : W(width), H(height) {
    // For a page 4960 wide at 600 dpi: m = 148, w = 4960 - 1184 = 3776, s = 1 and gap = 18. At 300
    // dpi s is 0.5 and gap 9.
    m = int(0.03 * W);
    w = int(W - 8.0 * m);
    s = dpiY / 600.0;
    gap = 18.0 * dpiY / 600.0;
}

ProjectFramePictures ProjectFramePictures::Load() {
    ProjectFramePictures f;
    f.header = ResourcePicture(141);
    const int chain = GetSettingInt(QStringLiteral("Keskusliike"), -1);
    // Without a setting of 1 or 2 the chain's picture is the same resource as the maker's.
    f.chain = ResourcePicture(chain == 1 ? 161 : chain == 2 ? 159 : 139);
    f.maker = ResourcePicture(139);
    f.badge = ResourcePicture(163);
    f.logo = Picture(ShopLogo());
    return f;
}

ProjectFrameResult DrawProjectFrame(QPainter& p, const ProjectPrintMetrics& pm,
                                    const ProjectFramePictures* pictures) {
    // Declared outside the branch because `pictures` may point to it until the function ends.
    ProjectFramePictures loaded;
    if (!pictures) {
        loaded = ProjectFramePictures::Load();
        pictures = &loaded;
    }
    ProjectFrameResult r;
    const int W = pm.W, H = pm.H, m = pm.m;
    p.save();
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(m, m), QPoint(W - m - 1, H - m - 1)));
    p.setPen(Qt::black);

    p.setFont(PrintFont(int(pm.w / 30.0)));
    const QString title = LookupString("IDS_CHROMAVO");
    const int right = W - int(2.5 * m);
    TextAt(p, right - p.fontMetrics().horizontalAdvance(title), int(2.5 * m), title);

    r.headerHeight =
        DrawFitted(p, QRect(QPoint(2 * m, 2 * m), QPoint(8 * m - 1, 2 * m)), pictures->header, 0);

    p.setFont(PrintFont(int(0.0125 * H)));
    r.th = p.fontMetrics().height();
    // Line step of the shop's texts: one small-font height plus the gap.
    const int L = int(r.th + pm.gap);

    if (!pictures->logo.dib.IsEmpty()) {
        const int bottom = int(H - 1.5 * m);
        const QRect area(QPoint(int(1.5 * m), bottom), QPoint(int(4.5 * m) - 1, bottom));
        r.logoDrawn = DrawFitted(p, area, pictures->logo, 1) > 0;
    }

    const int x = int(5.0 * m);
    // The three rows are stacked upwards from the bottom margin. With H = 7016, m = 148, th = 100
    // and gap = 18 their tops are 6676, 6558 and 6440.
    const int y1 = H - int(1.5 * m + r.th + pm.gap);
    const int y2 = y1 - L;
    const int y3 = y2 - L;
    TextAt(p, x, y1,
           QStringLiteral("%1, %2").arg(GetSettingString(QStringLiteral("Puhelin")),
                                        GetSettingString(QStringLiteral("Sahkoposti"))));
    TextAt(p, x, y2,
           QStringLiteral("%1, %2 %3")
               .arg(GetSettingString(QStringLiteral("Katu")), GetSettingString(QStringLiteral("PostiNro")),
                    GetSettingString(QStringLiteral("PostiPaikka"))));
    TextAt(p, W - int(12.0 * m), y2, QString::fromLatin1(kMakerHomePage).remove(QStringLiteral("https://")));
    TextAt(p, x, y3, GetSettingString(QStringLiteral("Liike")));

    // The chain's picture, then the maker's picture over it at the same place.
    const int bottom = H - int(1.5 * m);
    DrawScaled(p, W, bottom, pictures->chain, 0, pm.s);
    DrawScaled(p, W, int(H - 1.5 * m), pictures->maker, 0, pm.s);
    DrawFitted(p, QRect(QPoint(W - int(6.0 * m), bottom), QPoint(W - int(1.5 * m) - 1, bottom)),
               pictures->badge, 1);

    // The credit rises upwards along the right edge.
    const QFont small = p.font();
    p.setFont(PrintFont(int(H / 140.0)));
    p.save();
    // After the turn by -90 degrees the text's x axis points up the page and its y axis to the
    // right, so the credit starts at this point and its letters extend towards the frame line.
    p.translate(W - int(1.5 * m), H - int(5.5 * m));
    p.rotate(-90);
    p.drawText(QPoint(0, p.fontMetrics().ascent()), QString::fromLatin1(kMakerCredit));
    p.restore();
    p.setFont(small);
    p.restore();
    // The outer restore also brought back the caller's font; the small one is set again, so it
    // stays current after the frame is drawn.
    p.setFont(small);
    return r;
}

std::vector<ProjectInfoRow> ProjectInfoRows(const CProjectData& pr, int y, int L, int* notesY) {
    std::vector<ProjectInfoRow> rows;
    auto row = [&](const char* key, const QString& value) {
        // An empty value takes no line, so later rows move up.
        if (value.isEmpty()) return;
        rows.push_back({key, value, y});
        y += L;
    };
    row("IDS_PROJ_NAME", pr.name);
    row("IDS_ADDR", pr.address);
    row("IDS_POST_NUMBER", pr.postalCode);
    row("IDS_POST_OFFICE", pr.postOffice);
    // The blank line between site and contact details is added even when the first group has no
    // rows.
    y += L;
    row("IDS_CONTACT_PERSON", pr.contact);
    row("IDS_ADDR", pr.contactAddress);
    row("IDS_POST_NUMBER", pr.contactPostalCode);
    row("IDS_POST_OFFICE", pr.contactPostOffice);
    row("IDS_PHONE", pr.contactPhone);
    row("IDS_PHONE", pr.contactPhone2);
    // The email row doesn't advance y, so the notes start at the same height with or without it.
    // With L = 100 and y = 940 here, notesY is 1140 either way.
    if (!pr.email.isEmpty()) rows.push_back({"IDS_EMAIL", pr.email, y});
    y += 2 * L;
    if (notesY) *notesY = y;
    return rows;
}

void DrawProjectInfoPage(QPainter& p, const ProjectPrintMetrics& pm, const CProjectData& project,
                         const ProjectFramePictures* pictures) {
    const ProjectFrameResult frame = DrawProjectFrame(p, pm, pictures);
    const int L = int(frame.th + pm.gap);
    const int m = pm.m;
    p.save();
    p.setPen(Qt::black);
    p.setFont(PrintFont(int(0.025 * pm.w)));
    const QFontMetrics fm = p.fontMetrics();
    // Measured over the labels of all possible rows, not just those this project prints, so the
    // value column stays put from project to project.
    int labelWidth = 0;
    for (const char* key : {"IDS_PROJ_NAME", "IDS_ADDR", "IDS_POST_NUMBER", "IDS_POST_OFFICE",
                            "IDS_READY_DATE", "IDS_CONTACT_PERSON", "IDS_ADDR", "IDS_PHONE", "IDS_EMAIL"})
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(LookupString(key)));
    const int valueX = 2 * m + labelWidth + fm.horizontalAdvance(QStringLiteral("XX"));
    int notesY = 0;
    for (const ProjectInfoRow& r : ProjectInfoRows(project, int(3.5 * m) + 2 * L, L, &notesY)) {
        TextAt(p, 2 * m, r.y, LookupString(r.labelKey));
        TextAt(p, valueX, r.y, r.value);
    }
    const QRect notes(QPoint(2 * m, notesY), QPoint(pm.W - 2 * m - 1, pm.w - 4 * m - 1));
    // Rows that reach below the rectangle's bottom edge make it invalid, and the notes are then
    // not drawn.
    if (notes.isValid()) p.drawText(notes, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, project.notes);
    p.restore();
}

QRect ProjectImageRect(const ProjectPrintMetrics& pm, int pw, int ph) {
    if (pw <= 0 || ph <= 0) return QRect();
    const int A = int(pm.W - 8.0 * pm.m);
    const double sx = double(pm.W) / pw, sy = double(A) / ph;
    int boxW, boxH, x;
    // The smaller scale wins, so the box fits both ways. With W = 1000 (m = 30, A = 760), a 400 x
    // 300 photo is bound by width: box 1000 x 750, result (60, 120, 880 x 630). A 300 x 400 photo
    // is bound by height: box 570 x 760, result (275, 120, 450 x 640).
    if (sy > sx) {
        boxW = pm.W;
        boxH = int(ph * sx);
        x = 2 * pm.m;
    } else {
        boxW = int(pw * sy);
        boxH = A;
        x = 2 * pm.m + (pm.W - boxW) / 2;
    }
    const int inset = int(4.0 * pm.m);
    // The inset can exceed the short side of a very long, narrow picture, giving a size of zero or
    // less; callers must check before drawing.
    return QRect(x, inset, boxW - inset, boxH - inset);
}

void DrawProjectImagePage(QPainter& p, const ProjectPrintMetrics& pm, const QString& photoPath,
                          const ProjectFramePictures* pictures) {
    DrawProjectFrame(p, pm, pictures);
    Dib photo;
    // The frame is already drawn, so an unreadable photo still leaves a framed page.
    if (JpgOpen(photoPath, photo) != 1 || photo.IsEmpty()) return;
    const QRect r = ProjectImageRect(pm, photo.Width(), photo.Height());
    if (r.width() > 0 && r.height() > 0) DrawDibInRect(p, r, photo);
}

bool PrintProject(const CProjectData& project, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Pintavo Project Info"));
    if (!AskPrint(&printer, parent)) return false;
    WaitCursor wait;
    QPainter p;
    if (!p.begin(&printer)) {
        // The normal cursor returns before the message box waits for the user.
        wait.Restore();
        const QString blank = QStringLiteral(" ");
        ProgramMessageBox(LookupString("IDS_PRINT_FAILED"), &blank, MB_OK | MB_ICONSTOP);
        return false;
    }
    // Measured after begin, on the device with the settings chosen in the dialog.
    const ProjectPrintMetrics pm(p.device()->width(), p.device()->height(), p.device()->logicalDpiY());
    p.setBackgroundMode(Qt::TransparentMode);
    const ProjectFramePictures pictures = ProjectFramePictures::Load();
    DrawProjectInfoPage(p, pm, project, &pictures);
    for (const CProjImageData& image : project.images) {
        // Starting the painter opened the first page for the information, so a new page is needed
        // only before each image.
        printer.newPage();
        DrawProjectImagePage(p, pm, ProjectImagePath(project.id, image.imageId, "jpg"), &pictures);
    }
    p.end();
    return true;
}
