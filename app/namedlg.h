#pragma once
// A small dialog that asks for one name (a plan's name, an e-mail address, a part's name).
#include <QDialog>

class QLineEdit;
class QLabel;

class CNameDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNameDlg(QWidget* parent = nullptr);
    // The entry starts with the text of "IDS_IMAGE" and the label empty.
    void SetName(const QString& name);
    QString Name() const;
    void SetLabel(const QString& label);
    QString Label() const;

private:
    QLineEdit* m_edit = nullptr;
    QLabel* m_label = nullptr;
};
