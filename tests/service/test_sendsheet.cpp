// The order wizard's frame and its first three pages: titles, buttons, the cancel rule, the
// address page, choosing a photograph, the pay code against the development server, and
// taking an order.
#include "platform/packeddib.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "scan/faketwain.h"
#include "service/core/orderdata.h"
#include "service/core/protocol.h"
#include "service/core/serverclient.h"
#include "service/cropviewer.h"
#include "service/sendpage1.h"
#include "service/sendpage2.h"
#include "service/sendpage3.h"
#include "service/sendpage5.h"
#include "service/sendpage7.h"
#include "service/sendsheet.h"
#include "tests/common/jpegfixtures.h"
#include "tests/common/testutil.h"
#include "tests/common/textfit.h"
#include "tools/devserver/devserver.h"
#include "ui/backgroundpicture.h"
#include "ui/imagebutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// QStringLiteral accepts nothing but a literal, so PINTAVO_SOURCE_DIR has to be a quoted string
// supplied by the build; the compiler then joins it with "/data".
const QString kData = QStringLiteral(PINTAVO_SOURCE_DIR "/data");

// The real language files, English selected, and a user in Finland unless a test says otherwise.
struct SendSheetTest : ::testing::Test {
    // GoogleTest makes a new fixture object for each test, so the pictures one test writes are not
    // there for the next. The folder goes when the fixture is destroyed, which is after TearDown.
    QTemporaryDir files;
    void SetUp() override {
        // The folder and the language are set before LoadStringTable. The language loops further
        // down keep the same order when they switch: write the setting, load the table, then build
        // a sheet.
        SetProgramFolder(kData);
        WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
        LoadStringTable();
        SetUserLocaleForTesting(11, 358);
        // A scripted scanner manager: the sheets of the tests never load the system's scanners.
        SetTwainManagerFactoryForTesting([] { return std::make_unique<FakeTwainManager>(); });
    }
    // Undoes what outlives the fixture object: the scanner factory, the dialog hooks, the locale
    // and the strings. Some tests install lambdas that capture their own locals by reference, so a
    // hook left in place would point at dead variables. The language setting is not put back here;
    // SetUp writes 9 again before the next test.
    void TearDown() override {
        SetTwainManagerFactoryForTesting(nullptr);
        ResetDialogs();
        ResetUserLocale();
        ClearStringTable();
    }
    // A w x h photograph with a colour gradient, written as `name` in the test's folder.
    QString Photograph(const QString& name, int w, int h) {
        // The pixel value holds red in the low byte, then green, then blue. Red grows with x,
        // green with y, and blue stays at 0x40. The division keeps each ramp below 255: in a 40 x
        // 30 picture the last column has red 39 * 255 / 40 = 248 and the last row green 29 * 255 /
        // 30 = 246.
        Dib d(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                d.SetPixelAt(x, y, (x * 255 / w) | ((y * 255 / h) << 8) | 0x400000);
        const QString path = files.filePath(name);
        // A name ending in .bmp gives a bitmap and other names a JPEG. The checks are EXPECT
        // because ASSERT returns without a value, which does not compile in a function returning
        // QString; after a failed save the path is therefore still returned.
        if (name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
            EXPECT_TRUE(d.SaveBmp(path));
        } else {
            EXPECT_TRUE(d.ToQImage().save(path, "JPG", 95));
        }
        return path;
    }
};

// Asks isHidden and not isVisible: a child counts as visible only when its window is shown, and
// many tests never show the sheet. A null widget counts as not shown, so a check that something is
// hidden also passes when the control does not exist.
bool Shown(const QWidget* w) {
    return w && !w->isHidden();
}
CImageButton* Btn(CSendPropertySheet& s, CSendPropertySheet::Button b) {
    return s.ButtonOf(b);
}

// A packed DIB of w x h pixels at 1 bit per pixel (black and white palette).
QByteArray OneBitDib(int w, int h) {
    // Rows are padded to whole 32-bit words. Nine pixels give (9 + 31) / 32 = 1 word, or 4 bytes,
    // so a 9 x 3 picture takes 40 + 8 + 3 * 4 = 60 bytes.
    const int row = ((w + 31) / 32) * 4;
    // A 40-byte header, two palette entries of 4 bytes, then the rows. Since it starts as zeros,
    // palette entry 0 is already black, the pixels all refer to it, and just the fields that are
    // not zero need writing.
    QByteArray b(40 + 8 + row * h, '\0');
    // Writes the low byte first, one byte at a time, so the result does not depend on the byte
    // order or alignment rules of the machine running the test.
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(0, 40);
    put32(4, uint32_t(w));
    put32(8, uint32_t(h));
    b[12] = 1;                 // planes
    b[14] = 1;                 // bits per pixel
    put32(40 + 4, 0x00FFFFFF); // palette entry 1 white
    return b;
}

} // namespace

TEST_F(SendSheetTest, TitlesAreSetOncePerPageWhenItIsFirstShown) {
    CSendPropertySheet sheet(nullptr);
    const QString own = LookupString("IDS_OWN_IMAGES");
    // The titles below are compared with text from this same lookup, so a missing string could
    // match itself. Ruling out the bare key shows that a real text was found.
    ASSERT_NE(own, QStringLiteral("IDS_OWN_IMAGES"));
    EXPECT_EQ(sheet.windowTitle(), own + QStringLiteral(" 1/7"));
    EXPECT_TRUE(sheet.Page1()->IsCreated());
    // Pages are made when they are first needed: the constructor has made page 1 and not yet page
    // 2. The title checks below rest on this, because it is the making of a page that changes the
    // title.
    EXPECT_FALSE(sheet.Page2()->IsCreated());
    sheet.PressButton(CSendPropertySheet::kNext);
    EXPECT_EQ(sheet.ActiveIndex(), 1);
    EXPECT_EQ(sheet.windowTitle(), own + QStringLiteral(" 2/7"));
    // Back to a page already made: the title stays as the last new page set it.
    sheet.PressButton(CSendPropertySheet::kBack);
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    EXPECT_EQ(sheet.windowTitle(), own + QStringLiteral(" 2/7"));
    for (int i = 4; i < 7; ++i)
        sheet.SetActivePage(i);
    // Page 4, index 3, was never visited, yet the title says 7/7. The number is the page's
    // position in the wizard and not a count of the pages seen.
    EXPECT_EQ(sheet.windowTitle(), own + QStringLiteral(" 7/7"));
    // The more-images way back from page 5 to page 1 leaves page 5's title.
    CSendPropertySheet again(nullptr);
    again.SetActivePage(4);
    again.SetActivePage(0);
    EXPECT_EQ(again.windowTitle(), own + QStringLiteral(" 5/7"));
}

