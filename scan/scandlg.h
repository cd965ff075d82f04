#pragma once
// CScanDlg: our own small scan dialog, shown when the scanner source is
// enabled (SANE drivers have no dialog of their own): the device, colour or
// grey, the resolutions the device offers, Scan and Close. It only collects
// choices and shows progress; the SANE work runs on the manager's worker thread.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

class CScanDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { kIdDevice = 1, kIdMode = 2, kIdResolution = 3, kIdScan = 4, kIdClose = 5, kIdStatus = 6 };
    explicit CScanDlg(QWidget* parent = nullptr);

    // Device names (SANE names) and the labels shown for them; `current` is selected.
    void SetDevices(const QStringList& names, const QStringList& labels, const QString& current);
    // The device's resolutions in dpi and whether it offers grey; `preferred` is selected when offered.
    void SetOptions(const std::vector<int>& resolutions, bool hasGrey, int preferred);
    void SetBusy(bool busy);
    void SetStatus(const QString& text);

    QString Device() const;
    bool Colour() const;
    int Resolution() const;

    std::function<void(const QString& device)> onDeviceChanged;
    std::function<void()> onScan;
    std::function<void()> onClose;

protected:
    void reject() override; // Esc and the close box mean Close

private:
    QComboBox* m_device;
    QComboBox* m_mode;
    QComboBox* m_resolution;
    QPushButton* m_scan;
    QPushButton* m_close;
    QLabel* m_status;
    bool m_busy = false;
};
