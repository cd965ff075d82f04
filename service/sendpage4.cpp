/*
 * Shows a status text, a send button and an animation, and passes a click on the button to the
 * sheet, which does the sending. The controls are made once in OnInitDialog; after that the show
 * and hide events start and stop the animation.
 */
#include "service/sendpage4.h"

#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "ui/animatedpicture.h"
#include "ui/imagebutton.h"

#include <QLabel>

namespace {
using P = CSendPropertyPage4;
const DlgItemTemplate kPage4[] = {
    {P::IDC_STATUS, CtlClass::Static, QRect(10, 10, 760, 60), "IDS_IMAGE_SENDING"},
    {P::IDC_SEND, CtlClass::Custom, QRect(10, 90, 300, 40), nullptr},
    {P::IDC_ANIMATION, CtlClass::Custom, QRect(10, 160, 300, 200), nullptr},
};
} // namespace

CSendPropertyPage4::CSendPropertyPage4(CWizardSheet* sheet) : CSendPage(sheet, 4) {}

void CSendPropertyPage4::OnInitDialog() {
    // The two custom controls are stored in members as they are made, because the set-up below
    // uses both without a null test; null leaves the status label to BuildDialogItems.
    BuildDialogItems(this, kPage4, [this](const DlgItemTemplate& row, QWidget* parent) -> QWidget* {
        if (row.id == IDC_SEND) return m_send = new CImageButton(parent);
        if (row.id == IDC_ANIMATION) return m_animation = new CAnimatedPicture(parent);
        return nullptr;
    });
    if (auto* status = DlgItemAs<QLabel>(this, IDC_STATUS)) {
        status->setWordWrap(true);
        status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    SetDlgItemText(this, IDC_STATUS, LookupString("IDS_IMAGE_SENDING"));
    CWizardSheet::SetUpImageButton(m_send, 264, LookupString("IDS_SEND_IMAGE"),
                                   LookupString("IDS_SEND_TO_SERVICEL"), 0);
    connect(m_send, &QAbstractButton::clicked, this, &CSendPropertyPage4::OnSendImage);
    m_animation->LoadFromResource(255, "GIF");
    m_animation->StartDisplay();
}

void CSendPropertyPage4::OnSendImage() {
    Sheet()->SendOrder();
}

void CSendPropertyPage4::showEvent(QShowEvent* event) {
    CSendPage::showEvent(event);
    // A show event may come before the animation exists, or after OnInitDialog has already started
    // it; neither case starts anything here.
    if (m_animation && !m_animation->IsRunning()) m_animation->StartDisplay();
}

void CSendPropertyPage4::hideEvent(QHideEvent* event) {
    CSendPage::hideEvent(event);
    if (m_animation) m_animation->Stop();
}