TEST_F(SendSheetTest, ButtonsSitInOneRowWithTheirPicturesAndCaptions) {
    CSendPropertySheet sheet(nullptr);
    EXPECT_GE(sheet.width(), 760);
    EXPECT_GE(sheet.height(), 560);
    EXPECT_TRUE(HasBackgroundPicture(&sheet));
    // The row hangs from the bottom edge, and Finish and Cancel from the right edge, so the
    // expected places follow the sheet's size. In a sheet 760 wide Finish would stand at 478 and
    // Cancel at 619, the same 141 apart as Back at 10 and Next at 151.
    const int top = sheet.height() - 39;
    const struct {
        CSendPropertySheet::Button b;
        int x;
        const char* key;
        int id;
    } rows[] = {{CSendPropertySheet::kBack, 10, "BACK", 0x3023},
                {CSendPropertySheet::kNext, 151, "NEXT", 0x3024},
                {CSendPropertySheet::kFinish, sheet.width() - 282, "IDS_READY", 0x3025},
                {CSendPropertySheet::kCancel, sheet.width() - 141, "IDS_CANCEL", 2}};
    for (const auto& r : rows) {
        CImageButton* b = Btn(sheet, r.b);
        ASSERT_NE(b, nullptr) << r.key;
        EXPECT_EQ(b->pos(), QPoint(r.x, top)) << r.key;
        EXPECT_EQ(b->text(), LookupString(r.key)) << r.key;
        EXPECT_TRUE(b->ImagesReady()) << r.key;
        // The button must be reachable by its numeric id as well as through ButtonOf, and both
        // ways must lead to the same object.
        EXPECT_EQ(DlgItem(&sheet, r.id), b) << r.key;
        EXPECT_TRUE(b->GetFlags() & CImageButton::FLAG_SIZE_TO_CONTENT) << r.key;
        EXPECT_TRUE(b->TipText().isEmpty()) << r.key;
    }
    // The mask keeps the two low bits, which hold the horizontal alignment, so other format flags
    // can change without breaking the check: 2 is right, 0 is left.
    EXPECT_EQ(Btn(sheet, CSendPropertySheet::kBack)->TextFormat() & 3, 2) << "Back's caption on the right";
    EXPECT_EQ(Btn(sheet, CSendPropertySheet::kNext)->TextFormat() & 3, 0);

    // Page 1 hides Back, page 2 shows it; Finish waits for page 7, which shows nothing else.
    EXPECT_FALSE(Shown(Btn(sheet, CSendPropertySheet::kBack)));
    EXPECT_FALSE(Shown(Btn(sheet, CSendPropertySheet::kFinish)));
    EXPECT_TRUE(Shown(Btn(sheet, CSendPropertySheet::kNext)));
    EXPECT_TRUE(Shown(Btn(sheet, CSendPropertySheet::kCancel)));
    sheet.PressButton(CSendPropertySheet::kNext);
    EXPECT_TRUE(Shown(Btn(sheet, CSendPropertySheet::kBack)));
    sheet.SetActivePage(6);
    EXPECT_FALSE(Shown(Btn(sheet, CSendPropertySheet::kBack)));
    EXPECT_FALSE(Shown(Btn(sheet, CSendPropertySheet::kNext)));
    EXPECT_FALSE(Shown(Btn(sheet, CSendPropertySheet::kCancel)));
    EXPECT_TRUE(Shown(Btn(sheet, CSendPropertySheet::kFinish)));
    // A real click on the button, where the steps above used PressButton, so the connection from
    // the widget to the sheet is tested too.
    Btn(sheet, CSendPropertySheet::kFinish)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(SendSheetTest, CancelClosesAFreshRunAndAsksOnceAnOrderOrAcceptedCodeIsAtStake) {
    const QString question = LookupString("IDS_CANCEL_SENDING");
    {
        // The recorder answers No. If the fresh sheet did ask, the box would be recorded and the
        // sheet would stay open, so both checks below would notice. It is declared before the
        // sheet and so outlives it.
        ReportRecorder rec(IDNO);
        CSendPropertySheet sheet(nullptr);
        // The sheet has to be shown first. One that was never shown is not visible anyway, and the
        // check that Cancel closed it would prove nothing.
        sheet.show();
        Btn(sheet, CSendPropertySheet::kCancel)->click();
        EXPECT_TRUE(rec.boxes.empty());
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Rejected);
    }
    const struct {
        const char* what;
        bool order, accepted;
        int answer;
        bool closes;
    } cases[] = {
        {"accepted code, No", false, true, IDNO, false},
        {"accepted code, Yes", false, true, IDYES, true},
        {"an order, No", true, false, IDNO, false},
        {"an order, Yes", true, false, IDYES, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReportRecorder rec(c.answer);
        CSendPropertySheet sheet(nullptr);
        sheet.show();
        // Moving to the second page gives the last check of the loop its meaning: after No the
        // index must still be 1, which a sheet that had gone back to its start would fail.
        sheet.PressButton(CSendPropertySheet::kNext);
        if (c.order) sheet.AddOrder();
        // Stands in for a server check: the same code is planted both as the page's current code
        // and as the accepted one, so the case needs no connection.
        if (c.accepted) sheet.Page3()->payCode = sheet.Page3()->acceptedPayCode = QStringLiteral("KSR-1000");
        sheet.reject(); // Escape and the close box come here too
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, question);
        // A caption of one space is not the same as no caption, so the recorder's flag is checked
        // as well as the text.
        EXPECT_TRUE(rec.boxes[0].hasCaption);
        EXPECT_EQ(rec.boxes[0].caption, QStringLiteral(" "));
        EXPECT_EQ(rec.boxes[0].flags, unsigned(MB_YESNO | MB_ICONHAND));
        EXPECT_EQ(sheet.isVisible(), !c.closes);
        EXPECT_EQ(sheet.ActiveIndex(), 1) << "No keeps the page";
    }
    // The last page closes at once, orders or not.
    ReportRecorder rec(IDNO);
    CSendPropertySheet sheet(nullptr);
    sheet.show();
    sheet.AddOrder();
    sheet.SetActivePage(6);
    sheet.reject();
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(SendSheetTest, AddressPagePreselectsTheUsersCountryAndLetsEmptyFieldsPass) {
    {
        CSendPropertySheet sheet(nullptr);
        CInfoPropertyPage1* p = sheet.Page1();
        QComboBox* list = p->CountryList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 11);
        EXPECT_EQ(list->itemText(0), QStringLiteral("China"));
        EXPECT_EQ(list->itemText(10), QStringLiteral("United Kingdom"));
        // The interface language is English here while the locale carries 358, so the preselected
        // country follows the user's locale and not the language of the texts.
        EXPECT_EQ(list->currentText(), QStringLiteral("Suomi"));
        auto* archive = DlgItemAs<QCheckBox>(p, CInfoPropertyPage1::IDC_ARCHIVE);
        ASSERT_NE(archive, nullptr);
        EXPECT_TRUE(archive->isChecked());
        EXPECT_EQ(archive->text(), LookupString("IDS_ARCHIVE"));
        EXPECT_EQ(GetDlgItemText(p, CInfoPropertyPage1::IDC_STREET_LABEL), LookupString("IDS_STREET_ADDR"));
        // Nothing filled in: Next still goes on and the order carries empty fields.
        sheet.PressButton(CSendPropertySheet::kNext);
        EXPECT_EQ(sheet.ActiveIndex(), 1);
        const COrderData* o = sheet.AddOrder();
        EXPECT_TRUE(o->email.isEmpty() && o->street.isEmpty() && o->city.isEmpty() &&
                    o->postalCode.isEmpty());
        EXPECT_EQ(o->country, QStringLiteral("Suomi"));
        EXPECT_EQ(o->archiveConsent, 1);
    }
    {
        // A dialling code outside the table: no country chosen, and none in the order.
        SetUserLocaleForTesting(9, 1);
        // The locale is changed before the sheet is built, because the constructor already makes
        // page 1 and with it the country list. Index -1 is Qt's value for no selection, and the
        // order's country must then be empty.
        CSendPropertySheet sheet(nullptr);
        EXPECT_EQ(sheet.Page1()->CountryList()->currentIndex(), -1);
        SetDlgItemText(sheet.Page1(), CInfoPropertyPage1::IDC_STREET, QStringLiteral("Main Street 1"));
        SetDlgItemText(sheet.Page1(), CInfoPropertyPage1::IDC_EMAIL, QStringLiteral("a@b.example"));
        DlgItemAs<QCheckBox>(sheet.Page1(), CInfoPropertyPage1::IDC_ARCHIVE)->setChecked(false);
        // Next is pressed before AddOrder so that what stands in the controls has reached the
        // page's data. The street, e-mail and consent expected below were set in the widgets
        // alone.
        sheet.PressButton(CSendPropertySheet::kNext);
        const COrderData* o = sheet.AddOrder();
        EXPECT_TRUE(o->country.isEmpty());
        EXPECT_EQ(o->street, QStringLiteral("Main Street 1"));
        EXPECT_EQ(o->email, QStringLiteral("a@b.example"));
        EXPECT_EQ(o->archiveConsent, 0);
    }
}

