// The shop information dialog: values from the settings, the required fields,
// the hidden chain value, the logo choice and its preview.
#include "output/shopinfodlg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/widgets/zoomviewer.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
// Text settings that SetUp blanks, so a value stored by one test cannot fill the dialog of the
// next. The chain number, Keskusliike, is an integer and is reset separately.
const char* const kKeys[] = {"Liike",    "Katu",       "PostiNro", "PostiPaikka", "Puhelin",
                             "Puhelin2", "Sahkoposti", "YTunnus",  "LogoFile"};

// Each test starts from blank settings and an empty string table. A test that needs stored values
// or texts must write them before it builds its CShopInfoDlg, because the dialog takes them over
// at construction.
class ShopInfo : public ::testing::Test {
protected:
    void SetUp() override {
        ClearStringTable();
        for (const char* k : kKeys)
            WriteSettingString(QString::fromLatin1(k), QString());
        // -1 stands for no chain chosen and matches the current index of a combo box without a
        // selection.
        WriteSettingInt(QStringLiteral("Keskusliike"), -1);
    }
    void TearDown() override { ResetDialogs(); }
    // Fills what accept() insists on, so that a test can then spoil one field. The contact phone,
    // 1194, is left out because the dialog accepts it empty.
    void FillRequired(CShopInfoDlg& dlg) {
        // Edits in template order: name, business id, street, postal code, post office, phone, contact phone,
        // e-mail.
        const std::pair<int, const char*> values[] = {
            {1089, "Paint Corner"}, {1090, "1234567-8"}, {1091, "Main Street 1"},   {1119, "00100"},
            {1137, "Town"},         {1145, "123"},       {1096, "shop@example.org"}};
        for (auto [id, v] : values)
            SetDlgItemText(&dlg, id, QString::fromLatin1(v));
    }
    // Collects the message boxes the dialog raises, so a test can count them and read their text
    // and flags.
    ReportRecorder rec;
};
} // namespace

TEST_F(ShopInfo, NoSettingsGiveEmptyFieldsAndNoChain) {
    CShopInfoDlg dlg;
    EXPECT_TRUE(dlg.shopName.isEmpty());
    EXPECT_TRUE(dlg.logoFile.isEmpty());
    EXPECT_EQ(DlgItemAs<QComboBox>(&dlg, 1088)->currentIndex(), -1);
    EXPECT_TRUE(DlgItem(&dlg, 1088)->isHidden());
    EXPECT_TRUE(DlgItemAs<QLineEdit>(&dlg, 1056)->isReadOnly());
    // With the string table cleared, a text lookup answers with the identifier itself, so captions
    // can be compared without any language file.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("IDS_SHOP_INFO"));
    // No logo: the preview is empty and nothing divides by zero.
    EXPECT_EQ(dlg.Preview()->ImageSize(), QSize(0, 0));
}

