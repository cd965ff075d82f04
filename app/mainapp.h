#pragma once
// The application object: start-up in a fixed order, then the main window runs
// modally; when it closes the program ends.
#include <functional>

class QDialog;

class CMainApp {
public:
    // Runs start-up and the main window. Always false: the program ends when it returns.
    bool InitInstance();
    // Exit code the process should end with.
    int ExitCode() const { return m_exitCode; }
    // Installs the program's own message box and notices, then loads the language
    // texts: a language file that cannot be read is reported in the program's own box.
    static void StartReportsAndTexts();

private:
    int m_exitCode = 0;
};
