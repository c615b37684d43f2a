#pragma once

#include "window/KPPopoverController.h"

#include <QList>

class KPWindowController;
class QToolButton;

// The attach palette of a document window: a sound note, a file or a
// hyperlink for the selected topics. Each button closes the palette and then
// has the document window the user works in run its command, once the
// palette is gone (the command opens a panel of its own). A button is
// enabled only while that window can run its command; with no document
// window a button only closes the palette.
class KPAttachToolsController : public KPPopoverController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPAttachToolsController)

public:
    explicit KPAttachToolsController(QObject *parent = nullptr);
    ~KPAttachToolsController() override;

    // One button of a tool palette: it invokes `action` (taking the button)
    // on the palette's controller.
    struct Tool
    {
        const char *action;
        const char *command; // of the document window
        const char *title;
        const char *image;
    };
    // A row of the tools' buttons, each named after its action.
    static QWidget *toolRow(QObject *controller, const QList<Tool> &tools);

    // The button that sends a tool's action ("attachFile").
    QToolButton *buttonForAction(const QByteArray &action);
    // The document window controller the tools work for, if any.
    static KPWindowController *documentWindowController();

    Q_INVOKABLE void attachAudioNote(QObject *sender);
    Q_INVOKABLE void attachFile(QObject *sender);
    Q_INVOKABLE void attachHyperlink(QObject *sender);

protected:
    QWidget *loadView() override;
    void popoverDidShow() override;

private:
    void performInDocumentWindow(const QByteArray &command);
    void validateButtons();
};
