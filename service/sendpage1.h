#pragma once
// Page 1 of the order wizard: the address of the building in the photograph and the e-mail
// address, with the archive consent. Nothing is checked; the values go with every order of the run.
#include "service/wizardsheet.h"

class QComboBox;

class CInfoPropertyPage1 : public CSendPage {
    Q_OBJECT
public:
    enum : int {
        IDC_TITLE = 1085,
        IDC_FILL_INFO = 1086,
        IDC_STREET_LABEL = 1087,
        IDC_POSTCODE_LABEL = 1088,
        IDC_CITY_LABEL = 1089,
        IDC_COUNTRY_LABEL = 1090,
        IDC_STREET = 1091,
        IDC_COUNTRY = 1094,
        IDC_EMAIL_LABEL = 1095,
        IDC_EMAIL = 1096,
        IDC_POSTCODE = 1119,
        IDC_NOTICE = 1128,
        IDC_CITY = 1229,
        IDC_ARCHIVE = 1230,
    };
    explicit CInfoPropertyPage1(CWizardSheet* sheet);

    void OnInitDialog() override;
    void OnSetActive() override;
    int OnWizardNext() override;

    // The page's values, taken from the controls when the page is left with Next.
    QString email, street, country, city, postalCode;
    int32_t archiveConsent = 1;

    QComboBox* CountryList() const { return m_countryList; }

private:
    void UpdateData(bool fromControls);

    QComboBox* m_countryList = nullptr;
};