TEST_F(SendSheetTest, ChoosingAFileGoesToThePicturePageWithTheFrameOn) {
    const QString jpg = Photograph(QStringLiteral("X.JPG"), 40, 30);
    QString askedDir, askedFilter;
    QString answer;
    // The hook holds `answer` by reference, so one lambda serves the three rounds: an empty string
    // for a cancelled dialog, then a real photograph, then a path where no file exists. It also
    // records the folder and filter it was given.
    Dialogs().openFile = [&](QWidget*, const QString&, const QString& dir, const QString& filter) {
        askedDir = dir;
        askedFilter = filter;
        return answer;
    };
    ReportRecorder rec;
    CSendPropertySheet sheet(nullptr);
    sheet.PressButton(CSendPropertySheet::kNext);
    // Remembered so that the test can show, after a file has been chosen from another folder, that
    // the process's current folder is still the same.
    const QString cwd = QDir::currentPath();

    // Cancelled: nothing changes.
    sheet.Page2()->OnGetFile();
    EXPECT_EQ(sheet.ActiveIndex(), 1);
    EXPECT_FALSE(sheet.Page3()->Viewer()->HasImage());
    EXPECT_EQ(askedDir, GetProgramFolder());
    // The filter reads plainly; the file dialog matches it without regard to case, so it offers
    // the extension in any case.
    const QString pattern = askedFilter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    // The pattern is what stands between the first pair of brackets: from a filter such as "Photos
    // (*.jpg)" the first section call leaves "*.jpg)" and the second "*.jpg".
    EXPECT_EQ(pattern, QStringLiteral("*.jpg"));
    // The converted wildcard is anchored at both ends, so the whole file name has to match and not
    // just a part of it. Case is ignored by the option given here, not by the pattern.
    const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
    for (const char* name : {"House.JPG", "house.jpg", "House.Jpg"})
        EXPECT_TRUE(wildcard.match(QString::fromLatin1(name)).hasMatch())
            << name << " " << askedFilter.toStdString();
    EXPECT_FALSE(wildcard.match(QStringLiteral("House.png")).hasMatch());

    answer = jpg;
    auto* fileButton = DlgItemAs<CImageButton>(sheet.Page2(), CGetImagePropertyPage2::IDC_GET_FILE);
    ASSERT_NE(fileButton, nullptr);
    EXPECT_EQ(fileButton->text(), LookupString("IDS_GET_FILE"));
    fileButton->click();
    EXPECT_EQ(sheet.ActiveIndex(), 2);
    // The pointer is kept and used again after the wizard has gone back and forward, so it also
    // shows that the page keeps one viewer rather than making a new one on each visit.
    CCropViewer* v = sheet.Page3()->Viewer();
    ASSERT_TRUE(v->HasImage());
    EXPECT_EQ(v->Image().Width(), 40);
    EXPECT_EQ(v->Image().Height(), 30);
    EXPECT_TRUE(v->IsCropEnabled());
    EXPECT_EQ(QDir::currentPath(), cwd);

    EXPECT_TRUE(rec.boxes.empty());

    // A file that does not load takes the place of the picture that was there, and says why;
    // sending says it again rather than sending the picture the user replaced.
    sheet.PressButton(CSendPropertySheet::kBack);
    answer = files.filePath(QStringLiteral("missing.jpg"));
    sheet.Page2()->OnGetFile();
    EXPECT_EQ(sheet.ActiveIndex(), 2);
    EXPECT_FALSE(v->HasImage());
    const QString why =
        LookupString("IDS_FILE_ERROR") + QLatin1Char(' ') + LookupString("IDS_CHOOSE_OTHER_PHOTO");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, why);
    sheet.SendOrder();
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[1].text, why);
    EXPECT_TRUE(sheet.Orders().empty());
}

