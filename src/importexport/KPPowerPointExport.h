#pragma once

#include "office/QNPowerPointElements.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

class KPBranchNode;
class KPDocumentNode;
class KPReferenceNode;
class KPWindowController;

namespace platform {
struct Error;
}

// The PowerPoint side of the export that does not go through the converter:
// a branch and its sub-branches as a presentation, each slide's objects
// named as the native PowerPoint reader (KPPPTDocumentImporter) finds them
// again. It shares the converter's slide sheet, layouts, snippets and notes
// pages. No menu leads here; the export sheet takes only the option set.
//
//     KPPowerPointExport writer;
//     const QByteArray pptx = writer.exportToPowerPoint(window, branch->uniqueId(), folder);
//
// Each run has its own ids, counters and slide numbers. Main thread only.
class KPPowerPointExport
{
public:
    // The document's "export.powerpoint" set, filled from the bundle's
    // defaults when empty; changes to it are the document's.
    static QVariantMap &exportOptionsForWindowController(KPWindowController &controller);
    static QString defaultTemplateFile(); // "Blank.potx"

    // The .pptx bytes of the branch with that id and its sub-branches;
    // attachments embedded in the document are written into the resource
    // folder. Empty when nothing can be exported (the template failing
    // with an alert).
    QByteArray exportToPowerPoint(
        KPWindowController &controller, const QString &branchUID, const QString &resourcesPath);
    // The same without a window: the options and the map picture given.
    QByteArray exportDocument(KPDocumentNode &document, const QVariantMap &options, const QString &branchUID,
        const QString &resourcesPath, const QImage &mapImage = {});

    // The link of an attachment as a URL; empty when it has none here.
    QString hyperlinkWithReferenceNode(KPReferenceNode &attachment);
    // The branch's picture and attachments sorted as the options place them:
    // pictures and videos on the slide, the others as links. Buttons are not sorted.
    static void attachmentsForBranchNode(KPBranchNode &branch, const QVariantMap &options,
        QList<KPReferenceNode *> &images, QList<KPReferenceNode *> &videos, QList<KPReferenceNode *> &hyperlinks);
    // The index of the first slide description whose name holds the id; -1 when none does.
    static int slideNumberWithId(const QString &uid, const QNPowerPointElements::ElementList &slides);

private:
    QString _outResourcePath;
};