TEST_F(ShopInfo, RequiredFieldsAreChecked) {
    struct Case {
        int id;
        const char* value;
        bool accepted;
    } cases[] = {
        {1089, "   ", false},  // a name of blanks is empty
        {1096, "", false},     // e-mail missing
        {1194, "", true},      // the contact phone may stay empty
        {1089, " Shop", true}, // accepted, and handed back with its blank
    };
    // Each case starts from a complete dialog and changes one field, so a refusal can only come
    // from that field.
    for (const Case& c : cases) {
        CShopInfoDlg dlg;
        FillRequired(dlg);
        SetDlgItemText(&dlg, c.id, QString::fromLatin1(c.value));
        // Boxes of the previous case are dropped; the count below then belongs to this accept()
        // alone.
        rec.boxes.clear();
        dlg.accept();
        // A new QDialog has the result Rejected, so a refused accept() leaves it different from
        // Accepted.
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.id << " '" << c.value << "'";
        EXPECT_EQ(rec.boxes.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_PRO_INFO"));
            EXPECT_EQ(rec.boxes[0].flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
        }
        // The check for emptiness ignores blanks, but the stored value is not trimmed: " Shop"
        // passes and keeps its leading blank.
        if (c.accepted && c.id == 1089) {
            EXPECT_EQ(dlg.shopName, QStringLiteral(" Shop"));
        }
    }
}

TEST_F(ShopInfo, ChainValueRoundTripsThroughTheHiddenList) {
    // Pairs of stored value and value written back. 0, 1 and 2 select an entry and return
    // unchanged; 5 matches no entry, so nothing is selected and -1 is written.
    const std::pair<int, int> cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 2}, {5, -1}};
    for (auto [stored, back] : cases) {
        WriteSettingInt(QStringLiteral("Keskusliike"), stored);
        CShopInfoDlg dlg;
        FillRequired(dlg);
        dlg.accept();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        dlg.StoreSettings();
        // The default 99 is none of the expected values, so a key that StoreSettings failed to
        // write would show up here.
        EXPECT_EQ(GetSettingInt(QStringLiteral("Keskusliike"), 99), back) << stored;
    }
    EXPECT_EQ(GetSettingString(QStringLiteral("Liike")), QStringLiteral("Paint Corner"));
    EXPECT_EQ(GetSettingString(QStringLiteral("Sahkoposti")), QStringLiteral("shop@example.org"));
}

TEST_F(ShopInfo, ChoosingALogoReplacesPathAndPreview) {
    ScopedProgramFolder folder;
    QImage logo(400, 100, QImage::Format_RGB32);
    // A QImage built from a size has undefined pixels until it is filled.
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(folder.File("logo.bmp")));
    // Choosing a file must leave the process's working directory alone, since relative paths
    // elsewhere depend on it; it is compared after both the cancelled and the completed choice.
    const QString cwd = QDir::currentPath();

    CShopInfoDlg dlg;
    dlg.resize(dlg.size());
    dlg.show();
    // Cancelled: nothing changes.
    Dialogs().openFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    // The empty path from the handler is how a cancelled file dialog looks to OnChooseLogo.
    dlg.OnChooseLogo();
    EXPECT_TRUE(dlg.logoFile.isEmpty());
    EXPECT_EQ(QDir::currentPath(), cwd);
    // Chosen: path and preview at once, fitted.
    QString askedCaption = QStringLiteral("?"), askedDir, askedFilter;
    // Records what the dialog asks for and answers with the logo. The caption starts as "?" so
    // that an empty one proves the call was made. The locals are captured by reference, so this
    // handler must not be called after the test returns.
    Dialogs().openFile = [&](QWidget*, const QString& caption, const QString& dir, const QString& filter) {
        askedCaption = caption;
        askedDir = dir;
        askedFilter = filter;
        return folder.File("logo.bmp");
    };
    dlg.OnChooseLogo();
    EXPECT_EQ(askedDir, GetProgramFolder());
    EXPECT_EQ(askedCaption, QString()) << "the dialog's own title";
    // Qt separates file filters with ";;". The IDS_ parts are identifiers again because the string
    // table is empty.
    EXPECT_EQ(askedFilter, QStringLiteral("JPG IDS_FILE (*.jpg);;BMP IDS_FILE (*.bmp);;IDS_ALL_FILES (*)"));
    EXPECT_EQ(dlg.logoFile, folder.File("logo.bmp"));
    EXPECT_EQ(GetDlgItemText(&dlg, 1056), folder.File("logo.bmp"));
    EXPECT_EQ(dlg.Preview()->ImageSize(), QSize(400, 100));
    const QSize client = dlg.Preview()->viewport()->size();
    // The expected zoom is computed from the real viewport, whose size depends on style and fonts;
    // the arithmetic of FitZoom has its own test with fixed numbers.
    EXPECT_EQ(dlg.Preview()->ZoomLevel(), CShopInfoDlg::FitZoom(client.width(), client.height(), 400, 100));
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(ShopInfo, StoredLogoIsFittedWhenTheDialogOpens) {
    ScopedProgramFolder folder;
    QImage logo(400, 100, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(folder.File("logo.bmp")));
    // The path has to be in the settings before the constructor runs, as OnChooseLogo is not
    // called in this test.
    WriteSettingString(QStringLiteral("LogoFile"), folder.File("logo.bmp"));
    CShopInfoDlg dlg;
    dlg.show();
    // Delivers the pending show and resize events, so that the viewport has its final size when it
    // is read.
    QApplication::processEvents();
    EXPECT_EQ(dlg.Preview()->ImageSize(), QSize(400, 100));
    const QSize client = dlg.Preview()->viewport()->size();
    // A Qt child widget starts out 100 pixels wide; a larger width shows that the preview was
    // really laid out and the comparison below means something.
    ASSERT_GT(client.width(), 100);
    EXPECT_EQ(dlg.Preview()->ZoomLevel(), CShopInfoDlg::FitZoom(client.width(), client.height(), 400, 100));
}

