#pragma once
// The picture button of every window: one image per state (normal, hover,
// pressed, disabled), a background and a text colour per state, a caption, a
// tooltip; always flat (no frame, no focus rectangle). A radio-type button keeps
// its pressed look while checked and unchecks the other radio-type buttons of
// its group when clicked; the parent still gets clicked() and carries out the command.
#include "platform/colors.h"
#include "platform/widgets/dlgtemplate.h"
#include "ui/controlstyles.h"

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <array>

// Remembers the button type the window's table gave the control and whether it
// was the window's default button.
class COwnerDrawButton : public QAbstractButton {
    Q_OBJECT
public:
    // `templateType` is a BS_* type; BS_DEFPUSHBUTTON makes the default button and
    // is recorded as BS_PUSHBUTTON.
    explicit COwnerDrawButton(QWidget* parent = nullptr, int templateType = BS_PUSHBUTTON);

    bool IsDefault() const { return m_default; }
    int TemplateType() const { return m_templateType; }
    // BS_RADIOBUTTON and BS_AUTORADIOBUTTON.
    bool IsRadioType() const {
        return m_templateType == BS_RADIOBUTTON || m_templateType == BS_AUTORADIOBUTTON;
    }
    // A request for BS_PUSHBUTTON or BS_DEFPUSHBUTTON sets the default state; the
    // button stays owner-drawn.
    void SetButtonStyle(int style, bool redraw = true);

protected:
    // Enter or Return in a dialog presses its default button when no push button has
    // the focus, as the dialog manager does.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter or Return on a focused push button in a dialog presses that button.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_watchedWindow = nullptr;
    bool m_default = false;
    int m_templateType = BS_PUSHBUTTON;
};

class CImageButton : public COwnerDrawButton {
    Q_OBJECT
public:
    // Style flags.
    enum : int { FLAG_FLAT = 0x1, FLAG_SIZE_TO_CONTENT = 0x4, FLAG_CARRIED = 0x8 };
    // Image alignment flags.
    enum : int { ALIGN_HCENTER = 0x1, ALIGN_RIGHT = 0x2, ALIGN_VCENTER = 0x4, ALIGN_BOTTOM = 0x8 };
    // Colour slots.
    enum : int {
        SLOT_NORMAL_BK = 0,
        SLOT_NORMAL_TEXT,
        SLOT_HOVER_BK,
        SLOT_HOVER_TEXT,
        SLOT_PRESSED_BK,
        SLOT_PRESSED_TEXT
    };
    // State indices of a drawing.
    enum : int { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2, STATE_DISABLED = 3 };

    explicit CImageButton(QWidget* parent = nullptr, int templateType = BS_PUSHBUTTON);
    ~CImageButton() override;

    // Loads the images by bitmap resource id (0 = none) with their mask colours.
    // No hover image: the normal one; no pressed image: the hover one, else the
    // normal one; the disabled image only when given. True when the normal bitmap loaded.
    bool SetIcons(int normalId, ColorRef normalMask, int hoverId, ColorRef hoverMask, int pressedId,
                  ColorRef pressedMask, int disabledId, ColorRef disabledMask);
    // The same from pictures already in memory (null = none).
    bool SetImages(const QImage& normal, ColorRef normalMask, const QImage& hover, ColorRef hoverMask,
                   const QImage& pressed, ColorRef pressedMask, const QImage& disabled,
                   ColorRef disabledMask);
    // Nothing for an empty text; otherwise sets the tip and shows (true) or hides it.
    void SetTipText(const QString& text, bool activate);
    QString TipText() const { return m_tipText; }
    // False (nothing stored) for a slot outside 0 to 5.
    bool SetColor(int slot, ColorRef colour, bool repaint = true);
    ColorRef GetColor(int slot) const;
    void SetFlags(int flags);
    int GetFlags() const { return m_flags; }
    void SetImageAlign(int flags);
    int ImageAlign() const { return m_imageAlign; }
    void SetTextFormat(int dtFlags);
    int TextFormat() const { return m_textFormat; }
    // Checked and pressed look on or off; the windows use it to show the current choice.
    void SetCheck(bool on, bool repaint = true);
    // A radio-type button answers its checked state (0 or 1); a push button 0.
    int GetCheck() const;
    // The check message: 1 sets, 0 clears, any other value changes nothing; always repaints.
    void SetCheckValue(int value);
    // Buttons of one parent with the same group number form a radio group (default 0).
    void SetRadioGroup(int group) { m_group = group; }
    int RadioGroup() const { return m_group; }

    // Caption extent and image size + 6 each way; the position stays.
    void SizeToContent();

    bool ImagesReady() const { return m_imagesReady; }
    int ImageCount() const;
    QSize ImageSize() const { return QSize(m_imageWidth, m_imageHeight); }
    bool PressedLook() const { return m_pressedLook; }
    bool Hovering() const { return m_hover; }
    // State index of the last drawing.
    int LastState() const { return m_lastState; }
    // State index the button would draw now.
    int CurrentState() const;

    QSize sizeHint() const override;

protected:
    // Paints the whole item rectangle in the state's background colour.
    virtual void DrawBackground(QPainter& painter, const QRect& rect);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void nextCheckState() override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyTip();

    std::array<ColorRef, 6> m_colors;
    std::array<QImage, 4> m_images; // normal, hover, pressed, disabled (ARGB32)
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_imagesReady = false;
    bool m_pressedLook = false;
    bool m_hover = false;
    bool m_disabled = false;
    int m_flags = FLAG_FLAT;
    int m_textFormat = DT_CENTER | DT_VCENTER;
    int m_imageAlign = 0;
    bool m_checked = false;
    int m_lastState = STATE_NORMAL;
    int m_group = 0;
    QString m_tipText;
    bool m_tipActive = false;
};

// The set-up every window runs for each of its picture buttons: images with
// magenta transparent, optional tooltip and caption, black text, optional text
// format (DT_VCENTER added), image centred, flat (`flagsOr` 9, or 0xD to size to
// content), grey 0xD1D1D1 background in every state. Pass 0 for no pressed or
// disabled bitmap, empty texts for none, -1 for no text format.
void SetUpImageButton(CImageButton* button, int normalId, int pressedId = 0, int disabledId = 0,
                      const QString& tipText = QString(), const QString& caption = QString(),
                      int textFormat = -1, int flagsOr = 9);

// A factory for BuildDialogItems: makes a CImageButton of the row's type
// (push, default push, or radio for RadioButton rows) with the row's text key as caption.
QWidget* MakeImageButton(const DlgItemTemplate& row, QWidget* parent);
