#include "foundation/system/NSPasteboardFilePath.h"

#include <QMimeData>

namespace NSPasteboardFilePath {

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

} // namespace NSPasteboardFilePath
