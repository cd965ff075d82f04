#pragma once
// What the pages of the order wizard know of the sheet that holds them: CWizardSheet, the small
// interface the sheet (CSendPropertySheet) implements, and CSendPage, the base of every page.
// The pages see only this header, never the sheet itself, so the sheet may know its pages
// without the pages knowing it back.
#include "service/core/orderdata.h"
#include "service/core/orderrecords.h"
#include "service/core/serverclient.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class CImageButton;
class CCollectionPropertyPage6;

// Picture buttons carry a round icon at one end of their picture and the caption beside it. A
// caption longer than the room beside the icon widens the button, with the picture kept at the
// icon's side, so that the caption never runs over the icon.
void FitCaptionBesideIcon(CImageButton* button, bool iconOnLeft);

// What the pages use of the sheet:
//  - the order list (Orders), the payment reference (PaymentReference), the server client
//    (Client, may be null) and the prices (Prices);
//  - page 6, which page 7 reads;
//  - the buttons: ShowButton (Back, Next, Cancel, Finish), PressButton(kNext), SetActivePage,
//    SetWizardButtons(kWizFinish) (page 7);
//  - QueryCancel (every page but page 7 asks it when the user cancels), the sheet's font
//    (SheetFont), its window (SheetWindow) and the main window (MainWindow) for messages to it;
//  - the work the sheet does for a page: SendOrder (page 4), SetImageFile and
//    AcquireFromScanner (page 2), ValidatePayCode (page 3), PayOnline (page 6).
class CWizardSheet {
public:
    // Sheet buttons (ShowButton, PressButton).
    enum Button : int { kBack = 0, kNext = 1, kCancel = 2, kFinish = 3 };
    // SetWizardButtons flags.
    enum : int { kWizBack = 0x1, kWizNext = 0x2, kWizFinish = 0x4 };

    virtual ~CWizardSheet() = default;

    virtual QWidget* SheetWindow() = 0;
    virtual CCollectionPropertyPage6* Page6() const = 0;
    // Makes the page of that index (0 to 6) the active one, as the sheet's own navigation does.
    virtual void SetActivePage(int index) = 0;
    virtual void ShowButton(Button b, bool show) = 0;
    // Presses a sheet button as the user would.
    virtual void PressButton(Button b) = 0;
    // Page 7: kWizFinish shows Finish.
    virtual void SetWizardButtons(int flags) = 0;
    virtual const QFont& SheetFont() const = 0;

    virtual std::vector<std::unique_ptr<COrderData>>& Orders() = 0;
    virtual QString& PaymentReference() = 0;
    virtual service::CServerClient* Client() const = 0;
    virtual const service::ServicePrices* Prices() const = 0;
    virtual QWidget* MainWindow() const = 0;

    // Sends the order of pages 1 to 3 (page 4's send button).
    virtual void SendOrder() = 0;
    // IDYES or the user's answer to "IDS_CANCEL_SENDING".
    virtual int QueryCancel() = 0;
    // Loads a photograph file into page 3's viewer and switches its crop frame on.
    virtual void SetImageFile(const QString& path) = 0;
    // Asks the scanner for one picture.
    virtual void AcquireFromScanner() = 0;
    // Page 3's check when it is left.
    virtual bool ValidatePayCode() = 0;
    // Pays the run's orders online through the bank (-1: card) for `method`; 1 paid, 0 not.
    virtual int PayOnline(int method, float total, int bank) = 0;

    // The picture button set-up of the wizard: normal bitmap only, caption and tooltip, the
    // caption aligned by `alignment` (0 left, 1 centre, 2 right) and vertically centred, sized
    // to its content.
    static void SetUpImageButton(CImageButton* button, int bitmapId, const QString& caption,
                                 const QString& tip, int alignment);
};

// One page of the wizard. Its controls are built the first time it is shown (OnInitDialog);
// then the sheet's title becomes "<IDS_OWN_IMAGES> n/7" and every control gets the sheet's font.
// Coming back to a page changes neither its texts nor the title.
class CSendPage : public QWidget {
    Q_OBJECT
public:
    // `place` is the page's number, 1 to 7.
    CSendPage(CWizardSheet* sheet, int place);

    CWizardSheet* Sheet() const { return m_sheet; }
    bool IsCreated() const { return m_created; }
    // Builds the page when it is shown for the first time.
    void EnsureCreated();

    // Builds the controls and sets their texts.
    virtual void OnInitDialog() {}
    // The page becomes the active one.
    virtual void OnSetActive() {}
    // Next: 0 goes on to the next page, -1 stays; a page may also switch with SetActivePage and
    // answer -1.
    virtual int OnWizardNext() { return 0; }
    // Back: 0 goes to the previous page, -1 stays.
    virtual int OnWizardBack() { return 0; }
    // Finish: true ends the wizard.
    virtual bool OnWizardFinish() { return true; }
    // Cancel: true lets the wizard close. The pages ask the sheet's cancel rule.
    virtual bool OnQueryCancel();

private:
    CWizardSheet* m_sheet;
    int m_place;
    bool m_created = false;
};
