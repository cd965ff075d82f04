#pragma once
// Page 6 of the order wizard: one row per order of the run, the total of the orders without a
// pay code, and the payment (online through a bank or card, or by invoice) with its receipt or
// invoice.
#include "platform/messages.h"
#include "service/wizardsheet.h"

#include <vector>

class CPaymentView;
class CPayCtrl;
struct InvoiceData;

class CCollectionPropertyPage6 : public CSendPage, public AppMessageTarget {
    Q_OBJECT
public:
    enum : int {
        IDC_TEXT = 1085,
        IDC_TOTAL = 1086,
        IDC_BANK = 1237,
        IDC_CARD = 1238,
        IDC_INVOICE = 1239,
        IDC_ROWS = 1248,
    };
    // Rows of 150 pixels at a pitch of 140: each row's last 10 pixels lie under the next.
    static constexpr int kRowPitch = 140;

    explicit CCollectionPropertyPage6(CWizardSheet* sheet);
    ~CCollectionPropertyPage6() override;

    void OnInitDialog() override;
    // Rows and total from the order list as it is now: orders sent after an earlier visit
    // get their rows too.
    void OnSetActive() override;
    int OnWizardNext() override;

    void BuildPayRows();
    void FreePayRows();
    void UpdateTotal();
    // A row's new kind: every order of that job gets it, and the total follows.
    intptr_t OnOrderTypeChanged(int32_t job, int32_t kind);
    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override;

    int32_t paymentMethod = 0; // 0 bank, 1 card, 2 invoice
    float total = 0;

    CPaymentView* RowsView() const { return m_view; }
    const std::vector<CPayCtrl*>& Rows() const { return m_rows; }

private:
    void UpdateData(bool fromControls);
    // The receipt or invoice of the run as the documents take it.
    InvoiceData DocumentData() const;

    CPaymentView* m_view = nullptr;
    std::vector<CPayCtrl*> m_rows;
};
