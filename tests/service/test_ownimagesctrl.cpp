// The own-images panel: its texts by the user's system language, the send button's message, and
// its texts fitting in every language.
#include "platform/dlgtemplate.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "service/core/orderdata.h"
#include "service/ownimagesctrl.h"
#include "ui/backgroundpicture.h"
#include "ui/colorlabel.h"
#include "ui/imagebutton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A main window stand-in that counts the messages it gets.
class CountingWindow : public QWidget, public AppMessageTarget {
public:
    std::vector<int> messages;
    intptr_t OnAppMessage(int msg, intptr_t, intptr_t) override {
        messages.push_back(msg);
        return 0;
    }
};

struct OwnImagesPanel : ::testing::Test {
    CountingWindow window;
    COwnImagesCtrl* panel = nullptr;
    void SetUp() override {
        SetProgramFolder(QStringLiteral(PINTAVO_SOURCE_DIR "/data"));
        SelectLanguage(9);
        window.resize(400, 600);
    }
    void TearDown() override {
        ResetUserLocale();
        ClearStringTable();
    }
    static void SelectLanguage(int value) {
        WriteSettingInt(QStringLiteral("SelectedLanguage"), value);
        LoadStringTable();
    }
    // The main window places the panel's top below its browse buttons.
    void Make(int top = 125) {
        panel = new COwnImagesCtrl;
        panel->Create(QRect(QPoint(12, top), QPoint(263, 545)), &window, COwnImagesCtrl::kId);
    }
};

} // namespace

TEST_F(OwnImagesPanel, IsMadeHiddenInItsPlaceWithTheFormsControls) {
    Make();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->geometry(), QRect(12, 125, 252, 421));
    EXPECT_EQ(DlgItem(&window, 1265), panel);
    EXPECT_TRUE(HasBackgroundPicture(panel));
    CImageButton* send = panel->SendButton();
    ASSERT_EQ(DlgItem(panel, 1050), send);
    EXPECT_TRUE(send->ImagesReady());
    EXPECT_GE(send->width(), send->ImageSize().width());
    EXPECT_GE(send->height(), send->ImageSize().height());
    EXPECT_EQ(send->text(), LookupString("IDS_SEND_IMAGE"));
    EXPECT_EQ(send->TipText(), LookupString("IDS_SEND_TO_SERVICEL"));
    for (int slot : {0, 2, 4})
        EXPECT_EQ(send->GetColor(slot), 0xE6E6E6u) << slot;
    for (int id : {1086, 1087, 1128, 1129}) {
        ASSERT_NE(panel->Label(id), nullptr) << id;
        EXPECT_EQ(DlgItem(panel, id), panel->Label(id)) << id;
        EXPECT_EQ(panel->Label(id)->BkColor(), 0xE6E6E6u) << id;
    }
    EXPECT_TRUE(panel->Label(1128)->text().isEmpty()) << "the price text comes from the main window";
    EXPECT_NE(DlgItem(panel, 1088), nullptr);
    // The panel shows its own grey.
    window.show();
    panel->show();
    const QImage shot = panel->grab().toImage();
    EXPECT_EQ(shot.pixel(panel->width() - 2, panel->height() - 2) & 0xFFFFFF, 0xE6E6E6u);
}

TEST_F(OwnImagesPanel, SecondHelpTextFollowsTheSystemLanguageNotTheSelectedOne) {
    const struct {
        int userLanguage;
        const char* key;
    } cases[] = {{11, "IDS_SEND_HELP2"}, {9, "IDS_SEND_HELP4"}, {29, "IDS_SEND_HELP4"}};
    for (const auto& c : cases) {
        SetUserLocaleForTesting(c.userLanguage, 0);
        SelectLanguage(9); // English selected in the program
        Make();
        EXPECT_EQ(panel->Label(1087)->text(), LookupString(c.key)) << c.userLanguage;
        EXPECT_EQ(panel->Label(1086)->text(), LookupString("IDS_SEND_HELP1"));
        EXPECT_EQ(panel->Label(1129)->text(), LookupString("IDS_SEND_HELP3"));
        // A language change brings the same choice in the new language.
        SelectLanguage(29);
        panel->SetLanguageTexts();
        EXPECT_EQ(panel->Label(1087)->text(), LookupString(c.key)) << c.userLanguage;
        delete panel;
    }
    EXPECT_NE(LookupString("IDS_SEND_HELP2"), LookupString("IDS_SEND_HELP4"));
}

TEST_F(OwnImagesPanel, SendButtonSendsOneMessageToTheMainWindow) {
    Make();
    window.show();
    panel->show();
    QTest::mouseClick(panel->SendButton(), Qt::LeftButton);
    EXPECT_EQ(window.messages, std::vector<int>{WM_SEND_OWN_IMAGE});
    panel->OnSendImage();
    EXPECT_EQ(window.messages, (std::vector<int>{WM_SEND_OWN_IMAGE, WM_SEND_OWN_IMAGE}));
}

TEST_F(OwnImagesPanel, TextsFitThePanelInEveryLanguage) {
    // The help texts wrap within the panel and the button's caption stays on the button. The
    // second help text names the price text's rows: one name per line, as many lines as the
    // prices have (eleven for a Finnish user, nine for others), none wrapped, beside a price
    // column that takes a delivery time and an amount.
    for (const LanguageInfo& lang : Languages()) {
        SCOPED_TRACE(lang.code);
        for (int user : {9, 11}) {
            SCOPED_TRACE(user);
            SetUserLocaleForTesting(user, 0);
            SelectLanguage(lang.settingValue);
            Make(164);
            for (int id : {1086, 1129}) {
                CColorLabel* l = panel->Label(id);
                const QRect need = QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 10000),
                                                                        Qt::TextWordWrap, l->text());
                EXPECT_LE(need.height(), l->height()) << id;
                EXPECT_LE(need.width(), l->width()) << id;
                EXPECT_TRUE(panel->rect().contains(l->geometry())) << id;
            }
            CImageButton* send = panel->SendButton();
            EXPECT_LE(QFontMetrics(send->font()).horizontalAdvance(send->text()) + 12 + 38, send->width());
            EXPECT_TRUE(panel->rect().contains(send->geometry()));

            CColorLabel* names = panel->Label(1087);
            CColorLabel* prices = panel->Label(1128);
            const QFontMetrics fm(names->font());
            const QStringList rows = names->text().split(QLatin1Char('\n'));
            const int count = user == 11 ? 11 : 9;
            EXPECT_EQ(rows.size(), count);
            for (const QString& row : rows)
                EXPECT_LE(fm.horizontalAdvance(row), names->width()) << row.toStdString();
            EXPECT_GE(names->height(), count * fm.lineSpacing());
            EXPECT_EQ(prices->y(), names->y()) << "each price on its name's line";
            EXPECT_LE(names->geometry().right(), prices->x()) << "the columns do not overlap";
            EXPECT_GE(prices->y(), send->geometry().bottom() + 1);
            EXPECT_GE(prices->height(), count * QFontMetrics(prices->font()).lineSpacing());
            for (const char* widest : {"48 h 30 min", "1299.90 €", "1299.90 kr"})
                EXPECT_LE(QFontMetrics(prices->font()).horizontalAdvance(QString::fromUtf8(widest)),
                          prices->width());
            EXPECT_TRUE(panel->rect().contains(names->geometry()));
            EXPECT_TRUE(panel->rect().contains(prices->geometry()));
            delete panel;
        }
    }
}
