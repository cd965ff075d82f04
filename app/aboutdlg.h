#pragma once
// The About box: the program's name, the maker, and the versions of the
// program, the colour database and the help files.
#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // Versions in thousandths, as the colour database gives them.
    void SetVersions(int software, int database, int help);
    // "Software %.3f\nDatabase %.3f\nHelp %.3f" for those versions.
    static QString VersionText(int software, int database, int help);
};
