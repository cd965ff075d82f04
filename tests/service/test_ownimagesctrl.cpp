// The own-images panel: its texts by the user's system language, the send button's message, its
// texts fitting in every language, and the price list's rows.
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/orderdata.h"
#include "service/ownimagesctrl.h"
#include "tests/common/textfit.h"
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
    // The row names as the cells show them.
    QStringList RowNames() const {
        QStringList names;
        for (int row = 0; row < panel->PriceRowCount(); ++row)
            names << panel->RowNameCell(row)->text();
        return names;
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
    for (int id : {1086, 1129}) {
        ASSERT_NE(panel->Label(id), nullptr) << id;
        EXPECT_EQ(DlgItem(panel, id), panel->Label(id)) << id;
        EXPECT_EQ(panel->Label(id)->BkColor(), 0xE6E6E6u) << id;
    }
    // The prices come from the main window; until then the rows carry their names alone.
    EXPECT_TRUE(panel->PriceText().isEmpty());
    ASSERT_GT(panel->PriceRowCount(), 0);
    for (int row = 0; row < panel->PriceRowCount(); ++row)
        EXPECT_TRUE(panel->RowPriceCell(row)->text().isEmpty()) << row;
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
        EXPECT_EQ(panel->RowNamesText(), LookupString(c.key)) << c.userLanguage;
        EXPECT_EQ(RowNames(), LookupString(c.key).split(QLatin1Char('\n')));
        EXPECT_EQ(panel->Label(1086)->text(), LookupString("IDS_SEND_HELP1"));
        EXPECT_EQ(panel->Label(1129)->text(), LookupString("IDS_SEND_HELP3"));
        // A language change brings the same choice in the new language.
        SelectLanguage(29);
        panel->SetLanguageTexts();
        EXPECT_EQ(panel->RowNamesText(), LookupString(c.key)) << c.userLanguage;
        EXPECT_EQ(RowNames(), LookupString(c.key).split(QLatin1Char('\n')));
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

// A price text as the main window makes it, with the widest values the column is meant for:
// the two heading rows empty, then the delivery time and the prices of each delivery.
QString WidestPriceText(bool finnishUser) {
    const QString time = QStringLiteral("48 h 30 min"), price = QString::fromUtf8("1299.90 €");
    QStringList lines{QString(), QString(), time};
    for (int i = 0; i < 3; ++i)
        lines << price;
    lines << QString() << time;
    for (int i = 0; i < (finnishUser ? 3 : 1); ++i)
        lines << price;
    return lines.join(QLatin1Char('\n'));
}

TEST_F(OwnImagesPanel, TextsFitThePanelInEveryLanguage) {
    // The help texts wrap within the panel and the button's caption stays on the button. Below
    // it the price list: one row per line of the second help text (eleven for a Finnish user,
    // nine for others), each price on its name's row, whatever script the name is in (Chinese
    // names are drawn in a font with taller lines than the digits beside them), every name whole
    // and every line within its row's height.
    for (const LanguageInfo& lang : Languages()) {
        SCOPED_TRACE(lang.code);
        for (int user : {9, 11}) {
            SCOPED_TRACE(user);
            SetUserLocaleForTesting(user, 0);
            SelectLanguage(lang.settingValue);
            Make(164);
            panel->SetPriceText(WidestPriceText(user == 11));
            for (int id : {1086, 1129}) {
                CColorLabel* l = panel->Label(id);
                const QRect need = QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 10000),
                                                                        Qt::TextWordWrap, l->text());
                EXPECT_LE(need.height(), l->height()) << id;
                EXPECT_LE(need.width(), l->width()) << id;
                EXPECT_TRUE(panel->rect().contains(l->geometry())) << id;
            }
            CImageButton* send = panel->SendButton();
            ExpectTextFits(send, "send", PictureButtons::CaptionBesideIcon);
            EXPECT_TRUE(panel->rect().contains(send->geometry()));

            const QStringList names = panel->RowNamesText().split(QLatin1Char('\n'));
            const QStringList prices = panel->PriceText().split(QLatin1Char('\n'));
            const int count = user == 11 ? 11 : 9;
            ASSERT_EQ(names.size(), count);
            ASSERT_EQ(prices.size(), count);
            ASSERT_EQ(panel->PriceRowCount(), count);
            int top = send->geometry().bottom() + 1;
            for (int row = 0; row < count; ++row) {
                SCOPED_TRACE(row);
                QLabel* name = panel->RowNameCell(row);
                QLabel* price = panel->RowPriceCell(row);
                EXPECT_EQ(name->text(), names[row]) << "the name is whole";
                EXPECT_EQ(price->text(), prices[row]);
                // The price's row is its name's row: the same top and height.
                EXPECT_EQ(price->y(), name->y());
                EXPECT_EQ(price->height(), name->height());
                EXPECT_GE(name->y(), top) << "rows follow each other below the button";
                top = name->geometry().bottom() + 1;
                for (QLabel* cell : {name, price}) {
                    const QFontMetrics fm(cell->font());
                    EXPECT_LE(
                        fm.boundingRect(QRect(0, 0, 10000, 1000), Qt::TextSingleLine, cell->text()).height(),
                        cell->height())
                        << cell->text().toStdString();
                    EXPECT_LE(fm.horizontalAdvance(cell->text()), cell->width())
                        << cell->text().toStdString();
                    EXPECT_TRUE(panel->rect().contains(cell->geometry()));
                }
                EXPECT_LE(name->geometry().right(), price->x()) << "the columns do not overlap";
            }
            // Every row is one line high: as high as the first.
            for (int row = 1; row < count; ++row)
                EXPECT_EQ(panel->RowNameCell(row)->height(), panel->RowNameCell(0)->height()) << row;
            delete panel;
        }
    }
}

