/*
 * Builds three dialog items from a template table on a bare widget and reaches them by numeric id
 * to check geometry, text key and text, with a callback making the widget for the custom item.
 */
#include "platform/widgets/dlgtemplate.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(DialogTemplate, BuildsFindsAndKeepsTextKeys) {
    static const DlgItemTemplate items[] = {
        {1001, CtlClass::PushButton, QRect(10, 10, 80, 24), "IDS_OK"},
        {1002, CtlClass::Static, QRect(10, 40, 200, 20), "plain"},
        {1003, CtlClass::Custom, QRect(0, 0, 5, 5), nullptr},
    };
    QWidget dlg;
    BuildDialogItems(&dlg, items, [](const DlgItemTemplate& t, QWidget* parent) -> QWidget* {
        return t.cls == CtlClass::Custom ? new QLabel(QStringLiteral("custom"), parent) : nullptr;
    });
    auto* ok = DlgItemAs<QPushButton>(&dlg, 1001);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(10, 10, 80, 24));
    EXPECT_EQ(GetDlgItemTextKey(ok), "IDS_OK");
    EXPECT_EQ(GetDlgItemId(ok), 1001);
    EXPECT_EQ(GetDlgItemText(&dlg, 1003), "custom");
    SetDlgItemText(&dlg, 1002, "changed");
    EXPECT_EQ(GetDlgItemText(&dlg, 1002), "changed");
    // An id that no item carries gives null, which callers have to check.
    EXPECT_EQ(DlgItem(&dlg, 9999), nullptr);
}
