#pragma once
// The common dialogs (open, save, colour, print) behind one seam, so a test can
// answer them.
#include <QColor>
#include <QString>
#include <functional>

class QWidget;
class QPrinter;

struct CommonDialogs {
    // Empty result: cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)>
        openFile;
    std::function<QString(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)>
        saveFile;
    // The save dialog that also reports the chosen file type (its line of `filter`) in
    // `selectedFilter`. A name typed without an extension takes the type's extension. It does
    // not ask about an existing file: the caller asks about every file it would replace.
    std::function<QString(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                          QString* selectedFilter)>
        saveFileTyped;
    // Invalid colour: cancelled.
    std::function<QColor(const QColor& initial, QWidget* parent)> chooseColor;
    // False: cancelled.
    std::function<bool(QPrinter* printer, QWidget* parent)> print;
};

// The dialogs in use; tests assign their own functions to the members.
CommonDialogs& Dialogs();
// Puts Qt's own dialogs back.
void ResetDialogs();

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter);
QColor AskColor(const QColor& initial, QWidget* parent);
bool AskPrint(QPrinter* printer, QWidget* parent);