TEST_F(OwnImagesPanel, ThePictureMakesWayWhenTheRowsNeedItsRoom) {
    // Eleven Chinese rows under Chinese help texts do not fit beside the picture in the window's
    // first size; maximised, the window gives the panel room for all of it.
    SetUserLocaleForTesting(11, 0);
    SelectLanguage(4);
    Make(164);
    panel->SetPriceText(WidestPriceText(true));
    QWidget* picture = DlgItem(panel, COwnImagesCtrl::IDC_PICTURE);
    auto lastRowFits = [&] {
        return panel->rect().contains(panel->RowPriceCell(panel->PriceRowCount() - 1)->geometry());
    };
    EXPECT_FALSE(picture->isVisibleTo(panel));
    EXPECT_TRUE(lastRowFits());
    EXPECT_EQ(panel->Label(1086)->y(), 4) << "the help text takes the picture's place";
    window.resize(window.width(), window.height() + 100);
    window.show();
    panel->show();
    panel->resize(panel->width(), panel->height() + 100);
    EXPECT_TRUE(picture->isVisibleTo(panel));
    EXPECT_EQ(picture->geometry().bottom() + 2, panel->Label(1086)->y());
    EXPECT_TRUE(lastRowFits());
    // In English the picture has its place at the first size too.
    delete panel;
    SelectLanguage(9);
    Make(164);
    panel->SetPriceText(WidestPriceText(true));
    EXPECT_TRUE(DlgItem(panel, COwnImagesCtrl::IDC_PICTURE)->isVisibleTo(panel));
    EXPECT_TRUE(lastRowFits());
}

TEST_F(OwnImagesPanel, APriceRowTooWideEndsWithAnEllipsisAndShowsItWholeAsTooltip) {
    SetUserLocaleForTesting(9, 0);
    Make();
    const QString longName = QStringLiteral("Delivery time for the most careful masking we can offer");
    SetStringForTesting(QStringLiteral("IDS_SEND_HELP4"), QStringLiteral("Prices\n") + longName);
    panel->SetLanguageTexts();
    panel->SetPriceText(QStringLiteral("\n48 h 0 min\n9.90 €"));
    // The prices have a line more than the names: it gets a row of its own.
    ASSERT_EQ(panel->PriceRowCount(), 3);
    EXPECT_EQ(panel->RowNameCell(0)->text(), QStringLiteral("Prices"));
    EXPECT_TRUE(panel->RowNameCell(0)->toolTip().isEmpty());
    QLabel* cut = panel->RowNameCell(1);
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
    EXPECT_TRUE(longName.startsWith(cut->text().chopped(1)));
    EXPECT_LE(cut->fontMetrics().horizontalAdvance(cut->text()), cut->width());
    EXPECT_EQ(cut->toolTip(), longName);
    EXPECT_EQ(panel->RowPriceCell(1)->text(), QStringLiteral("48 h 0 min"));
    EXPECT_TRUE(panel->RowNameCell(2)->text().isEmpty());
    EXPECT_EQ(panel->RowPriceCell(2)->text(), QStringLiteral("9.90 €"));
    // New prices with fewer lines take the extra row away again.
    panel->SetPriceText(QString());
    EXPECT_EQ(panel->PriceRowCount(), 2);
}