TEST_F(SendSheetTest, APhotographThatCannotBeUsedIsRefusedWithItsReasonAndSendingRepeatsIt) {
    ReportRecorder rec;
    JpegSpec banded;
    banded.width = 64;
    banded.height = 96;
    const QByteArray whole = MakeJpeg(banded, [](int y, uint8_t* row) {
        // Bands of eight rows with a small ripple along each row. The largest value is 11 * 19 +
        // 12 = 221 in the last band, so the bytes never wrap and neighbouring bands stay distinct.
        for (int i = 0; i < 64 * 3; ++i)
            row[i] = uint8_t((y / 8) * 19 + (i * 29) % 13);
    });
    // Two thirds of the bytes keep the header, and with it the picture's size, but lose the end of
    // the image data. That is why the table expects the full 64 x 96 together with a message.
    WriteAll(files.filePath(QStringLiteral("cut.jpg")), whole.left(whole.size() * 2 / 3));
    JpegSpec cmyk;
    cmyk.width = 40;
    cmyk.height = 30;
    // The same colour space for the input and the stored file means that the encoder does not
    // convert the ink values on the way.
    cmyk.input = cmyk.stored = JCS_CMYK;
    cmyk.components = 4;
    // The inks are stored inverted: 255 is no ink and 0 is full ink. With black at 255 the other
    // three pass straight through as red 255, green 128 and blue 0, the colour checked at the end
    // of the test.
    const uint8_t inks[4] = {255, 128, 0, 255};
    WriteAll(files.filePath(QStringLiteral("cmyk.jpg")), MakeFlatJpeg(cmyk, inks));
    // Larger than the wizard keeps: 12000 x 9000 is expected to arrive as 6000 x 4500, half of
    // each side, and without a message.
    WriteAll(files.filePath(QStringLiteral("camera.jpg")), FlatGreyJpeg(12000, 9000));
    // The length is given explicitly: the two bytes of the JPEG start marker and eleven characters
    // of plain text. The file begins like a photograph and has nothing after that to decode.
    WriteAll(files.filePath(QStringLiteral("broken.jpg")), QByteArray("\xFF\xD8 not really", 13));
    // A complete JPEG under a .png name. The contents could be decoded, so the refusal expected
    // for it must come from the name.
    WriteAll(files.filePath(QStringLiteral("picture.png")), whole);

    const QString chooseAnother = QLatin1Char(' ') + LookupString("IDS_CHOOSE_OTHER_PHOTO");
    struct Case {
        const char* file;
        int width, height; // 0: nothing shown
        QString box;       // empty: none
    } cases[] = {
        {"cut.jpg", 64, 96, LookupString("IDS_PHOTO_INCOMPLETE")},
        {"cmyk.jpg", 40, 30, QString()},
        {"camera.jpg", 6000, 4500, QString()},
        {"broken.jpg", 0, 0, LookupString("IDS_PHOTO_DAMAGED") + chooseAnother},
        {"picture.png", 0, 0, LookupString("IDS_PHOTO_DAMAGED") + chooseAnother},
        {"missing.jpg", 0, 0, LookupString("IDS_FILE_ERROR") + chooseAnother},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CSendPropertySheet sheet(nullptr);
        sheet.SetActivePage(2);
        // The recorder is shared by all the cases, so it is emptied just before the load; the
        // counts below then cover this file alone.
        rec.boxes.clear();
        sheet.SetImageFile(files.filePath(QString::fromLatin1(c.file)));
        const CCropViewer* v = sheet.Page3()->Viewer();
        // One number in the table drives two checks: a width of 0 means no picture, and the
        // viewer's image must then measure 0 x 0.
        EXPECT_EQ(v->HasImage(), c.width > 0);
        EXPECT_EQ(v->Image().Width(), c.width);
        EXPECT_EQ(v->Image().Height(), c.height);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(rec.boxes.empty());
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text, c.box);
            // The mask removes the button bits, so the check looks at the icon and does not depend
            // on which buttons the box has.
            EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        }
        if (c.width == 0) {
            // Page 4 finds no picture: it says why rather than asking for one as if none was chosen.
            rec.boxes.clear();
            sheet.SendOrder();
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text, c.box);
            EXPECT_TRUE(sheet.Orders().empty());
        }
    }
    // A good photograph after a refused one: nothing is left of the refusal.
    CSendPropertySheet sheet(nullptr);
    sheet.SetActivePage(2);
    sheet.SetImageFile(files.filePath(QStringLiteral("broken.jpg")));
    sheet.SetImageFile(files.filePath(QStringLiteral("cmyk.jpg")));
    // Takes the picture away without any failed load. The text must now be the plain request to
    // choose one; if the reason from broken.jpg had survived the good load, it would appear here.
    sheet.Page3()->Viewer()->EmptyImage();
    EXPECT_EQ(sheet.NoPhotographText(), LookupString("IDS_SELECT_IMAGE"));
    // The CMYK photograph came in its colours: cyan ink none, magenta half, yellow full.
    sheet.SetImageFile(files.filePath(QStringLiteral("cmyk.jpg")));
    // The middle of the 40 x 30 picture. The checks allow a difference of 2 because JPEG coding
    // rounds and seldom gives back the exact value.
    const int32_t rgb = sheet.Page3()->Viewer()->Image().PixelAt(20, 15);
    EXPECT_NEAR(rgb & 0xFF, 255, 2);
    EXPECT_NEAR((rgb >> 8) & 0xFF, 128, 2);
    EXPECT_NEAR((rgb >> 16) & 0xFF, 0, 2);
}

