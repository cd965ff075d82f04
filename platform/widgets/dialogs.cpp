/*
 * Routes each common dialog through a replaceable function held in one shared set. The Ask
 * functions look up that set on every call, so a function assigned through Dialogs() takes effect
 * at the next question. The set starts with Qt's dialogs, and ResetDialogs() restores them all at
 * once.
 */
#include "platform/widgets/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace {
CommonDialogs MakeDefault() {
    CommonDialogs d;
    d.openFile = [](QWidget* p, const QString& c, const QString& dir, const QString& f) {
        return QFileDialog::getOpenFileName(p, c, dir, f, nullptr, QFileDialog::DontUseNativeDialog);
    };
    // Unlike saveFileTyped, this keeps Qt's own question about replacing an existing file.
    d.saveFile = [](QWidget* p, const QString& c, const QString& dir, const QString& f) {
        return QFileDialog::getSaveFileName(p, c, dir, f, nullptr, QFileDialog::DontUseNativeDialog);
    };
    d.saveFileTyped = [](QWidget* p, const QString& c, const QString& dir, const QString& f,
                         QString* selected) {
        QFileDialog dlg(p, c, dir, f);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The caller asks once about every file its output would replace, the chosen one
        // among them: the dialog's own question would ask about that one twice.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        // The type's extension is added before the dialog asks about replacing a file.
        auto suffixOf = [](const QString& filter) {
            static const QRegularExpression re(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
            // The first plain extension in the filter wins: "Images (*.jpg *.jpeg)" gives "jpg".
            // "All files (*.*)" has no match and gives an empty suffix, so a typed name stays as
            // it is.
            const QRegularExpressionMatch m = re.match(filter);
            return m.hasMatch() ? m.captured(1) : QString();
        };
        // filterSelected reports only later choices, so the suffix of the type shown at opening is
        // set here.
        dlg.setDefaultSuffix(suffixOf(dlg.selectedNameFilter()));
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                         [&dlg, suffixOf](const QString& filter) { dlg.setDefaultSuffix(suffixOf(filter)); });
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
        // Written on acceptance only: after a cancel the caller's string keeps its old value. Null
        // is allowed for a caller that doesn't need the type.
        if (selected) *selected = dlg.selectedNameFilter();
        return dlg.selectedFiles().constFirst();
    };
    d.chooseColor = [](const QColor& initial, QWidget* p) {
        return QColorDialog::getColor(initial, p, QString(), QColorDialog::DontUseNativeDialog);
    };
    // The dialog puts the user's choices into the caller's printer, which must therefore outlive
    // the call.
    d.print = [](QPrinter* printer, QWidget* p) {
        QPrintDialog dlg(printer, p);
        // Our outputs are single pages: no page range and no selection to offer.
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        return dlg.exec() == QDialog::Accepted;
    };
    return d;
}
} // namespace

CommonDialogs& Dialogs() {
    static CommonDialogs d = MakeDefault();
    return d;
}

void ResetDialogs() {
    // Assigns into the same object, so references obtained earlier from Dialogs() stay valid and
    // see the restored functions.
    Dialogs() = MakeDefault();
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return Dialogs().openFile(parent, caption, dir, filter);
}
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return Dialogs().saveFile(parent, caption, dir, filter);
}
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter) {
    return Dialogs().saveFileTyped(parent, caption, dir, filter, selectedFilter);
}
QColor AskColor(const QColor& initial, QWidget* parent) {
    return Dialogs().chooseColor(initial, parent);
}
bool AskPrint(QPrinter* printer, QWidget* parent) {
    return Dialogs().print(printer, parent);
}
