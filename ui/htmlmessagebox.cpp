/*
 * Builds and runs a modal message box around a text in markup. CHtmlMessageBox and HtmlMessageBox
 * only gather parameters; ShowHtmlMessageBox settles owner and caption, beeps, and runs a
 * CHtmlMessageBoxDialog on the stack, whose exec() result is the answer. The dialog's constructor
 * wraps the text with an icon if one is asked for, and CreateControls then lets the renderer
 * measure that markup, because window size and button positions follow from it. Painting and mouse
 * input go to the same renderer, which reports link activity back through OnAppMessage.
 */
#include "ui/htmlmessagebox.h"

#include "platform/fonts.h"
#include "platform/report.h"
#include "platform/stringtable.h"
#include "platform/syscolors.h"
#include "platform/widgets/messagebeep.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

struct ButtonDef {
    int id;
    const char* key;
};

// The order here is the display order, and the default button bits in the flags count positions in
// it. Each key is looked up in the string table when the button is created. A type value not
// listed gives a single OK button.
std::vector<ButtonDef> ButtonSet(unsigned flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "IDS_OK"}, {IDCANCEL, "IDS_CANCEL"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "IDS_ABORT"}, {IDRETRY, "IDS_RETRY"}, {IDIGNORE, "IDS_IGNORE"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "IDS_YES"}, {IDNO, "IDS_NO"}, {IDCANCEL, "IDS_CANCEL"}};
    case MB_YESNO:
        return {{IDYES, "IDS_YES"}, {IDNO, "IDS_NO"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "IDS_RETRY"}, {IDCANCEL, "IDS_CANCEL"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, "IDS_CANCEL"}, {IDTRYAGAIN, "IDS_TRYAGAIN"}, {IDCONTINUE, "IDS_CONTINUE"}};
    default:
        return {{IDOK, "IDS_OK"}};
    }
}

