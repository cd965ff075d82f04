/*
 * Draws push and radio-type buttons from up to four pictures, a caption and colour pairs, and
 * makes Enter work in dialogs as it does for a default button. COwnerDrawButton handles the
 * default state and the Enter key; CImageButton adds pictures, colours, tips and check state.
 * Mouse, focus and enable events only change flags and ask for a repaint; paintEvent turns the
 * flags into one state, which picks both picture and colours. Pictures share the normal picture's
 * size, so SetImages must run before anything that measures the button.
 */
#include "ui/imagebutton.h"

#include "platform/syscolors.h"
#include "ui/resourcebitmap.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

// ---- COwnerDrawButton ----

COwnerDrawButton::COwnerDrawButton(QWidget* parent, int templateType) : QAbstractButton(parent) {
    // The style word may carry other bits, so only the type bits are compared. A default push
    // button is stored as a plain one plus m_default, which lets the default state move later
    // without touching the type.
    const int type = templateType & BS_TYPEMASK;
    m_default = type == BS_DEFPUSHBUTTON;
    m_templateType = m_default ? BS_PUSHBUTTON : type;
    // Qt need not repaint on enter and leave by itself; CImageButton's enter and leave handlers
    // set the hover flag and call update().
    setAttribute(Qt::WA_Hover, false);
}

// Only the two push button types change the default state. Any other type leaves it as it was,
// though the repaint still happens if asked for.
void COwnerDrawButton::SetButtonStyle(int style, bool redraw) {
    const int type = style & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON)
        m_default = false;
    else if (type == BS_DEFPUSHBUTTON)
        m_default = true;
    if (redraw) update();
}

void COwnerDrawButton::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    QWidget* w = window();
    // Showing the button again in the same dialog changes nothing. In a new dialog the filter
    // moves over, so one button does not answer Enter in two windows. A window that is not a
    // dialog is not watched.
    if (w != m_watchedWindow && qobject_cast<QDialog*>(w) && w != this) {
        if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = w;
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this] { m_watchedWindow = nullptr; });
    }
}

