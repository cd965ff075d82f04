// The small statics and buttons that give the dialogs their flat grey look.
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "ui/colorlabel.h"
#include "ui/colorswatch.h"
#include "ui/controlstyles.h"
#include "ui/imageradiobutton.h"
#include "ui/notifystatic.h"
#include "ui/panelstatic.h"
#include "ui/resourcebitmap.h"
#include "ui/tabcontainer.h"

#include <QColorDialog>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QTabBar>

// ---- CColorLabel ----

QFont CColorLabel::ControlFont() {
    return MakeFont(QStringLiteral("Arial"), 14, FW_NORMAL);
}

CColorLabel::CColorLabel(QWidget* parent) : QLabel(parent) {
    setFont(ControlFont());
    setWordWrap(true);
}

void CColorLabel::SetWindowText(const QString& text) {
    setText(text);
    update();
}

// QLabel's own painting is not called, so only plain text on a flat ground appears, and what else
// a QLabel can show, such as a pixmap, is not drawn.
void CColorLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_bkColor));
    p.setFont(font());
    p.setPen(ToQColor(m_textColor));
    // No mnemonic prefix: labels show names from data ("Smith & Sons"), whose "&" would vanish.
    int dt = DT_WORDBREAK | DT_NOPREFIX;
    // Only the horizontal part of the alignment is passed on; without a right or centre bit no
    // flag is added, which means left.
    const Qt::Alignment a = alignment();
    if (a & Qt::AlignRight)
        dt |= DT_RIGHT;
    else if (a & Qt::AlignHCenter)
        dt |= DT_CENTER;
    DrawTextFlags(p, rect(), text(), dt);
}

// ---- CPanelStatic ----

CPanelStatic::CPanelStatic(QWidget* parent) : QLabel(parent) {}

void CPanelStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, ToQColor(kFrameColor));
    // The frame is what remains of the first fill: a 10 by 6 panel gets an 8 by 4 inside. At 2
    // pixels or less either way there is no inside, and the panel is all frame colour.
    if (r.width() > 2 && r.height() > 2) p.fillRect(r.adjusted(1, 1, -1, -1), ToQColor(m_color));
}

// ---- CNotifyStatic ----

CNotifyStatic::CNotifyStatic(QWidget* parent) : QLabel(parent) {}

void CNotifyStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_leftPressed = true;
    QLabel::mousePressEvent(event);
}

void CNotifyStatic::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs both press and release of the left button here, the release inside the label.
    // It is worked out before the flag is cleared, and the signal goes out last, after the base
    // class has had the event.
    const bool click =
        event->button() == Qt::LeftButton && m_leftPressed && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) m_leftPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}

// Qt sends press, release, double-click, release. The first release emits clicked(), and the
// second must not, so a double-click yields one clicked() and one doubleClicked().
void CNotifyStatic::mouseDoubleClickEvent(QMouseEvent* event) {
    if (QWidget* parent = parentWidget()) SendAppMessage(FindMessageTarget(parent), WM_STATIC_DBLCLK, 0, 0);
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
    // The release that follows belongs to the double-click (the base class took this
    // event for a press).
    m_leftPressed = false;
}

// ---- CColorSwatch ----

CColorSwatch::CColorSwatch(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

// One table shared by all swatches of the process, black at first; a colour stored through one
// swatch is offered by the others.
std::array<ColorRef, 16>& CColorSwatch::CustomColors() {
    static std::array<ColorRef, 16> colors{};
    return colors;
}

void CColorSwatch::SetColor(ColorRef colour) {
    m_color = colour;
    update();
}

void CColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_color & 0xFFFFFF));
}

void CColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Qt's dialog keeps its custom colours process-wide; ours are handed over and read back.
        auto& custom = CustomColors();
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, ToQColor(custom[size_t(i)]));
        const QColor chosen = AskColor(QColor(0, 0, 0), this);
        // Read back before the answer is looked at, so custom colours edited in the dialog are
        // kept even if it ends without a chosen colour.
        for (int i = 0; i < 16; ++i)
            custom[size_t(i)] = FromQColor(QColorDialog::customColor(i)) & 0xFFFFFF;
        if (chosen.isValid()) {
            SetColor(FromQColor(chosen));
            emit colorPicked(GetDlgItemId(this), m_color);
        }
    }
    QLabel::mouseReleaseEvent(event);
}

