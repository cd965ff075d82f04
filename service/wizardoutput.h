#pragma once
// What the order wizard's payment page asks of other windows: the output choice and the receipt
// or invoice, the bank choice and the online payment. A hook left empty is the real dialog or
// output; tests point them at their own answers.
#include "output/invoice.h"

#include <QString>
#include <functional>

class QWidget;
class CSendPropertySheet;
class CPaymentDlg;

struct WizardOutputHooks {
    // Asks how a document leaves (0 print, 1 PDF file, 2 JPG file) with `text` above the
    // choice; false when the user cancelled. Empty: the output choice dialog.
    std::function<bool(QWidget* parent, const QString& text, int& choice)> askOutputChoice;
    // Prints or saves the invoice (0) or receipt (1); 0 when cancelled or failed. Empty:
    // OutputDocument.
    std::function<int(QWidget* parent, const InvoiceData& data, int document, int output)> outputDocument;
    // Lets the user choose the bank (0 to 3); false when cancelled. Empty: the bank choice dialog.
    std::function<bool(QWidget* parent, int& bank)> chooseBank;
    // Pays the run online through the bank (-1: card); 1 paid, 0 not. Empty: the payment page.
    std::function<int(CSendPropertySheet& sheet, int bank)> payOnline;
    // Runs the payment page of the default payment; empty: the dialog's own exec.
    std::function<int(CPaymentDlg& dialog)> runPaymentDialog;
};

inline WizardOutputHooks& WizardOutput() {
    static WizardOutputHooks hooks;
    return hooks;
}