TEST_F(SendSheetTest, ScannedPicturesReachThePicturePageOrAreRefusedWithTheirReason) {
    ReportRecorder rec;
    CSendPropertySheet sheet(nullptr);
    sheet.PressButton(CSendPropertySheet::kNext);
    CCropViewer* v = sheet.Page3()->Viewer();
    Dib scan(7, 5);
    // One red pixel in the last column of the last row. If the rows or columns were turned round
    // on the way through the packed form, it would land in another corner and the check at (6, 4)
    // would fail.
    scan.SetPixelAt(6, 4, 0x0000FF);
    const QByteArray packed = DibToPacked(scan);
    const auto deliver = [&sheet](const QByteArray& dib) {
        sheet.ImageAcquired(reinterpret_cast<const uint8_t*>(dib.constData()), size_t(dib.size()));
    };
    // The wizard stands on page 2 at this point. The scan goes to the viewer of page 3 although no
    // one has opened that page yet.
    deliver(packed);
    ASSERT_TRUE(v->HasImage());
    EXPECT_EQ(v->Image().PixelAt(6, 4), 0x0000FF);
    EXPECT_FALSE(v->IsCropEnabled()) << "a scan does not switch the frame on";
    EXPECT_TRUE(rec.boxes.empty());

    // Scans that cannot be used: each says why, takes the place of the scan before it, and
    // sending repeats the reason.
    QByteArray tooLarge = packed;
    // Width and height are stored low byte first at offsets 4 and 8: 0x2710 is 10000 and 0x2711 is
    // 10001. The fourth byte of each is already 0, because the original scan measures 7 x 5. The
    // bytes behind the header stay as they were, so the stated size alone must bring the refusal.
    // A photograph of similar size from a file is reduced instead, as the test above shows.
    tooLarge[4] = char(0x10), tooLarge[5] = char(0x27), tooLarge[6] = 0;  // 10000 wide
    tooLarge[8] = char(0x11), tooLarge[9] = char(0x27), tooLarge[10] = 0; // 10001 high
    QByteArray compressed = packed;
    compressed[16] = 1; // run-length coded rows, which no scanner delivers
    const QString chooseAnother = QLatin1Char(' ') + LookupString("IDS_CHOOSE_OTHER_PHOTO");
    const struct {
        const char* name;
        QByteArray dib;
        QString box;
    } refused[] = {
        {"1 bit", OneBitDib(9, 3), LookupString("IDS_COLOR_ERROR")},
        {"too large", tooLarge, LookupString("IDS_PHOTO_TOO_LARGE") + chooseAnother},
        {"compressed", compressed, LookupString("IDS_SCAN_UNREADABLE") + chooseAnother},
        {"cut short", packed.left(60), LookupString("IDS_SCAN_UNREADABLE") + chooseAnother},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        // A good scan goes in before each bad one. Without it the viewer would already be empty,
        // and the check that the refused scan removed the earlier picture could not fail.
        deliver(packed);
        ASSERT_TRUE(v->HasImage());
        rec.boxes.clear();
        deliver(r.dib);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, r.box);
        EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        EXPECT_FALSE(v->HasImage());
        sheet.SendOrder();
        ASSERT_EQ(rec.boxes.size(), 2u);
        EXPECT_EQ(rec.boxes[1].text, r.box);
        EXPECT_TRUE(sheet.Orders().empty());
    }
}

