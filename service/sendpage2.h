#pragma once
// Page 2 of the order wizard: where the photograph comes from, a file or the scanner. Either
// button goes on to page 3 and then brings the photograph there.
#include "service/wizardsheet.h"

class CGetImagePropertyPage2 : public CSendPage {
    Q_OBJECT
public:
    enum : int { IDC_FILE_TEXT = 1085, IDC_SCANNER_TEXT = 1086, IDC_GET_FILE = 1231, IDC_GET_SCANNER = 1232 };
    explicit CGetImagePropertyPage2(CWizardSheet* sheet);

    void OnInitDialog() override;
    void OnSetActive() override;
    // The file button: the open dialog in the program folder; a chosen file goes to page 3.
    void OnGetFile();
    // The scanner button: page 3, then one picture from the scanner.
    void OnGetScanner();

    // The open dialog's filter: JPEG files whatever the case of their extension.
    static QString FileFilter();
};
