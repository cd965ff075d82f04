#pragma once
// CSendPropertySheet: the seven-page order wizard through which the user sends own photographs
// to the masking service and pays for them. It is our own dialog with the pages in a stack and
// four picture buttons of its own (Back, Next, Cancel, Finish), run modally by the main window.
// The pages know it only through CWizardSheet (wizardsheet.h).
#include "platform/dib.h"
#include "platform/messages.h"
#include "scan/twainsource.h"
#include "service/core/orderdata.h"
#include "service/core/orderrecords.h"
#include "service/core/serverclient.h"
#include "service/wizardsheet.h"

#include <QDialog>
#include <QFont>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class CImageButton;
class QStackedWidget;
class CSendPropertySheet;
class CInfoPropertyPage1;
class CGetImagePropertyPage2;
class CImagePropertyPage3;
class CSendPropertyPage4;
class CAddPropertyPage5;
class CCollectionPropertyPage6;
class CReadyPropertyPage7;

// The sheet is also the scanner's owner: from its start to its end the source manager is loaded
// with the sheet as owner, and the source's events reach it through an event filter on the sheet.
class CSendPropertySheet : public QDialog, public CTwainSource, public CWizardSheet {
    Q_OBJECT
public:
    static constexpr int kPageCount = 7;
    // The size of the sheet's client area and of the pages above the button row.
    static constexpr int kWidth = 780;
    static constexpr int kHeight = 590;
    static constexpr int kPageHeight = 540;

    // `mainWindow` gets the sheet's messages; `client` (may be null) is the connection to the
    // masking service and `prices` its prices.
    explicit CSendPropertySheet(QWidget* mainWindow, service::CServerClient* client = nullptr,
                                const service::ServicePrices* prices = nullptr);
    ~CSendPropertySheet() override;

    // --- pages and buttons ------------------------------------------------------------------------
    CInfoPropertyPage1* Page1() const { return m_page1; }
    CGetImagePropertyPage2* Page2() const { return m_page2; }
    CImagePropertyPage3* Page3() const { return m_page3; }
    CSendPropertyPage4* Page4() const { return m_page4; }
    CAddPropertyPage5* Page5() const { return m_page5; }
    CCollectionPropertyPage6* Page6() const override { return m_page6; }
    CReadyPropertyPage7* Page7() const { return m_page7; }
    CSendPage* Page(int index) const { return m_pages[size_t(index)]; }
    int ActiveIndex() const;
    CSendPage* ActivePage() const;
    // Makes the page of that index (0 to 6) the active one, as the sheet's own navigation does.
    void SetActivePage(int index) override;
    CImageButton* ButtonOf(Button b) const { return m_buttons[size_t(b)]; }
    void ShowButton(Button b, bool show) override;
    // Presses a sheet button as the user would.
    void PressButton(Button b) override;
    // Page 7: kWizFinish shows Finish.
    void SetWizardButtons(int flags) override;
    const QFont& SheetFont() const override { return m_font; }
    QWidget* SheetWindow() override { return this; }

    // --- orders ---------------------------------------------------------------------------------
    std::vector<std::unique_ptr<COrderData>>& Orders() override { return m_orders; }
    std::vector<std::unique_ptr<ImageStatusRecord>>& SentRecords() { return m_sentRecords; }
    QString& PaymentReference() override { return m_paymentReference; }
    service::CServerClient* Client() const override { return m_client; }
    const service::ServicePrices* Prices() const override { return m_prices; }
    QWidget* MainWindow() const override { return m_mainWindow; }

    // Takes the order of pages 1 and 3 into the order list: the photograph scaled with
    // FitOrderImage (page 3's picture is scaled in place). Answers the new order.
    COrderData* AddOrder();
    // Sends the order of pages 1 to 3 (page 4's send button). It joins the order list only once
    // the server gave it a job number; a failed send shows its message and leaves page 4 ready
    // to send again.
    void SendOrder() override;
    // The sent-record list from the program folder's wdata.dat (empty when it does not open).
    void LoadImageStatus();
    // Writes the sent-record list to wdata.dat; false after the file error was shown.
    bool SaveImageStatus();

    // IDYES at once when no order was taken and page 3 holds no accepted pay code; otherwise
    // asks "IDS_CANCEL_SENDING" and answers the user's button.
    int QueryCancel() override;

    // --- the photograph -------------------------------------------------------------------------
    // Loads a photograph file into page 3's viewer and switches its crop frame on. A file
    // that cannot be used is refused with a message saying why; one whose data ends early is
    // shown, with a message that its missing part is grey.
    void SetImageFile(const QString& path) override;
    // Asks the scanner for one picture; without a scanner manager "IDS_TWAIN_DRV".
    void AcquireFromScanner() override;
    // A picture from the scanner as a packed DIB: a 1-bit picture is refused with
    // "IDS_COLOR_ERROR", any other that cannot be used with its reason; otherwise it becomes
    // page 3's picture (24 bits). The crop frame is neither cleared nor switched on.
    void ImageAcquired(const uint8_t* packedDib, size_t size);
    // What sending says when page 3 holds no picture: why the last one chosen was refused,
    // or "IDS_SELECT_IMAGE" when none was.
    QString NoPhotographText() const;

    // --- pay code -------------------------------------------------------------------------------
    // Page 3's check when it is left; see CImagePropertyPage3.
    bool ValidatePayCode() override;
    // The server's answer for page 3's pay code: mode 0 checks it, 1 redeems it; 0 accepted,
    // -1 not connected.
    int SubmitPayCode(int mode);
    // Pays the run's orders through the payment page; the sent records get the paid flags.
    int PayOnline(int method, float total, int bank) override;

    // The cancel of the button, Escape and the close box: the active page decides.
    void reject() override;
    // Ends the run: the scanner's source manager is unloaded with the window.
    void done(int result) override;

protected:
    // The scanner's events are offered to the source before the sheet handles them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ImageAcquired(const uint8_t* dib, size_t size, const TwImageInfo& info) override;

private:
    // A photograph file or scan that cannot be used: it empties page 3's viewer, and the
    // reason is shown now and again when the order is sent.
    void RefusePhotograph(const QString& reason);
    void OnInitDialog();
    void LayOutButtons();
    void OnBack();
    void OnNext();
    void OnFinish();
    void Activate(int index);

    // Member order as the sheet builds them.
    QStackedWidget* m_stack = nullptr;
    std::array<CSendPage*, kPageCount> m_pages{};
    CInfoPropertyPage1* m_page1 = nullptr;
    CGetImagePropertyPage2* m_page2 = nullptr;
    CImagePropertyPage3* m_page3 = nullptr;
    CSendPropertyPage4* m_page4 = nullptr;
    CAddPropertyPage5* m_page5 = nullptr;
    CCollectionPropertyPage6* m_page6 = nullptr;
    CReadyPropertyPage7* m_page7 = nullptr;
    std::array<CImageButton*, 4> m_buttons{};
    std::vector<std::unique_ptr<COrderData>> m_orders;
    std::vector<std::unique_ptr<ImageStatusRecord>> m_sentRecords;
    QString m_paymentReference;
    // Why the photograph last chosen was refused; empty once one was taken.
    QString m_photoProblem;
    QFont m_font;
    QWidget* m_mainWindow = nullptr;
    service::CServerClient* m_client = nullptr;
    const service::ServicePrices* m_prices = nullptr;
    bool m_initialised = false;
};