TEST_F(SendSheetTest, PicturePageOffersTheKindsOfTheUsersLocale) {
    const struct {
        int language;
        // The three cases share the dialling code 358, so the language alone decides which
        // controls appear: 11 has its own set, while 9 and 29 share the other. Control 1096 stays
        // hidden in all three.
        std::vector<int> shown, hidden;
        bool fastBox;
        int kind;
    } cases[] = {
        {11, {1202, 1235, 1095}, {1276, 1277, 1278, 1096}, false, KIND_OUTDOOR},
        {9, {1276, 1277, 1278}, {1202, 1235, 1095, 1096}, true, KIND_HIGH},
        {29, {1276, 1277, 1278}, {1202, 1235, 1095, 1096}, true, KIND_HIGH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the sheet is built, so that the page is created under this locale.
        SetUserLocaleForTesting(c.language, 358);
        CSendPropertySheet sheet(nullptr);
        sheet.SetActivePage(2);
        CImagePropertyPage3* p = sheet.Page3();
        for (int id : c.shown)
            EXPECT_TRUE(Shown(DlgItem(p, id))) << id;
        for (int id : c.hidden)
            EXPECT_FALSE(Shown(DlgItem(p, id))) << id;
        EXPECT_EQ(Shown(DlgItem(p, CImagePropertyPage3::IDC_FAST_DELIVERY)), c.fastBox);
        EXPECT_EQ(p->kind, c.kind);
        EXPECT_TRUE(DlgItemAs<QRadioButton>(p, KindControlId(c.kind))->isChecked());
        // The viewer fills the page less its margins.
        EXPECT_EQ(p->size(), QSize(CSendPropertySheet::kWidth, CSendPropertySheet::kPageHeight));
        // Worked out from the numbers: the viewer starts 10 from the left and 80 from the top, and
        // leaves 210 free on the right and 10 at the bottom.
        EXPECT_EQ(p->Viewer()->geometry(),
                  QRect(10, 80, CSendPropertySheet::kWidth - 220, CSendPropertySheet::kPageHeight - 90));
        EXPECT_TRUE(Shown(p->Viewer()));
    }
}

namespace {
// Runs the pay code tests against a development server inside the test process. Members are
// destroyed in reverse order, so the client goes first, then the server, and last the folder the
// server was given for its state.
struct PayCodeTest : SendSheetTest {
    QTemporaryDir state;
    std::unique_ptr<devserver::DevServer> server;
    service::CServerClient client;
    void SetUp() override {
        // GoogleTest calls just the most derived SetUp, so the base has to be called by hand or
        // the strings, locale and scripted scanner would be missing. TearDown is not overridden
        // and needs no such call.
        SendSheetTest::SetUp();
        devserver::Options opt;
        opt.stateDir = state.path();
        opt.payCodes = {"KSR-1000", "KSR-2000"};
        server = std::make_unique<devserver::DevServer>(opt);
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
        // server or a connection. The port is asked for after the start, from the running server.
        ASSERT_TRUE(server->Start());
        ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
    }
    // Counts the log lines that begin with the command. rfind with position 0 can match at the
    // very start and nowhere else, so it works as a prefix test, and each comparison adds 1 or 0.
    int CheckRequests() const {
        int n = 0;
        for (const std::string& l : server->Log())
            n += l.rfind("CMD_CHECK_PAY_CODE", 0) == 0;
        return n;
    }
};
} // namespace

TEST_F(PayCodeTest, LeavingThePicturePageChecksThePayCode) {
    const QString refused =
        QStringLiteral("The pay code was not accepted. If the problem persists, please contact "
                       "customer support.");
    // Pins the wording itself. The cases below compare with this literal, so a changed or missing
    // string is reported here once rather than as several puzzling failures.
    ASSERT_EQ(PayCodeRefusedText(), refused);
    const QString standardOnly = LookupString("IDS_VALID_STANDARD");
    const QString noService = LookupString("IDS_NO_SERVER");
    const struct {
        const char* what;
        const char* code;
        bool fast;
        const char* earlierCode; // an order of this run already carries it
        bool disconnect;
        bool goesOn;
        int requests;
        // Null means that no box may appear. The rows point at the strings above, which live as
        // long as the table does.
        const QString* message;
        // Only the server's own refusal empties the field. A code already used in this run is
        // refused without a request and stays in the field, as does one that could not be checked.
        // The row without a code has fast delivery on and still passes, so fast delivery is an
        // obstacle only together with a code.
        bool codeKept;
        int accepted;
    } cases[] = {
        {"no code", "", true, nullptr, false, true, 0, nullptr, true, 0},
        {"accepted", "KSR-1000", false, nullptr, false, true, 1, nullptr, true, 1},
        {"refused", "NOPE-1", false, nullptr, false, false, 1, &refused, false, 0},
        {"used earlier in the run", "KSR-2000", false, "KSR-2000", false, false, 0, &refused, true, 0},
        // Not asked is not refused: the code stays for the next try.
        {"not connected", "KSR-1000", false, nullptr, true, false, 0, &noService, true, 0},
        {"with fast delivery", "KSR-1000", true, nullptr, false, false, 0, &standardOnly, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUserLocaleForTesting(9, 44); // the qualities and the fast-delivery box
        // The client is shared by the cases, and one of them disconnects it. The next one connects
        // again here, so the order of the rows does not matter.
        if (!client.IsConnected()) {
            ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
        }
        // Cleared for each case, because the number of requests is compared exactly; checks made
        // for an earlier row would be counted otherwise.
        server->ClearLog();
        ReportRecorder rec;
        CSendPropertySheet sheet(nullptr, &client);
        // Puts the code on an order of this sheet directly, with no request to the server. The
        // code is one the server knows, so a refusal with no request can come only from the
        // wizard's own list of orders.
        if (c.earlierCode) sheet.AddOrder()->payCode = QString::fromLatin1(c.earlierCode);
        if (c.disconnect) client.Disconnect();
        sheet.SetActivePage(2);
        CImagePropertyPage3* p = sheet.Page3();
        SetDlgItemText(p, CImagePropertyPage3::IDC_PAY_CODE, QString::fromLatin1(c.code));
        DlgItemAs<QCheckBox>(p, CImagePropertyPage3::IDC_FAST_DELIVERY)->setChecked(c.fast);
        sheet.PressButton(CSendPropertySheet::kNext);
        EXPECT_EQ(sheet.ActiveIndex(), c.goesOn ? 3 : 2);
        EXPECT_EQ(CheckRequests(), c.requests);
        if (c.message) {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text, *c.message);
            EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        } else {
            // The text after << is evaluated only when the expectation fails, and then there is at
            // least one box, so taking element 0 cannot go past the end.
            EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text.toStdString();
        }
        const QString shown = GetDlgItemText(p, CImagePropertyPage3::IDC_PAY_CODE);
        EXPECT_EQ(shown, c.codeKept ? QString::fromLatin1(c.code) : QString());
        // The control and the page's member must agree after the check, also when the code was
        // cleared; otherwise an order could carry a code the user no longer sees.
        EXPECT_EQ(p->payCode, shown);
        EXPECT_EQ(p->IsPayCodeAccepted(shown), c.accepted == 1);
    }
}

TEST_F(PayCodeTest, AServiceThatWentAwayIsToldByItsCauseAndTheCodeStays) {
    SetUserLocaleForTesting(9, 44);
    CSendPropertySheet sheet(nullptr, &client);
    sheet.SetActivePage(2);
    CImagePropertyPage3* p = sheet.Page3();
    SetDlgItemText(p, CImagePropertyPage3::IDC_PAY_CODE, QStringLiteral("KSR-1000"));
    server->Stop(); // the connection ends, and the port refuses the next one
    ReportRecorder rec;
    sheet.PressButton(CSendPropertySheet::kNext);
    EXPECT_EQ(sheet.ActiveIndex(), 2);
    ASSERT_EQ(rec.boxes.size(), 1u);
    // Not the text of the "not connected" case above: there the client had been disconnected
    // before the check, here the service ended under a connection the client had made.
    EXPECT_EQ(rec.boxes[0].text, LookupString("IDS_SERVICE_REFUSED"));
    EXPECT_EQ(GetDlgItemText(p, CImagePropertyPage3::IDC_PAY_CODE), QStringLiteral("KSR-1000"));
    // No answer is not an acceptance, so the code must not count as accepted although the server
    // knew it while it ran.
    EXPECT_FALSE(p->IsPayCodeAccepted(QStringLiteral("KSR-1000")));
}

TEST_F(PayCodeTest, EveryLeaveAsksTheServerAgainAndTheOrderTakesThePage) {
    SetUserLocaleForTesting(9, 44);
    CSendPropertySheet sheet(nullptr, &client);
    const QString photo = Photograph(QStringLiteral("wide.bmp"), 2000, 1000);
    sheet.SetActivePage(2);
    sheet.SetImageFile(photo);
    CImagePropertyPage3* p = sheet.Page3();
    SetDlgItemText(p, CImagePropertyPage3::IDC_PAY_CODE, QStringLiteral("KSR-1000"));
    DlgItemAs<QRadioButton>(p, KindControlId(KIND_GOOD))->setChecked(true);
    sheet.PressButton(CSendPropertySheet::kNext);
    ASSERT_EQ(sheet.ActiveIndex(), 3);
    sheet.PressButton(CSendPropertySheet::kBack);
    sheet.PressButton(CSendPropertySheet::kNext);
    EXPECT_EQ(sheet.ActiveIndex(), 3);
    // One request for each Next. The code was accepted the first time and has not changed, and it
    // is still sent again, so an earlier acceptance is not taken as the answer to a later check.
    EXPECT_EQ(CheckRequests(), 2);

    const COrderData* o = sheet.AddOrder();
    EXPECT_EQ(o->index, 1);
    EXPECT_EQ(o->kind, KIND_GOOD);
    EXPECT_EQ(o->payCode, QStringLiteral("KSR-1000"));
    // The picture of 2000 x 1000 enters the order scaled by 0.8 on both sides, 1600 x 800, and so
    // keeps its proportions.
    EXPECT_EQ(o->image.Width(), 1600);
    EXPECT_EQ(o->image.Height(), 800);
    // Orders are numbered from 1 in the order they are added, and the same page can supply more
    // than one.
    EXPECT_EQ(sheet.AddOrder()->index, 2);

    // After a send the page starts the next order without picture or code, kind kept.
    p->ResetOrder();
    EXPECT_FALSE(p->Viewer()->HasImage());
    EXPECT_TRUE(GetDlgItemText(p, CImagePropertyPage3::IDC_PAY_CODE).isEmpty());
    EXPECT_TRUE(p->acceptedPayCode.isEmpty());
    EXPECT_EQ(p->kind, KIND_GOOD);
    DlgItemAs<QCheckBox>(p, CImagePropertyPage3::IDC_FAST_DELIVERY)->setChecked(true);
    // The page is not left here, so the box just ticked has to be read into the page's members by
    // hand before AddOrder uses them. Fast delivery then shows in the order's kind as 100 added to
    // the chosen one.
    p->UpdateData(true);
    EXPECT_EQ(sheet.AddOrder()->kind, KIND_GOOD + 100);
}

TEST_F(PayCodeTest, TextsLongerThanTheWireAreStoppedBeforeTheyAreSent) {
    SetUserLocaleForTesting(9, 44);
    CSendPropertySheet sheet(nullptr, &client);
    // The address fields and the pay code take no more than the wire carries.
    CInfoPropertyPage1* p1 = sheet.Page1();
    for (int id : {CInfoPropertyPage1::IDC_STREET, CInfoPropertyPage1::IDC_POSTCODE,
                   CInfoPropertyPage1::IDC_CITY, CInfoPropertyPage1::IDC_EMAIL}) {
        // 600 characters are more than the limit, so the length read back shows that the field
        // itself cuts the text. The address fields share one limit, and the pay code below has a
        // different one.
        SetDlgItemText(p1, id, QString(600, QLatin1Char('k')));
        EXPECT_EQ(GetDlgItemText(p1, id).size(), service::kMaxSentWideUnits) << id;
    }
    sheet.SetActivePage(2);
    CImagePropertyPage3* p3 = sheet.Page3();
    SetDlgItemText(p3, CImagePropertyPage3::IDC_PAY_CODE, QString(2000, QLatin1Char('K')));
    EXPECT_EQ(GetDlgItemText(p3, CImagePropertyPage3::IDC_PAY_CODE).size(), service::kMaxSentString);

    // A code that is longer all the same (not typed into the field) is refused with its own
    // message before the server is asked, and the connection serves the next check.
    ReportRecorder rec;
    // Writes the member directly and so goes round the field's limit. ValidatePayCode is then
    // called by itself, without the step that would read the shortened text back from the control.
    p3->payCode = QString(2000, QLatin1Char('K'));
    EXPECT_FALSE(sheet.ValidatePayCode());
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, LookupString("IDS_TEXT_TOO_LONG"));
    EXPECT_EQ(CheckRequests(), 0);
    EXPECT_TRUE(client.IsConnected());
    p3->payCode = QStringLiteral("KSR-1000");
    EXPECT_TRUE(sheet.ValidatePayCode());
    EXPECT_EQ(CheckRequests(), 1);
    EXPECT_EQ(rec.boxes.size(), 1u);
    // Still the one connection made in SetUp: the code that was too long neither broke it nor
    // caused a new one.
    EXPECT_EQ(server->Connections(), 1);
}

