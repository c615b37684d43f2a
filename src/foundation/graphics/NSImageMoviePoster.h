#pragma once

#include <QImage>
#include <QString>

namespace ConvenientSaving {

// A still picture of the movie at `path`: the frame shown at 1/60 s,
// turned upright, its size in pixels. A null image when the file cannot be
// played or shows no picture within a few seconds. The movie plays on a
// thread of its own while the caller waits, turning no event loop of the
// caller's thread, so it is called where a short wait is acceptable:
// publishing and exports.
QImage posterImageFromMovie(const QString &path);

} // namespace ConvenientSaving
