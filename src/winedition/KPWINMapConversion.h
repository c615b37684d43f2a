#pragma once

#include <QSizeF>
#include <QString>

#include <memory>

class KPDocumentNode;
class KPWINDocumentNode;

// Builds a document node from a Windows-edition document node. Everything
// the conversion needs is handed in: the folder embedded files are written
// to, the Windows document's height and its time scale.
struct KPWINMapConversion
{
    QString embeddedFileFolder;
    QSizeF documentSize;
    int timeScaleType = 0;
    bool mindMapDocument = false;

    // Branches deeper than this are left out with a warning; a saved
    // package holds this depth.
    static constexpr int maxDepth = 100;

    std::shared_ptr<KPDocumentNode> convert(const KPWINDocumentNode *winDocumentNode) const;
};
