/*
 * Assigns two lambdas that capture nothing to the object WizardOutput() returns by reference, so
 * it must run before those hooks are needed.
 */
#include "output/wizardoutput.h"

#include "output/invoice.h"
#include "output/outputchoicedlg.h"
#include "service/wizardoutput.h"

void InstallWizardOutput() {
    WizardOutputHooks& hooks = WizardOutput();
    hooks.askOutputChoice = [](QWidget* parent, const QString& text, int& choice) {
        COutputChoiceDlg dialog(parent);
        dialog.text = text;
        // Any result but Accepted answers false and leaves `choice` untouched.
        if (dialog.exec() != QDialog::Accepted) return false;
        choice = dialog.choice;
        return true;
    };
    hooks.outputDocument = [](QWidget* parent, const InvoiceData& data, int document, int output) {
        return OutputDocument(parent, data, document, output);
    };
}