TEST_F(ShopInfo, LongLabelsShowWholeBesideTheirEdits) {
    // Texts of a length some languages have; the English contact-phone label already
    // outgrows the label column.
    SetStringForTesting(QStringLiteral("IDS_CONTACT_PHONE"), QStringLiteral("Contact person's telephone"));
    SetStringForTesting(QStringLiteral("IDS_SHOP_NAME"), QStringLiteral("Shop name"));
    SetStringForTesting(QStringLiteral("IDS_PHONE"),
                        QString::fromUtf8("Tel\u00e9fono de la persona de contacto"));
    CShopInfoDlg dlg;
    for (int id : {1131, 1130, 1085}) {
        auto* l = DlgItemAs<QLabel>(&dlg, id);
        ASSERT_TRUE(l);
        const QRect box = l->contentsRect();
        const QFontMetrics fm(l->font());
        // A wrapped label is measured by flowing its text into the box, which gives the height
        // needed; an unwrapped one needs a single line of its full width.
        const QRect need = l->wordWrap()
                               ? fm.boundingRect(box, Qt::TextWordWrap, l->text())
                               : QRect(box.topLeft(), QSize(fm.horizontalAdvance(l->text()), fm.height()));
        // Wrapping does not make this check redundant: a single word wider than the box still
        // sticks out.
        EXPECT_LE(need.width(), box.width()) << id;
        EXPECT_LE(need.height(), box.height()) << id;
    }
    // A wrapped label stays in its own row: clear of its edit and of the labels above and below.
    const QRect contact = DlgItem(&dlg, 1131)->geometry();
    EXPECT_FALSE(contact.intersects(DlgItem(&dlg, 1194)->geometry()));
    EXPECT_FALSE(contact.intersects(DlgItem(&dlg, 1130)->geometry()));
    EXPECT_FALSE(contact.intersects(DlgItem(&dlg, 1132)->geometry()));
    // A short label keeps its size and type.
    EXPECT_FALSE(DlgItemAs<QLabel>(&dlg, 1085)->wordWrap());
    EXPECT_EQ(DlgItemAs<QLabel>(&dlg, 1085)->font().pixelSize(), dlg.font().pixelSize());
}

// The zoom is a percentage: the smaller of viewport over picture in width and height, held between
// 10 and 1000.
TEST(ShopInfoZoom, FitsTheSmallerRatioWithinLimits) {
    struct Case {
        int cw, ch, pw, ph, zoom;
    } cases[] = {
        {200, 100, 400, 100, 50},   // width decides
        {200, 100, 100, 400, 25},   // height decides
        {200, 100, 2, 1, 1000},     // at most 1000
        {200, 100, 100000, 10, 10}, // at least 10
        {200, 100, 0, 0, 100},      // no picture: no division by zero
    };
    // For 400x100 in 200x100 the ratios are 50 and 100, so 50 is taken. For 2x1 both are 10000 and
    // the upper limit applies; for 100000x10 the width gives 0.2 and the lower limit applies.
    for (const Case& c : cases)
        EXPECT_EQ(CShopInfoDlg::FitZoom(c.cw, c.ch, c.pw, c.ph), c.zoom) << c.pw << "x" << c.ph;
}
