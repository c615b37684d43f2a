/*
 * Reads the URLs out of clipboard or drag data; null data, like data without URLs, gives an empty
 * list rather than failing.
 */
#include "foundation/system/ClipboardFilePaths.h"

#include <QMimeData>

namespace ClipboardFilePaths {

QList<QUrl> listOfURLs(const QMimeData *data)
{
    return data && data->hasUrls() ? data->urls() : QList<QUrl>();
}

QStringList listOfPaths(const QMimeData *data)
{
    QStringList paths;
    for (const QUrl &url : listOfURLs(data))
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

} // namespace ClipboardFilePaths
