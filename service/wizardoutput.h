#pragma once
// What the order wizard's payment page asks of other windows: the output choice and the receipt
// or invoice, the bank choice and the online payment. The documents live in the output library,
// which sits above this one, so the program points those two at it before the wizard runs
// (InstallWizardOutput, output/wizardoutput.h); without them the payment page stays where it
// is. Tests point all four at their own answers.
// Header only: both libraries share the one set of hooks.
#include "output/invoice.h"

#include <QString>
#include <functional>

class QWidget;
class CSendPropertySheet;

struct WizardOutputHooks {
    // Asks how a document leaves (0 print, 1 PDF file, 2 JPG file) with `text` above the
    // choice; false when the user cancelled.
    std::function<bool(QWidget* parent, const QString& text, int& choice)> askOutputChoice;
    // Prints or saves the invoice (0) or receipt (1); 0 when cancelled or failed.
    std::function<int(QWidget* parent, const InvoiceData& data, int document, int output)> outputDocument;
    // Lets the user choose the bank (0 to 3); false when cancelled. Empty: the bank choice dialog.
    std::function<bool(QWidget* parent, int& bank)> chooseBank;
    // Pays the run online through the bank (-1: card); 1 paid, 0 not. Empty: the payment page.
    std::function<int(CSendPropertySheet& sheet, int bank)> payOnline;
};

inline WizardOutputHooks& WizardOutput() {
    static WizardOutputHooks hooks;
    return hooks;
}
