#pragma once
// The product substitutes dialog: per part of a project, which of the maker's
// products the customer is to use. It changes the caller's entries in place.
#include "app/core/colorrecords.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QListWidget;

class CSubstitutesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSubstitutesDlg(QWidget* parent = nullptr);

    // The entries to edit (not owned) and the products offered, before the dialog runs.
    void SetEntries(std::vector<CPlanColorItem>* entries);
    void SetProducts(const QStringList& products);

    QListWidget* Parts() const { return m_parts; }
    QListWidget* Products() const { return m_products; }

    // A part row was chosen: its chosen products become the products' selection.
    void OnPartSelected();
    // The products' selection changed: the selected part's entry takes it.
    void OnProductsChanged();

    // The row text of an entry: part name, a tab, chosen products.
    static QString RowText(const CPlanColorItem& entry);

private:
    void FillParts();

    QListWidget* m_parts = nullptr;
    QListWidget* m_products = nullptr;
    std::vector<CPlanColorItem>* m_entries = nullptr;
};
