#pragma once
// The program's modal message box: an icon, a text in the program's markup, a
// centred row of buttons with texts from the language table, and a background
// filled with one of the drawing effects. Answers with the pressed button's id
// (IDOK, IDCANCEL, IDYES, IDNO, ...).
#include "platform/colors.h"
#include "platform/messages.h"
#include "ui/htmltextrenderer.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QString>
#include <vector>

class QPushButton;

struct HtmlMessageBoxArea {
    int effect = -1; // -1: the plain button-face colour
    ColorRef colour = 0;
    ColorRef middle = 0;
    ColorRef end = 0;
};

struct HtmlMessageBoxParams {
    QWidget* owner = nullptr;
    const QString* caption = nullptr;
    const QString* text = nullptr;
    int buttonAlign = 2; // centred
    unsigned flags = 0x30;
    HtmlMessageBoxArea background;
};

class CHtmlMessageBox {
public:
    CHtmlMessageBox();
    virtual ~CHtmlMessageBox();

    // Area 1 is the whole box.
    void SetBackground(int area, int effect, ColorRef colour, ColorRef end, ColorRef middle);
    // Runs the box; `caption` null takes the active window's title.
    int Show(const QString& text, const QString* caption, unsigned flags,
             const HtmlMessageBoxParams* params = nullptr);

private:
    HtmlMessageBoxParams m_params;
};

int HtmlMessageBox(QWidget* owner, const QString& text, const QString* caption, unsigned flags,
                   const HtmlMessageBoxParams* params);
int ShowHtmlMessageBox(const HtmlMessageBoxParams& params);

// The running box, made for one call.
class CHtmlMessageBoxDialog : public QDialog, public AppMessageTarget {
    Q_OBJECT
public:
    static constexpr int kTextMargin = 14;
    static constexpr int kButtonGap = 11;
    static constexpr int kBottomMargin = 11;
    static constexpr int kIconPadding = 5;
    static constexpr int kIconSize = 32;

    // Lays the box out at once; `params` has its owner and caption already chosen.
    CHtmlMessageBoxDialog(const HtmlMessageBoxParams& params, QWidget* owner);
    ~CHtmlMessageBoxDialog() override;

    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override;

    // Button ids in display order and their windows.
    const std::vector<int>& ButtonIds() const { return m_ids; }
    QPushButton* Button(int id) const;
    int ButtonWidth() const { return m_buttonWidth; }
    int ButtonHeight() const { return m_buttonHeight; }
    int MessageBandHeight() const { return m_bandHeight; }
    bool CancelAllowed() const { return m_cancelAllowed; }
    const QString& MessageMarkup() const { return m_markup; }
    CHtmlTextRenderer& Renderer() { return m_renderer; }
    int DefaultIndex() const { return m_defaultIndex; }

    // The image behind the markup for one of the icon flags (null for none).
    static quintptr IconHandle(unsigned iconFlags);

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CreateControls();

    HtmlMessageBoxParams m_params;
    QString m_caption;
    QString m_markup;
    std::vector<int> m_ids;
    std::vector<QPushButton*> m_buttons;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    int m_defaultIndex = 0;
    bool m_cancelAllowed = true;
    int m_bandHeight = 0;
    QFont m_font;
    QImage m_background;
    CHtmlTextRenderer m_renderer;
};