// Gives the style's icon as an ARGB image no larger than kIconSize on either side, or a null image
// when there is no style.
QImage StandardIcon(QStyle::StandardPixmap which) {
    QStyle* style = QApplication::style();
    if (!style) return QImage();
    const QPixmap pm =
        style->standardIcon(which).pixmap(CHtmlMessageBoxDialog::kIconSize, CHtmlMessageBoxDialog::kIconSize);
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    // A style may deliver another size than the one asked for. Scaling keeps the proportions, so
    // 16x8 becomes 32x16 and not a square.
    if (img.size() != QSize(CHtmlMessageBoxDialog::kIconSize, CHtmlMessageBoxDialog::kIconSize))
        img = img.scaled(CHtmlMessageBoxDialog::kIconSize, CHtmlMessageBoxDialog::kIconSize,
                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

} // namespace

// ---- the object the program holds -------------------------------------------

CHtmlMessageBox::CHtmlMessageBox() {
    // With effect -1 the box is painted in the plain button face; the colours are filled in as
    // well so that all three hold a defined value.
    const ColorRef face = GetSysColor(COLOR_BTNFACE);
    m_params.background = HtmlMessageBoxArea{-1, face, face, face};
}

CHtmlMessageBox::~CHtmlMessageBox() = default;

// The arguments come as colour, end, middle, while the struct holds colour, middle, end; keep the
// swap in the initialiser. Any area other than 1 is ignored and leaves the earlier background in
// place.
void CHtmlMessageBox::SetBackground(int area, int effect, ColorRef colour, ColorRef end, ColorRef middle) {
    if (area != 1) return;
    m_params.background = HtmlMessageBoxArea{effect, colour, middle, end};
}

// A given `params` replaces the stored ones entirely, so a background set with SetBackground then
// has no effect. The null owner makes ShowHtmlMessageBox pick one.
int CHtmlMessageBox::Show(const QString& text, const QString* caption, unsigned flags,
                          const HtmlMessageBoxParams* params) {
    return HtmlMessageBox(nullptr, text, caption, flags, params ? params : &m_params);
}

int HtmlMessageBox(QWidget* owner, const QString& text, const QString* caption, unsigned flags,
                   const HtmlMessageBoxParams* params) {
    // Owner, text, caption and flags of `params` are overwritten by the arguments, so it mainly
    // supplies the background. The copy keeps only pointers to the caller's strings, which is
    // enough because the call returns after the box has closed.
    HtmlMessageBoxParams copy = params ? *params : HtmlMessageBoxParams();
    copy.owner = owner;
    copy.text = &text;
    copy.caption = caption;
    copy.flags = flags;
    return ShowHtmlMessageBox(copy);
}

int ShowHtmlMessageBox(const HtmlMessageBoxParams& params) {
    HtmlMessageBoxParams p = params;
    // An open modal dialog comes before the active window, so that a box raised from within a
    // dialog is owned by that dialog.
    if (!p.owner) {
        p.owner = QApplication::activeModalWidget();
        if (!p.owner) p.owner = QApplication::activeWindow();
    }
    // This local string must outlive the dialog, since p.caption points to it. It is declared
    // before the dialog and so is destroyed after it. An empty caption is treated like a null one
    // and takes at most 260 characters of the owner's window title.
    QString caption = p.caption ? *p.caption : QString();
    if (caption.isEmpty() && p.owner) caption = p.owner->window()->windowTitle().left(260);
    p.caption = &caption;
    MessageBeep(p.flags & MB_ICONMASK);
    CHtmlMessageBoxDialog dialog(p, p.owner);
    return dialog.exec();
}

// ---- the running box -----------------------------------------------------

quintptr CHtmlMessageBoxDialog::IconHandle(unsigned iconFlags) {
    // Registered once: markup can draw these and no other handles.
    static const quintptr stop =
        CHtmlTextRenderer::RegisterImageHandle(StandardIcon(QStyle::SP_MessageBoxCritical));
    static const quintptr question =
        CHtmlTextRenderer::RegisterImageHandle(StandardIcon(QStyle::SP_MessageBoxQuestion));
    static const quintptr warning =
        CHtmlTextRenderer::RegisterImageHandle(StandardIcon(QStyle::SP_MessageBoxWarning));
    static const quintptr info =
        CHtmlTextRenderer::RegisterImageHandle(StandardIcon(QStyle::SP_MessageBoxInformation));
    // The mask drops the button and default bits, so the full message flags can be passed. The
    // result 0 means no icon, and the constructor then leaves the text unwrapped. The four images
    // are made on the first call, whichever icon it asks for, and do not follow a later change of
    // style.
    switch (iconFlags & MB_ICONMASK) {
    case MB_ICONHAND:
        return stop;
    case MB_ICONQUESTION:
        return question;
    case MB_ICONEXCLAMATION:
        return warning;
    case MB_ICONINFORMATION:
        return info;
    default:
        return 0;
    }
}

CHtmlMessageBoxDialog::CHtmlMessageBoxDialog(const HtmlMessageBoxParams& params, QWidget* owner)
    : QDialog(owner), m_params(params) {
    m_caption = params.caption ? *params.caption : QString();
    // The font has to be set before CreateControls, which measures the button labels with it.
    m_font = MakeFont(QStringLiteral("Tahoma"), -11);
    setFont(m_font);
    // Without tracking, move events would arrive only while a button is held, and the cursor could
    // not change over a link.
    setMouseTracking(true);
    // Qt does not erase the window before painting, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);

    const std::vector<ButtonDef> set = ButtonSet(params.flags);
    // Escape and the close box work if there is a Cancel button, and also for a box with OK alone.
    // A Yes/No box, for example, can only be answered with its buttons.
    m_cancelAllowed =
        std::any_of(set.begin(), set.end(), [](const ButtonDef& b) { return b.id == IDCANCEL; }) ||
        (params.flags & MB_TYPEMASK) == MB_OK;
    m_renderer.SetNotify(this, WM_HTMLBOX_LINK, 0);

    const QString text = params.text ? *params.text : QString();
    m_markup = text;
    // The icon and the text become two cells of one table row. The text is inserted by the last
    // arg() call, so a "%1" inside it stays as written instead of being taken for a placeholder.
    if (const quintptr icon = IconHandle(params.flags))
        m_markup =
            QStringLiteral(
                "<table cellpadding=%1><tr><td width=%2><icon handle=0x%3></td><td>%4</td></tr></table>")
                .arg(kIconPadding)
                .arg(kIconSize)
                .arg(icon, 0, 16)
                .arg(text);
    CreateControls();
    setWindowTitle(m_caption);

    Qt::WindowFlags wf =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (m_cancelAllowed) wf |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(wf);
    setModal(true);

    // Centred on the owner, or on the screen without one.
    QRect ref;
    if (owner)
        ref = owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        ref = screen->geometry();
    // The size is final here because CreateControls has fixed it. An owner at left 100 and 800
    // wide puts a 300 wide box at 100 + 250 = 350.
    move(ref.left() + (ref.width() - width()) / 2, ref.top() + (ref.height() - height()) / 2);

    // CreateControls has already brought the index into range, so it can be used directly.
    if (!m_buttons.empty()) m_buttons[size_t(m_defaultIndex)]->setFocus(Qt::OtherFocusReason);
}

CHtmlMessageBoxDialog::~CHtmlMessageBoxDialog() = default;

// Measures first and places afterwards: the markup gives the band height, the widest label gives
// one common button size, and both together give the window size from which the row is centred.
void CHtmlMessageBoxDialog::CreateControls() {
    for (QPushButton* b : m_buttons)
        delete b;
    m_buttons.clear();
    m_ids.clear();

    int textWidth = 0;
    m_bandHeight = 0;
    // An empty text gets no band at all, not even its margins, and the buttons then start at the
    // top edge.
    if (!m_markup.isEmpty()) {
        const QSize size = m_renderer.Layout(m_markup);
        textWidth = size.width() + 2 * kTextMargin;
        m_bandHeight = size.height() + 2 * kTextMargin;
    }

    const std::vector<ButtonDef> set = ButtonSet(m_params.flags);
    // Bits 8 to 11 hold the zero-based default button, so 0x100 selects the second one. An index
    // beyond the set falls back to the first button.
    m_defaultIndex = int((m_params.flags >> 8) & 0xF);
    if (m_defaultIndex >= int(set.size())) m_defaultIndex = 0;

    const QFontMetrics fm(m_font);
    m_buttonWidth = m_buttonHeight = 0;
    for (size_t i = 0; i < set.size(); ++i) {
        const QString label = LookupString(set[i].key);
        // The button size grows with the font: a label 45 pixels wide asks for 80, and a font
        // height of 13 gives 23. The minimum of 80 by 23 is applied after the loop.
        m_buttonWidth = std::max(m_buttonWidth, MulDiv(fm.horizontalAdvance(label), 80, 45));
        m_buttonHeight = std::max(m_buttonHeight, MulDiv(fm.height(), 23, 13));
        auto* button = new QPushButton(label, this);
        button->setFont(m_font);
        button->setAutoDefault(true);
        button->setDefault(int(i) == m_defaultIndex);
        const int id = set[i].id;
        // The id is captured by value, since the loop variable is gone by the time of the click.
        // done() ends exec() with it.
        connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
        m_buttons.push_back(button);
        m_ids.push_back(id);
    }
    m_buttonWidth = std::max(m_buttonWidth, 80);
    m_buttonHeight = std::max(m_buttonHeight, 23);

    const int n = int(m_buttons.size());
    // The window fits the wider of text and button row, with a gap on both outer sides. Two
    // buttons of 80 need 11 + 2 * 91 = 193; their row is 171 wide and so starts at x = 11.
    const int clientWidth = std::max(textWidth, kButtonGap + n * (m_buttonWidth + kButtonGap));
    const int clientHeight = m_bandHeight + m_buttonHeight + kBottomMargin;
    setFixedSize(clientWidth, clientHeight);

    const int rowWidth = n * (m_buttonWidth + kButtonGap) - kButtonGap;
    int x = (clientWidth - rowWidth) / 2;
    const int top = clientHeight - kBottomMargin - m_buttonHeight;
    for (QPushButton* b : m_buttons) {
        b->setGeometry(x, top, m_buttonWidth, m_buttonHeight);
        x += m_buttonWidth + kButtonGap;
    }
}

// m_ids and m_buttons are filled together and share their indexes. Returns null for an id that is
// not in this box.
QPushButton* CHtmlMessageBoxDialog::Button(int id) const {
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) return m_buttons[i];
    return nullptr;
}

