/*
 * Turns a table of control rows into live widgets on a dialog, then finds, swaps and reads them by
 * number. SetDlgItemId writes the id twice, as a property that gives the number back and as an
 * object name (dlg_7 for 7) that DlgItem searches for, so the two must change together. Text goes
 * through one setter and one getter that pick the call by the widget's actual class; the by-id
 * forms pass on a null when nothing is found, and both accept it.
 */
#include "platform/widgets/dlgtemplate.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {
const char* kIdProperty = "dlgItemId";
const char* kKeyProperty = "dlgTextKey";

// Answers null for Custom, so such a row is skipped when the factory made nothing for it. List,
// combo and slider rows don't show their text.
QWidget* MakeStandard(const DlgItemTemplate& t, QWidget* parent) {
    const QString text = t.textKey ? QString::fromUtf8(t.textKey) : QString();
    switch (t.cls) {
    case CtlClass::PushButton:
        return new QPushButton(text, parent);
    case CtlClass::DefPushButton: {
        auto* b = new QPushButton(text, parent);
        b->setDefault(true);
        return b;
    }
    case CtlClass::CheckBox:
        return new QCheckBox(text, parent);
    case CtlClass::RadioButton:
        return new QRadioButton(text, parent);
    case CtlClass::GroupBox:
        return new QGroupBox(text, parent);
    case CtlClass::Static:
        return new QLabel(text, parent);
    case CtlClass::Edit:
        return new QLineEdit(text, parent);
    case CtlClass::MultiEdit:
        return new QPlainTextEdit(text, parent);
    case CtlClass::ListBox:
        return new QListWidget(parent);
    case CtlClass::ComboBox: {
        auto* c = new QComboBox(parent);
        c->setEditable(true);
        return c;
    }
    case CtlClass::DropList:
        return new QComboBox(parent);
    case CtlClass::Slider:
        return new QSlider(Qt::Horizontal, parent);
    case CtlClass::VSlider:
        return new QSlider(Qt::Vertical, parent);
    case CtlClass::Custom:
        return nullptr;
    }
    return nullptr;
}
} // namespace

void BuildDialogItems(QWidget* dialog, std::span<const DlgItemTemplate> items,
                      const DlgItemFactory& factory) {
    for (const auto& t : items) {
        // The factory is asked for each row, not just Custom ones, so it can override a standard
        // class; a null answer falls back to MakeStandard.
        QWidget* w = factory ? factory(t, dialog) : nullptr;
        if (!w) w = MakeStandard(t, dialog);
        if (!w) continue;
        SetDlgItemId(w, t.id);
        if (t.textKey) w->setProperty(kKeyProperty, QString::fromUtf8(t.textKey));
        w->setGeometry(t.rect);
        // A child added to a dialog that is already visible stays hidden until it is shown.
        w->show();
    }
}

void SetDlgItemId(QWidget* control, int id) {
    control->setProperty(kIdProperty, id);
    control->setObjectName(QStringLiteral("dlg_%1").arg(id));
}

bool ReplaceDlgItem(QWidget* control, int id, QWidget* parent) {
    QWidget* placeholder = DlgItem(parent, id);
    // The control may already carry this id in the parent; going on would delete it.
    if (!placeholder || placeholder == control) return false;
    const QRect r = placeholder->geometry();
    placeholder->hide();
    // Detached at once, because deleteLater waits for the event loop and until then DlgItem could
    // still find the old widget under the same name.
    placeholder->setParent(nullptr);
    placeholder->deleteLater();
    control->setParent(parent);
    control->setGeometry(r);
    SetDlgItemId(control, id);
    return true;
}

// 0 stands both for a null control and for one without an id.
int GetDlgItemId(const QWidget* control) {
    if (!control) return 0;
    QVariant v = control->property(kIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

QString GetDlgItemTextKey(const QWidget* control) {
    return control ? control->property(kKeyProperty).toString() : QString();
}

QWidget* DlgItem(const QWidget* dialog, int id) {
    if (!dialog) return nullptr;
    return dialog->findChild<QWidget*>(QStringLiteral("dlg_%1").arg(id));
}

void SetControlText(QWidget* w, const QString& text) {
    if (!w) return;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Blocked so that text set by the program doesn't reach the edit's listeners as a change.
        QSignalBlocker block(e);
        e->setText(text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        QSignalBlocker block(m);
        m->setPlainText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QSignalBlocker block(c);
        // A list that isn't editable keeps its selection and the text is dropped.
        if (c->isEditable()) c->setEditText(text);
    } else
        w->setWindowTitle(text);
}

QString ControlText(const QWidget* w) {
    if (!w) return QString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return w->windowTitle();
}

void SetDlgItemText(QWidget* dialog, int id, const QString& text) {
    SetControlText(DlgItem(dialog, id), text);
}
QString GetDlgItemText(const QWidget* dialog, int id) {
    return ControlText(DlgItem(dialog, id));
}
