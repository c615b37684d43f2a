#pragma once

#include "window/KPWindowValidation.h"

#include <QObject>
#include <QPointer>
#include <memory>

class KPExportPanelController;
class KPWindowController;
class QAction;

// A document window's export and print commands, asked after the window
// itself (KPWindowResponders): the export sheet and quick export, the XML
// exports, and printing the layout shown through the window's print layout
// (KPPrintLayoutHosting; the print view's own switch stays the window's).
// `exportDocument` starts a new sheet each time (none while the last one is
// up or its export runs), on the type in the sender's "tag" (none: where the
// last export ended); quick export keeps the sheet it finds. The XML exports
// write through KPIntermediateXMLExport
// and remember the kind for the next sheet only when the file was written.
// A document without topics is not exported, and the user is told why.
//
//     services.addResponder(QStringLiteral("export"), [](KPWindowController &window) {
//         return new KPExportWindowCommands(window);
//     });
//
// Main thread only.
class KPExportWindowCommands : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPExportWindowCommands)

public:
    explicit KPExportWindowCommands(KPWindowController &window);
    ~KPExportWindowCommands() override;

    Q_INVOKABLE void exportDocument(QObject *sender);
    Q_INVOKABLE void quickExport(QObject *sender);
    Q_INVOKABLE void exportMSProject(QObject *sender);
    Q_INVOKABLE void exportOPML(QObject *sender);
    Q_INVOKABLE void saveIntermediateXML(QObject *sender);
    // The print panel, then the pages of the layout shown (in the print
    // view, of the layout it previews); a beep without a print layout.
    Q_INVOKABLE void printDocument(QObject *sender);

    // The sheet of the last export or quick export; null before the first.
    KPExportPanelController *sheet() const { return _sheet.get(); }

    // The rule of a command over the window's facts; typeAllowed is the
    // sheet's answer for the item's export type.
    static KPWindowValidation::Verdict validate(
        const QString &command, const KPWindowValidation::State &window, bool typeAllowed);
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;

private:
    // False after telling the user, when the document has no topics.
    bool checkExportableTopics() const;
    void exportThroughStylesheet(const QString &extension, const QString &stylesheet, qint32 kind);

    QPointer<KPWindowController> _window;
    std::unique_ptr<KPExportPanelController> _sheet;
};