void CHtmlMessageBoxDialog::reject() {
    // Escape and the close box answer Cancel only where cancelling means something.
    if (m_cancelAllowed) done(IDCANCEL);
}

// Redraws just the text band, and at once, when the renderer reports a link; the buttons below are
// not touched. Returns 1 for a handled message and 0 for others.
intptr_t CHtmlMessageBoxDialog::OnAppMessage(int msg, intptr_t, intptr_t) {
    if (msg != WM_HTMLBOX_LINK) return 0;
    repaint(0, 0, width(), m_bandHeight);
    return 1;
}

void CHtmlMessageBoxDialog::paintEvent(QPaintEvent*) {
    // The background is filled again only when the size differs from the cached image, so an
    // effect is not computed on each repaint.
    if (m_background.size() != size()) {
        m_background = QImage(size(), QImage::Format_RGB32);
        const HtmlMessageBoxArea& bg = m_params.background;
        if (bg.effect < 0) {
            m_background.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
        } else {
            m_background.fill(ToQColor(bg.colour == kNoColor ? GetSysColor(COLOR_BTNFACE) : bg.colour));
            QPainter p(&m_background);
            m_renderer.GetDrawEffects().FillEffect(p, bg.effect, rect(), bg.colour, bg.middle, bg.end, 0, 0);
        }
    }
    // The markup is drawn on a copy, which keeps the cached background free of text from earlier
    // paints.
    QImage frame = m_background.copy();
    if (m_bandHeight > 0) {
        QPainter p(&frame);
        // The rectangle takes off the same margins that CreateControls added to the measured size,
        // so both places must change together.
        m_renderer.Paint(
            p, QRect(kTextMargin, kTextMargin, width() - 2 * kTextMargin, m_bandHeight - 2 * kTextMargin));
    }
    QPainter painter(this);
    painter.drawImage(0, 0, frame);
}

void CHtmlMessageBoxDialog::mouseMoveEvent(QMouseEvent* event) {
    if (m_renderer.OnSetCursor(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QDialog::mouseMoveEvent(event);
}

void CHtmlMessageBoxDialog::mousePressEvent(QMouseEvent* event) {
    // Only the left button reaches the renderer, with the same window coordinates that Paint used.
    if (event->button() == Qt::LeftButton) m_renderer.OnClick(event->position().toPoint());
    QDialog::mousePressEvent(event);
}
