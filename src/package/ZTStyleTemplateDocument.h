#pragma once

#include "package/KPDocument.h"

#include <functional>

// A style file opened for editing in a window: the style applied to the
// application's sample map, saved back as a style file. It keeps no versions
// and never autosaves in place.
//
//     ZTStyleTemplateDocument document;
//     if (document.initWithData(bytes, KPDocument::ZentalyStyleType, &error))
//         ... document.documentNode() shows the style on the sample map ...
class ZTStyleTemplateDocument : public KPDocument
{
    Q_OBJECT

public:
    using KPDocument::KPDocument;

    // An untitled document of the style; the data must be of the style type.
    bool initWithData(const QByteArray &data, const QString &type, platform::Error *outError);

    bool preservesVersions() const override { return false; }
    bool autosavesInPlace() const override { return false; }
    bool canAsynchronouslyWriteToURL(const QString &, const QString &) const override
    {
        return false;
    }
    bool shouldRunSavePanelWithAccessoryView() const override { return false; }

    // Draws a template document's preview; the drawing layer has the sketch.
    using Sketch = std::function<QImage(KPDocumentNode &)>;
    // The preview of a style file: the sketch of its template document; none
    // when the file cannot be read or the sample map is missing.
    static QImage thumbnailForStyleFile(const QString &path, const Sketch &sketch);
};
