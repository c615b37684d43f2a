#pragma once

#include <QImage>
#include <QSize>

class QColor;

// Colour swatches for colour menus and wells. Swatches are kept for the
// life of the process, so asking twice gives the same image (equal
// cacheKey()). Main thread only.
namespace ColorPane {

enum SwatchShape { Rectangle = 0, Oval = 1 };

// The swatch standing for no colour: 40 by 20, white, with a light-gray
// frame and both diagonals.
const QImage &imageClearColor();

// The colour filling the shape inset by 1 on every side, framed in light
// gray; any shape but Oval is a rectangle.
QImage imagePreviewFromColor(const QColor &color, QSize size = { 64, 64 }, int shape = Rectangle);

} // namespace ColorPane
