#pragma once
// Dialog templates as tables: each row names a control by its numeric id, its
// class, its rectangle in pixels and the language key of its text. Controls are
// placed absolutely and found again by id with DlgItem.
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <span>

enum class CtlClass {
    PushButton,    // QPushButton
    DefPushButton, // QPushButton, default
    CheckBox,      // QCheckBox
    RadioButton,   // QRadioButton
    GroupBox,      // QGroupBox
    Static,        // QLabel
    Edit,          // QLineEdit
    MultiEdit,     // QPlainTextEdit
    ListBox,       // QListWidget
    ComboBox,      // QComboBox, editable
    DropList,      // QComboBox, not editable
    Slider,        // QSlider, horizontal
    VSlider,       // QSlider, vertical
    Custom,        // made by the caller's factory
};

struct DlgItemTemplate {
    int id;
    CtlClass cls;
    QRect rect;
    const char* textKey; // IDS_ key or literal text; may be null
};

// Makes one control per row as a child of `dialog`. A row of class Custom (or any
// row for which the factory answers a widget) is made by the factory.
using DlgItemFactory = std::function<QWidget*(const DlgItemTemplate&, QWidget* parent)>;
void BuildDialogItems(QWidget* dialog, std::span<const DlgItemTemplate> items,
                      const DlgItemFactory& factory = {});

// Registers a control made elsewhere under an id, so DlgItem finds it.
void SetDlgItemId(QWidget* control, int id);
int GetDlgItemId(const QWidget* control);
// Puts `control` where the template's placeholder `id` stands in `parent`: same rectangle, same
// id, and the placeholder goes. False (and nothing changed) when there is no such placeholder.
bool ReplaceDlgItem(QWidget* control, int id, QWidget* parent);
// The text key the template gave the control (empty when none).
QString GetDlgItemTextKey(const QWidget* control);

// The control with that id among the dialog's descendants, or null.
QWidget* DlgItem(const QWidget* dialog, int id);
template <class T> T* DlgItemAs(const QWidget* dialog, int id) {
    return qobject_cast<T*>(DlgItem(dialog, id));
}

// Text of a button, label, edit, group box, check or radio box.
void SetDlgItemText(QWidget* dialog, int id, const QString& text);
QString GetDlgItemText(const QWidget* dialog, int id);
void SetControlText(QWidget* control, const QString& text);
QString ControlText(const QWidget* control);
