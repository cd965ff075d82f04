#pragma once
// A small dialog that asks how a page is to leave the program: printed, saved as a PDF
// file or saved as a JPG file. The caller sets `text`, runs it and reads `choice` after OK.
#include <QDialog>
#include <QString>

class COutputChoiceDlg : public QDialog {
    Q_OBJECT
public:
    explicit COutputChoiceDlg(QWidget* parent = nullptr);

    int choice = 0; // 0 print, 1 PDF file, 2 JPG file
    QString text;   // shown above the choice

    int exec() override;
    void accept() override;

private:
    void OnInitDialog();
};
