#pragma once
// Whether texts fit their controls: the checks of the tests that show a window's pages in each
// of the eleven languages.
#include <QRect>
#include <string>

class QWidget;

// How a picture button's (CImageButton's) caption must fit: the button sizes itself to its
// picture and caption (its size hint within its width), or the caption stands beside its icon
// (38 pixels with its margin), 6 pixels in from each edge.
enum class PictureButtons { SizeThemselves, CaptionBesideIcon };

// Expects the text of `w` to fit it. A label: its one line within its width, or its wrapped lines
// within its height. A button: its size hint within its width; a picture button as `pictures`
// says. Other controls and empty labels have nothing to check. `where` names `w` in a failure.
void ExpectTextFits(const QWidget* w, const std::string& where,
                    PictureButtons pictures = PictureButtons::SizeThemselves);

// Expects every shown control below `page` to fit its text (ExpectTextFits) and to lie within
// `bounds`, in the page's coordinates, however deep it sits. A failure names the control by its
// dialog id.
void ExpectPageTextsFit(const QWidget* page, const QRect& bounds, PictureButtons pictures);
