#pragma once
// The shop's own details (name, address, telephones, e-mail, business id, logo)
// for print-outs. It reads the stored values when it is made and hands the
// edited ones back in its fields; the caller stores them after OK.
#include <QDialog>
#include <QString>

class ZoomViewer;

class CShopInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShopInfoDlg(QWidget* parent = nullptr);

    // The fields, as read from the settings and, after OK, as typed.
    int chainIndex = -1;
    QString street, shopName, postalCode, postOffice, phone, contactPhone, email, businessId, logoFile;

    // Writes the fields to the settings in their fixed order.
    void StoreSettings() const;
    // Runs the logo picker (the "..." button).
    void OnChooseLogo();
    // The zoom that fits a picture into the preview: the smaller of the two ratios,
    // at most 1000, at least 10 (also with no picture).
    static int FitZoom(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);
    ZoomViewer* Preview() const { return m_preview; }

    void accept() override;

private:
    void DataToControls();
    void ControlsToData();
    void LoadLogo();

    ZoomViewer* m_preview = nullptr;
};