namespace {
// Return, or Enter on the keypad, with no other modifier held.
bool IsEnterKey(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

bool COwnerDrawButton::eventFilter(QObject* watched, QEvent* event) {
    // A focused push button takes Enter itself (keyPressEvent), so what reaches the
    // window comes from an edit, a radio-type button or the window itself.
    if (watched == m_watchedWindow && event->type() == QEvent::KeyPress && m_default && isVisible() &&
        isEnabled() && IsEnterKey(static_cast<QKeyEvent*>(event))) {
        click();
        // Returning true stops the key here, so the dialog does not also act on the same Enter
        // press.
        return true;
    }
    return QAbstractButton::eventFilter(watched, event);
}

void COwnerDrawButton::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(event) && !IsRadioType() && isEnabled() && qobject_cast<QDialog*>(window())) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// ---- CImageButton ----

namespace {

// The image drawn grey and embossed, as a disabled control without its own picture.
QImage Embossed(const QImage& src) {
    // Builds a black silhouette of the picture, then paints it twice in system colours. Rows are
    // read as 32-bit pixels with alpha in the top byte, so the source must be in such a format.
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QImage shape(src.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        auto* sh = reinterpret_cast<uint32_t*>(shape.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const uint32_t p = in[x];
            // Pixels less than half opaque count as background; the silhouette has no soft edges.
            if ((p >> 24) < 0x80) continue;
            // Weighted brightness from 0 to 255. Pure green gives 255 * 587 / 1000 = 149 and joins
            // the silhouette; pure yellow gives 255 * 886 / 1000 = 225 and is left out.
            const int lum =
                (int((p >> 16) & 0xFF) * 299 + int((p >> 8) & 0xFF) * 587 + int(p & 0xFF) * 114) / 1000;
            // Only the darker half of the picture stands out, as the embossed look does.
            if (lum < 192) sh[x] = 0xFF000000u;
        }
    }
    QPainter p(&out);
    auto tinted = [&shape](ColorRef c) {
        QImage t = shape;
        QPainter tp(&t);
        // SourceIn keeps the silhouette's alpha and replaces its colour, so the fill reaches only
        // the marked pixels.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(t.rect(), ToQColor(c));
        return t;
    };
    // The light copy goes first, one pixel down and right. The dark copy then covers most of it,
    // leaving a light rim; the other order would hide the dark edge.
    p.drawImage(QPoint(1, 1), tinted(GetSysColor(COLOR_BTNHIGHLIGHT)));
    p.drawImage(QPoint(0, 0), tinted(GetSysColor(COLOR_BTNSHADOW)));
    return out;
}

} // namespace

CImageButton::CImageButton(QWidget* parent, int templateType) : COwnerDrawButton(parent, templateType) {
    const ColorRef face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
    // Three pairs of background and text, for normal, hover and pressed. paintEvent relies on this
    // layout when it computes a text index from the state. The disabled state has no pair and uses
    // system colours.
    m_colors = {face, text, face, text, face, text};
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    // Only radio-type buttons carry a check state that clicks change.
    setCheckable(IsRadioType());
}

CImageButton::~CImageButton() = default;

bool CImageButton::SetIcons(int normalId, ColorRef normalMask, int hoverId, ColorRef hoverMask, int pressedId,
                            ColorRef pressedMask, int disabledId, ColorRef disabledMask) {
    return SetImages(LoadResourceBitmap(normalId), normalMask, LoadResourceBitmap(hoverId), hoverMask,
                     LoadResourceBitmap(pressedId), pressedMask, LoadResourceBitmap(disabledId),
                     disabledMask);
}

// Only the normal picture is required. Without it the old pictures are gone, the result is false,
// and the button shows just background and caption.
bool CImageButton::SetImages(const QImage& normal, ColorRef normalMask, const QImage& hover,
                             ColorRef hoverMask, const QImage& pressed, ColorRef pressedMask,
                             const QImage& disabled, ColorRef disabledMask) {
    // Clearing first matters for the disabled picture: it is assigned below only when given, so an
    // old one would otherwise survive.
    for (QImage& i : m_images)
        i = QImage();
    m_imagesReady = false;
    // The size must be stored before prepare runs, because prepare scales each picture to it.
    m_imageWidth = normal.isNull() ? 0 : normal.width();
    m_imageHeight = normal.isNull() ? 0 : normal.height();
    if (normal.isNull()) {
        update();
        return false;
    }
    // Every image takes the normal image's size, as one image list holds them all.
    auto prepare = [this](const QImage& img, ColorRef mask) {
        QImage m = ApplyMaskColor(img, mask);
        if (m.size() != QSize(m_imageWidth, m_imageHeight))
            m = m.scaled(m_imageWidth, m_imageHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return m;
    };
    m_images[0] = prepare(normal, normalMask);
    m_imagesReady = true;
    // Missing pictures fall back in a chain: hover to normal, then pressed to hover. The hover
    // entry must therefore be filled first. A missing disabled picture stays null, and paintEvent
    // embosses the normal one instead.
    m_images[1] = hover.isNull() ? m_images[0] : prepare(hover, hoverMask);
    m_images[2] = !pressed.isNull() ? prepare(pressed, pressedMask) : m_images[1];
    if (!disabled.isNull()) m_images[3] = prepare(disabled, disabledMask);
    if (m_flags & FLAG_SIZE_TO_CONTENT) SizeToContent();
    updateGeometry();
    update();
    return true;
}

int CImageButton::ImageCount() const {
    if (!m_imagesReady) return 0;
    // Hover and pressed are filled by fallback, so the count is three, or four with a disabled
    // picture of its own.
    return m_images[3].isNull() ? 3 : 4;
}

void CImageButton::SetTipText(const QString& text, bool activate) {
    // An empty text keeps the current tip. To switch a tip off, pass a non-empty text with
    // activate false.
    if (text.isEmpty()) return;
    m_tipText = text;
    m_tipActive = activate;
    ApplyTip();
}

void CImageButton::ApplyTip() {
    if (!m_tipActive || m_tipText.isEmpty()) {
        setToolTip(QString());
        return;
    }
    // Long tips wrap at about 300 pixels.
    const QFontMetrics fm(font());
    if (fm.horizontalAdvance(m_tipText) > 300)
        setToolTip(QStringLiteral("<p style='white-space:pre-wrap; width:300px'>%1</p>")
                       .arg(m_tipText.toHtmlEscaped()));
    else
        setToolTip(m_tipText);
}

bool CImageButton::SetColor(int slot, ColorRef colour, bool repaint) {
    if (slot < 0 || slot > 5) return false;
    m_colors[size_t(slot)] = colour;
    if (repaint) update();
    return true;
}

ColorRef CImageButton::GetColor(int slot) const {
    if (slot < 0 || slot > 5) return kNoColor;
    return m_colors[size_t(slot)];
}

void CImageButton::SetFlags(int flags) {
    // Replaces all flags; a caller that wants to add one must combine it with GetFlags(), as
    // SetUpImageButton does.
    m_flags = flags;
    if (m_flags & FLAG_SIZE_TO_CONTENT) SizeToContent();
    // Repaint in the current default state.
    SetButtonStyle(IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, true);
}

void CImageButton::SetImageAlign(int flags) {
    m_imageAlign = flags;
    update();
}

void CImageButton::SetTextFormat(int dtFlags) {
    m_textFormat = dtFlags;
    update();
}

// Keeps the check flag, the pressed look and, for checkable buttons, Qt's own checked state equal.
// On a push button it gives a pressed look that the next left release clears.
void CImageButton::SetCheck(bool on, bool repaint) {
    m_checked = on;
    m_pressedLook = on;
    if (isCheckable()) {
        // Setting the state from code must not emit toggled, so signals are blocked for the rest
        // of this block.
        const QSignalBlocker block(this);
        setChecked(on);
    }
    if (repaint) update();
}

int CImageButton::GetCheck() const {
    return IsRadioType() ? (m_checked ? 1 : 0) : 0;
}

void CImageButton::SetCheckValue(int value) {
    // Values other than 0 and 1 leave the check state alone and only repaint.
    if (value == 1)
        SetCheck(true, false);
    else if (value == 0)
        SetCheck(false, false);
    update();
}

void CImageButton::SizeToContent() {
    const QFontMetrics fm(font());
    const QString caption = text();
    const int cx = caption.isEmpty() ? 0 : fm.horizontalAdvance(caption);
    const int cy = caption.isEmpty() ? 0 : fm.height();
    // Takes the larger of caption and picture, not their sum, because paintEvent draws one over
    // the other. A 40 by 15 caption with a 16 by 16 picture gives 46 by 22. sizeHint uses the same
    // sum; keep both in step.
    resize(std::max(cx, m_imageWidth) + 6, std::max(cy, m_imageHeight) + 6);
    // Also makes a hidden button visible, so setting FLAG_SIZE_TO_CONTENT can show it.
    show();
}

QSize CImageButton::sizeHint() const {
    const QFontMetrics fm(font());
    const int cx = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    const int cy = text().isEmpty() ? 0 : fm.height();
    return QSize(std::max(cx, m_imageWidth) + 6, std::max(cy, m_imageHeight) + 6);
}

// Disabled wins over pressed, and pressed over hover. The result also indexes m_images, so the
// state values and the picture order must stay matched.
int CImageButton::CurrentState() const {
    bool pressed = m_pressedLook;
    if (IsRadioType() && !pressed) pressed = m_checked;
    if (!isEnabled()) return STATE_DISABLED;
    if (pressed) return STATE_PRESSED;
    if (m_hover) return STATE_HOVER;
    return STATE_NORMAL;
}

void CImageButton::DrawBackground(QPainter& painter, const QRect& rect) {
    ColorRef c;
    // Reads the state stored by paintEvent, which must set m_lastState before calling this.
    switch (m_lastState) {
    case STATE_NORMAL:
        c = m_colors[SLOT_NORMAL_BK];
        break;
    case STATE_HOVER:
        c = m_colors[SLOT_HOVER_BK];
        break;
    case STATE_PRESSED:
        c = m_colors[SLOT_PRESSED_BK];
        break;
    default:
        c = GetSysColor(COLOR_BTNFACE);
        break;
    }
    painter.fillRect(rect, ToQColor(c));
}

void CImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (IsRadioType() && !m_pressedLook) m_pressedLook = m_checked;
    m_disabled = !isEnabled();
    m_lastState = CurrentState();

    const QRect item = rect();
    QRect work = item;
    // A default button insets its caption by one more pixel on each side; the picture is placed
    // from the full rectangle and does not move.
    if (IsDefault()) work.adjust(1, 1, -1, -1);
    DrawBackground(painter, item);
    const QRect content = work.adjusted(3, 3, -3, -3);

    if (m_imagesReady) {
        QImage img = m_images[size_t(m_lastState)];
        if (img.isNull()) {
            img = m_images[0];
            if (m_lastState == STATE_DISABLED) img = Embossed(img);
        }
        const int l = item.left(), t = item.top();
        const int r = l + item.width(), b = t + item.height();
        const int w = m_imageWidth, h = m_imageHeight;
        // For a 40 pixel wide button and a 16 pixel picture, centred gives x = 12 and
        // right-aligned gives 40 - 16 - 3 = 21. A picture wider than the button gets a negative x
        // when centred and is cut on both sides.
        int x = (m_imageAlign & ALIGN_HCENTER) ? (r - w - l) / 2
                : (m_imageAlign & ALIGN_RIGHT) ? r - w - 3
                                               : 3;
        int y = (m_imageAlign & ALIGN_VCENTER)  ? (b - h - t) / 2
                : (m_imageAlign & ALIGN_BOTTOM) ? b - h - 3
                                                : 3;
        // One pixel down and right makes the picture seem to sink; the caption stays in place.
        if (m_pressedLook) {
            ++x;
            ++y;
        }
        painter.drawImage(QPoint(x, y), img);
    }

    const QString caption = text();
    if (!caption.isEmpty()) {
        painter.setFont(font());
        // With the inset above, the caption starts 6 pixels in: a width of 40 leaves 28, or 26 for
        // a default button.
        const QRect textRect = content.adjusted(3, 3, -3, -3);
        const int fmt = m_textFormat | DT_SINGLELINE;
        if (m_disabled) {
            // A disabled caption is drawn twice, first offset by a pixel in the window colour,
            // then in grey on top, for an engraved look.
            painter.setPen(ToQColor(GetSysColor(COLOR_WINDOW)));
            DrawTextFlags(painter, textRect.translated(1, 1), caption, fmt);
            painter.setPen(ToQColor(GetSysColor(COLOR_GRAYTEXT)));
            DrawTextFlags(painter, textRect, caption, fmt);
        } else {
            // Text colours sit at odd indexes: hover, state 1, uses index 3. The disabled state
            // would run past the six entries, so it must stay in the branch above.
            painter.setPen(ToQColor(m_colors[size_t(2 * m_lastState + 1)]));
            DrawTextFlags(painter, textRect, caption, fmt);
        }
    }
}

void CImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressedLook = true;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void CImageButton::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first because it performs the click; for a radio-type button m_checked
    // must already hold the new value when the look is copied from it below.
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (!IsRadioType()) {
        if (m_pressedLook) {
            m_pressedLook = false;
            update();
        }
    } else {
        // A press dragged off the button does not check it, so it must not look pressed either.
        m_pressedLook = m_checked;
        update();
    }
}

void CImageButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void CImageButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

void CImageButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void CImageButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}

void CImageButton::nextCheckState() {
    // Only radio-type buttons are checkable: check this one, clear the rest of its group,
    // before the parent hears of the click.
    SetCheckValue(1);
    QWidget* parent = parentWidget();
    if (!parent) return;
    // A radio group is the set of radio-type image buttons with the same parent and the same group
    // number; buttons in other containers are not cleared.
    for (QObject* o : parent->children()) {
        auto* other = qobject_cast<CImageButton*>(o);
        if (!other || other == this || !other->IsRadioType() || other->RadioGroup() != m_group) continue;
        other->SetCheckValue(0);
    }
}

// ---- set-up ----

void SetUpImageButton(CImageButton* button, int normalId, int pressedId, int disabledId,
                      const QString& tipText, const QString& caption, int textFormat, int flagsOr) {
    if (!button) return;
    constexpr ColorRef kMagenta = 0xFF00FF;
    constexpr ColorRef kGrey = 0xD1D1D1;
    button->SetIcons(normalId, kMagenta, 0, 0, pressedId, kMagenta, disabledId, kMagenta);
    if (!tipText.isEmpty()) button->SetTipText(tipText, true);
    // A null caption keeps the button's present text, while an empty but non-null one clears it.
    if (!caption.isNull()) button->setText(caption);
    button->SetColor(CImageButton::SLOT_NORMAL_TEXT, 0, true);
    button->SetColor(CImageButton::SLOT_HOVER_TEXT, 0, true);
    button->SetColor(CImageButton::SLOT_PRESSED_TEXT, 0, true);
    // A negative format keeps the current one; any other gets vertical centring added.
    if (textFormat >= 0) button->SetTextFormat(textFormat | DT_VCENTER);
    button->SetImageAlign(CImageButton::ALIGN_HCENTER | CImageButton::ALIGN_VCENTER);
    // Comes after pictures and caption, since FLAG_SIZE_TO_CONTENT measures both at once.
    button->SetFlags(button->GetFlags() | flagsOr);
    button->SetColor(CImageButton::SLOT_NORMAL_BK, kGrey, true);
    button->SetColor(CImageButton::SLOT_HOVER_BK, kGrey, true);
    button->SetColor(CImageButton::SLOT_PRESSED_BK, kGrey, true);
}

QWidget* MakeImageButton(const DlgItemTemplate& row, QWidget* parent) {
    // The type has to be settled before construction, because the constructor decides from it
    // whether the button is checkable. Other classes become plain push buttons.
    int type = BS_PUSHBUTTON;
    switch (row.cls) {
    case CtlClass::DefPushButton:
        type = BS_DEFPUSHBUTTON;
        break;
    case CtlClass::RadioButton:
        type = BS_AUTORADIOBUTTON;
        break;
    default:
        break;
    }
    auto* b = new CImageButton(parent, type);
    if (row.textKey) b->setText(QString::fromUtf8(row.textKey));
    return b;
}
