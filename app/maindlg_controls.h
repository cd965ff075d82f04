#pragma once
// The main window's controls: which class each control of template 102 is,
// their set-up, the rows of its owner-drawn lists, the accelerators and which
// commands the program can carry out.
#include "app/core/colordatabase.h"
#include "platform/widgets/dlgtemplate.h"

#include <QKeyCombination>
#include <memory>
#include <vector>

class CMainDlg;
class CResizeCtrl;
class QListWidget;

// The logo link before the colour database names one: the maker's feedback survey.
inline constexpr const char* kBuiltInLogoLink = "https://www.kestora.example/survey";
// The maker's web address shown in the About box.
inline constexpr const char* kMakerWebAddress = "https://www.norvane.example";

// Factory for BuildDialogItems: the main window's own control classes by id.
QWidget* MakeMainControl(const DlgItemTemplate& row, QWidget* parent);
// The help browser over its placeholder; null when the program is built without a browser.
QWidget* CreateHelpView(CMainDlg* dlg, QWidget* client, int placeholderId);
// Shows a page in the help browser.
void NavigateHelpView(QWidget* helpView, const QString& url);
// Colours, fonts and picture strips of the lists, panels and labels.
void SetUpControls(CMainDlg* dlg);
void SetUpMainButton(CMainDlg* dlg, int id, int normal, int pressed, int disabled);

// The command of an accelerator key, or 0.
int AcceleratorCommand(QKeyCombination key);
// False for a command whose window is not part of this build; its menu item and button
// stay grey. Every command has its window now.
bool CommandAvailable(int command);

struct ResizeAnchor {
    int id, left, top, width, height;
};
std::unique_ptr<CResizeCtrl> MakeResizeCtrl(QWidget* window, const std::vector<ResizeAnchor>& anchors);

// Rows of the owner-drawn lists.
void ClearListRows(QWidget* list);
void AddListRow(QWidget* list, const CColorListRow& row);
void SetListRows(QWidget* list, const std::vector<CColorListRow>& rows);
// Replaces row `index` by `row` (same position).
void ReplaceListRow(QWidget* list, int index, const CColorListRow& row);
CColorListRow ListRow(const QWidget* list, int index);
int ListCount(const QWidget* list);
int ListSelection(const QWidget* list);
// Selects a row (-1 clears) without running the list's handler.
void SetListSelection(QWidget* list, int index);

// "mailto:<address>?&CC=%20&BCC=%20&Subject=<subject>&Body=<body>", each text percent-encoded.
QString MailtoAddress(const QString& address, const QString& subject, const QString& body);

// The text rectangle of column 0 (part), 1 (colour) or 2 (card) in a part row drawn into `row`.
QRect PartColumnRect(const QRect& row, int column);

struct CPlanColorItem;
// A part row's text: the name alone (unpainted, or painted with a pattern), else
// "name<TAB>colour<TAB>card".
QString PartRowText(const CPlanColorItem& rec);
// The look of a part row for the record's state.
CColorListRow PartRowLook(const CPlanColorItem& rec);
// Grey level of a colour as the eye weighs its channels (0..255).
int ColorLuma(ColorRef color);
// Dark enough that dark text on it cannot be read: such a row's text is light.
bool IsDarkColor(ColorRef color);
// A colour code made comparable: upper case, every "KSR" removed, blanks removed at
// the start (and at the end too when `trimEnd`).
QString NormalizeColorCode(const QString& text, bool trimEnd);
// True when a row's normalised text is the code, or starts with the code and a blank.
bool ColorCodeMatches(const QString& rowCode, const QString& code);
