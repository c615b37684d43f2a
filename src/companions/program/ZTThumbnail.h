#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The thumbnailer's picture work, on Qt Gui without a display: the preview
// decoded under an allocation limit at the size it will be shown, and the
// lock picture drawn for open documents' lock files.
namespace companions {

// The thumbnailer's exit codes; nothing is written unless Written.
enum ThumbnailExit {
    Written = 0,
    NoPreview = 1,
    Usage = 2,
    DamagedInput = 3,
    OutputNotWritable = 4,
};

// The size that fits width × height into box × box keeping its proportions:
// the smaller of the two ratios, so a wide picture fills the width. A
// picture that fits already keeps its size: a small preview is never blown
// up. Each side is at least one pixel.
QSize fittedSize(int width, int height, int box);

// The preview bytes as a picture fitted into box × box; DamagedInput, with a
// reason, when they are no picture of a known kind, have no size, or claim
// more pixels than the limit allows.
ThumbnailExit thumbnailFromPreview(const QByteArray &bytes, int box, QImage *out, QString *reason);

// The document type's icon, box × box, for a package without a preview;
// null when the icon cannot be drawn.
QImage documentIcon(int box);

// A padlock on transparent ground, box × box.
QImage lockPicture(int box);

// The whole program: arguments, limits, reading, writing.
int runThumbnailer(int argc, char **argv);

} // namespace companions