TEST_F(SendSheetTest, FixedTextsFitPagesOneToThreeAndTheButtonsInEveryLanguage) {
    // Wrapped labels need their lines' height, one-line controls their text's width (a check or
    // option box with its mark), a picture button its caption beside its icon; the picture
    // buttons size themselves, so they must not run into each other or out of the sheet.
    for (const LanguageInfo& lang : Languages()) {
        SCOPED_TRACE(lang.code);
        WriteSettingInt(QStringLiteral("SelectedLanguage"), lang.settingValue);
        LoadStringTable();
        // These two languages bring up the two sets of controls on page 3, so the texts of both
        // are measured.
        for (int user : {11, 9}) {
            SetUserLocaleForTesting(user, 358);
            CSendPropertySheet sheet(nullptr);
            for (int i = 0; i < 3; ++i) {
                sheet.SetActivePage(i);
                ExpectPageTextsFit(sheet.Page(i), sheet.Page(i)->rect(), PictureButtons::CaptionBesideIcon);
            }
            // QRect's right() is the last column inside the rectangle, left + width - 1. Strictly
            // less therefore means that two buttons may touch but not share a column, and width()
            // - 1 is the sheet's last column.
            const QRect back = Btn(sheet, CSendPropertySheet::kBack)->geometry(),
                        next = Btn(sheet, CSendPropertySheet::kNext)->geometry(),
                        finish = Btn(sheet, CSendPropertySheet::kFinish)->geometry(),
                        cancel = Btn(sheet, CSendPropertySheet::kCancel)->geometry();
            EXPECT_LT(back.right(), next.left());
            EXPECT_LT(next.right(), finish.left());
            EXPECT_LT(finish.right(), cancel.left());
            EXPECT_LE(cancel.right(), sheet.width() - 1);
            for (auto b : {CSendPropertySheet::kBack, CSendPropertySheet::kNext, CSendPropertySheet::kFinish,
                           CSendPropertySheet::kCancel}) {
                CImageButton* button = Btn(sheet, b);
                // An empty caption would fit anywhere, so the text has to be there before its fit
                // says anything.
                EXPECT_NE(button->text(), QString()) << b;
                ExpectTextFits(button, std::to_string(b), PictureButtons::CaptionBesideIcon);
            }
        }
    }
}

