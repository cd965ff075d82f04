/*
 * Sends the questions for a file, a colour or a print job through one shared table of functions.
 * The Ask functions call whatever the table holds at that moment, so an entry replaced through
 * Dialogs() takes effect for later questions, until ResetDialogs puts the Qt dialogs back.
 */
#include "platform/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// The Qt dialogs report a cancel by their result: an empty file name, an invalid colour, or false
// for printing.
CommonDialogs MakeDefault() {
    CommonDialogs d;
    d.openFile = [](QWidget* p, const QString& c, const QString& dir, const QString& f) {
        return QFileDialog::getOpenFileName(p, c, dir, f, nullptr, QFileDialog::DontUseNativeDialog);
    };
    d.saveFile = [](QWidget* p, const QString& c, const QString& dir, const QString& f) {
        return QFileDialog::getSaveFileName(p, c, dir, f, nullptr, QFileDialog::DontUseNativeDialog);
    };
    d.chooseColor = [](const QColor& initial, QWidget* p) {
        return QColorDialog::getColor(initial, p, QString(), QColorDialog::DontUseNativeDialog);
    };
    d.print = [](QPrinter* printer, QWidget* p) {
        QPrintDialog dlg(printer, p);
        return dlg.exec() == QDialog::Accepted;
    };
    return d;
}
} // namespace

CommonDialogs& Dialogs() {
    // Built on the first call and handed out by reference, so changes made by one caller are seen
    // by the others.
    static CommonDialogs d = MakeDefault();
    return d;
}

// Assigns into the same object, so references from Dialogs() stay valid.
void ResetDialogs() { Dialogs() = MakeDefault(); }

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return Dialogs().openFile(parent, caption, dir, filter);
}
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return Dialogs().saveFile(parent, caption, dir, filter);
}
QColor AskColor(const QColor& initial, QWidget* parent) { return Dialogs().chooseColor(initial, parent); }
bool AskPrint(QPrinter* printer, QWidget* parent) { return Dialogs().print(printer, parent); }
