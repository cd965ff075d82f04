#pragma once
// Asks for a colour code to search in the colour cards of the selected part.
#include <QDialog>

class CColorSearchDlg : public QDialog {
    Q_OBJECT
public:
    explicit CColorSearchDlg(QWidget* parent = nullptr);
    // The code as typed.
    QString Code() const { return m_code; }
    void SetCode(const QString& code);
    void accept() override;

private:
    QString m_code;
};
