/*
 * Presents the choice of scanner, colour mode and resolution, and leaves the scanning to its
 * owner. The owner fills the boxes with SetDevices and SetOptions, reads the choices back through
 * Device, Colour and Resolution, and is told of clicks through the callbacks onDeviceChanged,
 * onScan and onClose. An unset callback is skipped. The dialog starts busy, with its inputs
 * disabled, until the owner calls SetBusy(false).
 */
#include "scan/scandlg.h"

#include "platform/stringtable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

CScanDlg::CScanDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ScanDialog"));
    setWindowTitle(LookupString("IDS_SCAN_IMAGE"));
    m_device = new QComboBox(this);
    m_device->setObjectName(QStringLiteral("device"));
    m_device->setProperty("controlId", int(kIdDevice));
    m_device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_device->setMinimumContentsLength(24);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("mode"));
    m_mode->setProperty("controlId", int(kIdMode));
    m_resolution = new QComboBox(this);
    m_resolution->setObjectName(QStringLiteral("resolution"));
    m_resolution->setProperty("controlId", int(kIdResolution));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * 2);
    m_scan = new QPushButton(LookupString("IDS_SCAN_START"), this);
    m_scan->setObjectName(QStringLiteral("scan"));
    m_scan->setDefault(true);
    m_close = new QPushButton(LookupString("IDS_CLOSE"), this);
    m_close->setObjectName(QStringLiteral("close"));

    auto* form = new QFormLayout;
    form->addRow(LookupString("IDS_SCAN_DEVICE"), m_device);
    form->addRow(LookupString("IDS_COLOR"), m_mode);
    form->addRow(LookupString("IDS_SCAN_RESOLUTION"), m_resolution);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_scan);
    buttons->addWidget(m_close);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(m_status);
    top->addLayout(buttons);

    // Colour is offered from the start, before the abilities of a device are known.
    m_mode->addItem(LookupString("IDS_COLOR"), true);
    SetStatus(LookupString("IDS_SCAN_SEARCHING"));
    SetBusy(true);

    // This signal comes from the user's choice and not from setCurrentIndex, so filling the box
    // does not call the owner back.
    connect(m_device, &QComboBox::activated, this, [this] {
        m_device->setToolTip(m_device->currentText());
        if (onDeviceChanged) onDeviceChanged(Device());
    });
    connect(m_scan, &QPushButton::clicked, this, [this] {
        // The button is enabled even when no device was found, so the count is checked here.
        if (onScan && !m_busy && m_device->count() > 0) onScan();
    });
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (onClose) onClose();
    });
}

// Escape and the window's close button arrive here as well. The base class is not called, so the
// dialog stays open until its owner closes it.
void CScanDlg::reject() {
    if (onClose) onClose();
}

void CScanDlg::SetDevices(const QStringList& names, const QStringList& labels, const QString& current) {
    const QSignalBlocker block(m_device);
    m_device->clear();
    for (int i = 0; i < names.size(); ++i) {
        // A missing or empty label falls back to the name. The name is stored as the item's data
        // in either case, and Device returns that, not the text shown.
        const QString label = i < labels.size() && !labels[i].isEmpty() ? labels[i] : names[i];
        m_device->addItem(label, names[i]);
        m_device->setItemData(i, label, Qt::ToolTipRole);
    }
    const int at = m_device->findData(current);
    // An unknown current device selects the first one; in an empty box nothing becomes current.
    m_device->setCurrentIndex(at >= 0 ? at : 0);
    // A long model name is cut off in the box; the whole of it shows as a tooltip.
    m_device->setToolTip(m_device->currentText());
}

void CScanDlg::SetOptions(const std::vector<int>& resolutions, bool hasGrey, int preferred) {
    const QSignalBlocker blockMode(m_mode);
    const QSignalBlocker blockRes(m_resolution);
    // Read before the box is cleared, so the user's mode survives a change of options. Grey is
    // dropped for colour if the new device lacks it.
    const bool colour = Colour();
    m_mode->clear();
    m_mode->addItem(LookupString("IDS_COLOR"), true);
    if (hasGrey) m_mode->addItem(LookupString("IDS_SCAN_GREY"), false);
    m_mode->setCurrentIndex(colour || !hasGrey ? 0 : 1);
    m_resolution->clear();
    for (int dpi : resolutions)
        m_resolution->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    int at = m_resolution->findData(preferred);
    if (at < 0) {
        // The nearest offered resolution at or above the preferred one, else the highest.
        at = m_resolution->count() - 1;
        // The search takes the first match, so the resolutions must come in ascending order. With
        // 150, 200 and 600 offered, a preferred 300 selects 600, and so does 1200, as the last
        // entry.
        for (int i = 0; i < m_resolution->count(); ++i)
            if (m_resolution->itemData(i).toInt() >= preferred) {
                at = i;
                break;
            }
    }
    // An empty list leaves the index at -1, which is raised to 0.
    m_resolution->setCurrentIndex(std::max(0, at));
}

// The close button is left out, so the user can still leave while a search or scan is running.
void CScanDlg::SetBusy(bool busy) {
    m_busy = busy;
    m_scan->setEnabled(!busy);
    m_device->setEnabled(!busy);
    m_mode->setEnabled(!busy);
    m_resolution->setEnabled(!busy);
}

void CScanDlg::SetStatus(const QString& text) {
    m_status->setText(text);
}

QString CScanDlg::Device() const {
    return m_device->currentData().toString();
}
bool CScanDlg::Colour() const {
    // Colour is the answer while the box is still empty.
    return m_mode->count() == 0 || m_mode->currentData().toBool();
}
int CScanDlg::Resolution() const {
    // Zero means that no resolution has been offered yet.
    return m_resolution->count() ? m_resolution->currentData().toInt() : 0;
}