// Page 5's more-images button is a pill with its caption in the middle: in every
// language the caption is drawn between the pill's rounded ends, and the pill inside the
// button and the page.
TEST_F(SendSheetTest, TheMoreImagesCaptionStaysInsideItsPillInEveryLanguage) {
    for (const LanguageInfo& lang : Languages()) {
        SCOPED_TRACE(lang.code);
        WriteSettingInt(QStringLiteral("SelectedLanguage"), lang.settingValue);
        LoadStringTable();
        CSendPropertySheet sheet(nullptr);
        sheet.SetActivePage(4);
        // Gives null if the fifth page is of another class, and the assertion then ends the test
        // before the pointer is used.
        auto* page = qobject_cast<CAddPropertyPage5*>(sheet.Page(4));
        ASSERT_NE(page, nullptr);
        CImageButton* more = page->MoreButton();
        ASSERT_NE(more, nullptr);
        ASSERT_EQ(more->text(), LookupString("IDS_MORE_IMAGES"));
        const QSize pill = more->ImageSize();
        const int caption = QFontMetrics(more->font()).horizontalAdvance(more->text());
        // Each rounded end takes half the pill's height, so both together take one height, and the
        // caption must fit in what remains. A pill 160 wide and 30 high would leave 130 for the
        // text.
        EXPECT_LE(caption + pill.height(), pill.width()) << more->text().toStdString();
        EXPECT_LE(pill.width() + 6, more->width());
        EXPECT_TRUE(page->rect().contains(more->geometry()));
        // What is drawn: the caption's dark letters lie inside the pill, clear of its ends.
        const QImage shot = more->grab().toImage();
        // The pill is taken to be centred in the button: in a button 200 wide a pill of 160 would
        // begin at 20.
        const int pillLeft = (more->width() - pill.width()) / 2;
        // Starts as an empty range, with left beyond the last column and right before the first.
        // The first dark pixel sets both, and a right still at -1 afterwards means that no dark
        // pixel was found.
        int left = shot.width(), right = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "no caption drawn";
        // A quarter of the height on each side is a looser bound than the half used for the font
        // measurement above. This check looks at where the letters were really drawn, not at how
        // wide they should be.
        EXPECT_GE(left, pillLeft + pill.height() / 4) << more->text().toStdString();
        EXPECT_LE(right, pillLeft + pill.width() - pill.height() / 4) << more->text().toStdString();
    }
}

TEST_F(SendSheetTest, TheScannerButtonBringsAScanToThePicturePage) {
    FakeTwainManager* fake = nullptr;
    bool present = true;
    // The sheet gets its manager from this factory, and the lambda reads `present` when it is
    // called, so each block sets that before it builds its sheet. It captures locals by reference,
    // which is why the earlier factory is put back at the end.
    const auto previous = SetTwainManagerFactoryForTesting([&] {
        auto m = std::make_unique<FakeTwainManager>();
        m->script.libraryPresent = present;
        Dib scan(11, 6);
        scan.SetPixelAt(10, 5, 0x00FF00);
        const QByteArray packed = DibToPacked(scan);
        m->script.images.push_back(
            {twain::TWRC_XFERDONE, std::vector<uint8_t>(packed.begin(), packed.end()), 0});
        // The plain pointer is taken while `m` still owns the manager. Ownership then passes out
        // with the return, so `fake` just observes and must not be deleted here.
        fake = m.get();
        return m;
    });
    {
        // No scanner library: the message, and the wizard goes on on the picture page.
        present = false;
        ReportRecorder rec;
        CSendPropertySheet sheet(nullptr);
        sheet.PressButton(CSendPropertySheet::kNext);
        DlgItemAs<CImageButton>(sheet.Page2(), CGetImagePropertyPage2::IDC_GET_SCANNER)->click();
        EXPECT_EQ(sheet.ActiveIndex(), 2);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, LookupString("IDS_TWAIN_DRV"));
    }
    {
        present = true;
        ReportRecorder rec;
        CSendPropertySheet sheet(nullptr);
        ASSERT_NE(fake, nullptr);
        EXPECT_TRUE(sheet.IsSourceManagerLoaded());
        sheet.PressButton(CSendPropertySheet::kNext);
        DlgItemAs<CImageButton>(sheet.Page2(), CGetImagePropertyPage2::IDC_GET_SCANNER)->click();
        EXPECT_EQ(sheet.ActiveIndex(), 2);
        EXPECT_TRUE(rec.boxes.empty());
        // The click has switched the source on, but no picture has come yet; the transfer waits
        // for the event posted below.
        EXPECT_TRUE(sheet.IsSourceEnabled());
        // The source says its picture is ready: it arrives through the sheet's own events.
        QCoreApplication::postEvent(&sheet, new FakeTwainManager::Event(twain::MSG_XFERREADY));
        QCoreApplication::processEvents();
        CCropViewer* v = sheet.Page3()->Viewer();
        ASSERT_TRUE(v->HasImage());
        EXPECT_EQ(v->Image().Width(), 11);
        EXPECT_EQ(v->Image().PixelAt(10, 5), 0x00FF00);
        // Each memory block the fake handed out for a picture must have been freed by the
        // receiver. The counts are read before done(), while the manager is still loaded.
        EXPECT_EQ(*fake->blocksFreed, fake->blocksHandedOut);
        sheet.done(QDialog::Rejected);
        EXPECT_FALSE(sheet.IsSourceManagerLoaded());
    }
    SetTwainManagerFactoryForTesting(previous);
}
