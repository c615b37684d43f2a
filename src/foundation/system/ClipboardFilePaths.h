#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

class QMimeData;

// File URLs carried by a clipboard or drag.
namespace ClipboardFilePaths {

QList<QUrl> listOfURLs(const QMimeData *data);
// The local paths of those URLs, in order; URLs that are not files are skipped.
QStringList listOfPaths(const QMimeData *data);

} // namespace ClipboardFilePaths
