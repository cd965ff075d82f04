/*
 * Builds the first wizard page from a table of controls, fills in its texts and country list, and
 * keeps the address, e-mail and archive consent in public members. OnInitDialog runs first: it
 * makes the controls, caps the edit lengths, preselects a country and writes the members out with
 * UpdateData(false). From then on the controls hold the user's input, and the members lag behind
 * until OnWizardNext calls UpdateData(true).
 */
#include "service/sendpage1.h"

#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/protocol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
using P = CInfoPropertyPage1;
// Label and field of a row share the same top, so one row number places both: row 3 gives 112 + 3
// * 34 = 214. The notice below the rows starts at 112 + 6 * 34 + 12 = 328.
constexpr int kRow0 = 112, kStep = 34;
QRect LabelRect(int row) {
    return QRect(20, kRow0 + row * kStep, 220, 24);
}
QRect FieldRect(int row) {
    return QRect(250, kRow0 + row * kStep, 340, 24);
}

const DlgItemTemplate kPage1[] = {
    {P::IDC_TITLE, CtlClass::Static, QRect(20, 18, 740, 24), "IDS_INFOPAGE1"},
    {P::IDC_FILL_INFO, CtlClass::Static, QRect(20, 48, 740, 52), "IDS_FILL_INFO"},
    {P::IDC_STREET_LABEL, CtlClass::Static, LabelRect(0), "IDS_STREET_ADDR"},
    {P::IDC_STREET, CtlClass::Edit, FieldRect(0), nullptr},
    {P::IDC_POSTCODE_LABEL, CtlClass::Static, LabelRect(1), "IDS_POST_NUMBER"},
    {P::IDC_POSTCODE, CtlClass::Edit, FieldRect(1), nullptr},
    {P::IDC_CITY_LABEL, CtlClass::Static, LabelRect(2), "IDS_POST_OFFICE"},
    {P::IDC_CITY, CtlClass::Edit, FieldRect(2), nullptr},
    {P::IDC_COUNTRY_LABEL, CtlClass::Static, LabelRect(3), "IDS_COUNTRY"},
    {P::IDC_COUNTRY, CtlClass::DropList, FieldRect(3), nullptr},
    {P::IDC_EMAIL_LABEL, CtlClass::Static, LabelRect(4), "IDS_EMAIL"},
    {P::IDC_EMAIL, CtlClass::Edit, FieldRect(4), nullptr},
    {P::IDC_ARCHIVE, CtlClass::CheckBox, FieldRect(5), "IDS_ARCHIVE"},
    {P::IDC_NOTICE, CtlClass::Static, QRect(20, kRow0 + 6 * kStep + 12, 740, 52), "IDS_INFOPAGE2"},
};
// The controls whose texts come from the language table.
constexpr int kTextControls[] = {P::IDC_TITLE,         P::IDC_FILL_INFO,      P::IDC_NOTICE,
                                 P::IDC_STREET_LABEL,  P::IDC_POSTCODE_LABEL, P::IDC_CITY_LABEL,
                                 P::IDC_COUNTRY_LABEL, P::IDC_EMAIL_LABEL,    P::IDC_ARCHIVE};
} // namespace

CInfoPropertyPage1::CInfoPropertyPage1(CWizardSheet* sheet) : CSendPage(sheet, 1) {}

void CInfoPropertyPage1::OnInitDialog() {
    BuildDialogItems(this, kPage1);
    for (int id : {IDC_FILL_INFO, IDC_NOTICE})
        if (auto* l = DlgItemAs<QLabel>(this, id)) {
            l->setWordWrap(true);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
    // The text key comes from the control's row in kPage1, so a new control with a text needs both
    // a row there and an entry in kTextControls.
    for (int id : kTextControls)
        if (QWidget* w = DlgItem(this, id)) SetControlText(w, LookupString(GetDlgItemTextKey(w)));

    // No longer than the wire carries.
    for (int id : {IDC_STREET, IDC_POSTCODE, IDC_CITY, IDC_EMAIL})
        if (auto* edit = DlgItemAs<QLineEdit>(this, id)) edit->setMaxLength(service::kMaxSentWideUnits);

    // The countries are the same names in every language, in sorted order.
    m_countryList = DlgItemAs<QComboBox>(this, IDC_COUNTRY);
    {
        // Filling an empty combo box selects its first item, which would send change signals
        // before the real choice is made.
        const QSignalBlocker block(m_countryList);
        for (const char* name : OrderCountries())
            m_countryList->addItem(QString::fromLatin1(name));
        m_countryList->setCurrentIndex(CountryIndexForDiallingCode(UserDiallingCode()));
    }
    // UpdateData(false) does not touch the country, so the member takes the preselected name here
    // and matches the list before Next is pressed.
    country = m_countryList->currentText();
    UpdateData(false);
}

void CInfoPropertyPage1::OnSetActive() {
    Sheet()->ShowButton(CWizardSheet::kBack, false);
}

int CInfoPropertyPage1::OnWizardNext() {
    UpdateData(true);
    return 0;
}

void CInfoPropertyPage1::UpdateData(bool fromControls) {
    auto* archive = DlgItemAs<QCheckBox>(this, IDC_ARCHIVE);
    if (fromControls) {
        email = GetDlgItemText(this, IDC_EMAIL);
        street = GetDlgItemText(this, IDC_STREET);
        city = GetDlgItemText(this, IDC_CITY);
        postalCode = GetDlgItemText(this, IDC_POSTCODE);
        country = m_countryList ? m_countryList->currentText() : QString();
        // A missing check box counts as no consent, not as the member's default of 1.
        archiveConsent = archive && archive->isChecked() ? 1 : 0;
        return;
    }
    SetDlgItemText(this, IDC_EMAIL, email);
    SetDlgItemText(this, IDC_STREET, street);
    SetDlgItemText(this, IDC_CITY, city);
    SetDlgItemText(this, IDC_POSTCODE, postalCode);
    if (archive) {
        const QSignalBlocker block(archive);
        archive->setChecked(archiveConsent != 0);
    }
}