// ---- CImageRadioButton ----

namespace {
// Marks drawn in code when the strip is missing, so the control never shows nothing.
QImage FallbackMark(int index) {
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(Qt::white);
    // With a pen one pixel wide, an outline from 0.5 to 11.5 covers pixels 0 to 11 exactly, so the
    // ring fills the 12 by 12 mark uncut.
    p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    if (index == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0x30, 0x30));
        p.drawEllipse(QRectF(3.5, 3.5, 5, 5));
    } else if (index == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA0, 0xA0, 0xA0));
        p.drawEllipse(QRectF(3.5, 3.5, 5, 5));
    }
    return img;
}
} // namespace

// The marks are indexed by GetCheck(): 0 unchecked, 1 checked, 2 partly checked. They are built on
// first use and then shared by every button, so the picture file is read once.
const std::array<QImage, 3>& CImageRadioButton::Marks() {
    static const std::array<QImage, 3> marks = [] {
        std::array<QImage, 3> m;
        const QImage strip = LoadPictureFile(QStringLiteral(":/res/bmp/IDB_RADIOBTN.bmp"));
        for (int i = 0; i < 3; ++i) {
            // The three marks lie side by side at x = 0, 12 and 24, hence the 36 by 12 minimum. An
            // unreadable file gives a null image of width 0, which fails the test, and all three
            // marks are then drawn in code.
            if (strip.width() >= 36 && strip.height() >= 12)
                m[size_t(i)] = ApplyMaskColor(strip.copy(12 * i, 0, 12, 12), 0xFF00FF);
            else
                m[size_t(i)] = FallbackMark(i);
        }
        return m;
    }();
    return marks;
}

CImageRadioButton::CImageRadioButton(QWidget* parent, bool radio) : QCheckBox(parent), m_radio(radio) {
    setFont(CColorLabel::ControlFont());
    setAutoExclusive(radio);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

CImageRadioButton::CImageRadioButton(const QString& text, QWidget* parent, bool radio)
    : CImageRadioButton(parent, radio) {
    setText(text);
}

int CImageRadioButton::GetCheck() const {
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// States other than 1 and 2 uncheck the button. Setting 2 turns tristate on and nothing here turns
// it off again, so later clicks on a check box also pass through the partial state.
void CImageRadioButton::SetCheck(int state) {
    if (state == 2) setTristate(true);
    setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

QSize CImageRadioButton::sizeHint() const {
    const QFontMetrics fm(font());
    // The 15 is where paintEvent starts the text: one pixel of margin, the 12-pixel mark and a gap
    // of 2. A text 40 wide in a font 16 high asks for 57 by 18; the 14 leaves a pixel above and
    // below the mark.
    return QSize(15 + fm.horizontalAdvance(text()) + 2, std::max(14, fm.height() + 2));
}

// QCheckBox takes clicks only where the style would place its indicator and label; this control
// draws its own, so the whole rectangle counts.
bool CImageRadioButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void CImageRadioButton::nextCheckState() {
    // A radio button only ever checks itself; the exclusive group clears the others.
    if (m_radio)
        setCheckState(Qt::Checked);
    else
        QCheckBox::nextCheckState();
}

void CImageRadioButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    const QImage& mark = Marks()[size_t(std::clamp(GetCheck(), 0, 2))];
    p.drawImage(QPoint(1, 1), mark);
    p.setPen(isEnabled() ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
    // The left inset must stay equal to the 15 in sizeHint(), or the text gets less room than was
    // asked for.
    DrawTextFlags(p, rect().adjusted(15, 0, 0, 0), text(), DT_WORDBREAK);
}

// ---- CTabContainer ----

CTabContainer::CTabContainer(QWidget* parent) : QTabWidget(parent) {
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xD1, 0xD1, 0xD1));
    pal.setColor(QPalette::Base, QColor(0xD1, 0xD1, 0xD1));
    pal.setColor(QPalette::Button, QColor(0xD1, 0xD1, 0xD1));
    setPalette(pal);
}

void CTabContainer::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before the base class paints: Qt allows only one
        // active painter on a widget at a time.
        QPainter p(this);
        p.fillRect(rect(), QColor(0xD1, 0xD1, 0xD1));
    }
    QTabWidget::paintEvent(event);
}
