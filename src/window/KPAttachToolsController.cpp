/*
 * Builds a palette of tool buttons from a table and routes each click to a document window. A
 * click invokes the controller method named by the tool's action; that method queues a command for
 * the window's controller and closes the palette. Each time the palette shows, the buttons are
 * enabled or disabled for the window that is current then.
 */
#include "window/KPAttachToolsController.h"
#include "window/KPSoundNoteOpening.h"

#include "app/KPActionRouter.h"
#include "window/KPWindowController.h"
#include "window/QNToolbarTable.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace {

// The first string is both the button's object name and the method invoked by name, so it must
// match a Q_INVOKABLE method; the compiler does not check this. The second is the command tested
// when enabling the button.
const QList<KPAttachToolsController::Tool> tools = {
    { "attachAudioNote", "addSoundNote", "Sound Note", "KPAttachAudioNote" },
    { "attachFile", "attachFile", "File", "KPAttachFile" },
    { "attachHyperlink", "attachHyperlink", "Hyperlink", "KPAttachHyperlink" },
};

} // namespace

KPAttachToolsController::KPAttachToolsController(QObject *parent)
    : KPPopoverController(parent)
{
}

KPAttachToolsController::~KPAttachToolsController() = default;

QWidget *KPAttachToolsController::toolRow(QObject *controller, const QList<Tool> &tools)
{
    auto *view = new QWidget;
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(6, 6, 6, 6);
    for (const Tool &tool : tools) {
        auto *button = new QToolButton(view);
        button->setObjectName(QString::fromLatin1(tool.action));
        button->setText(tr(tool.title));
        button->setIcon(QNToolbarTable::imageNamed(QString::fromLatin1(tool.image)));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFocusPolicy(Qt::StrongFocus);
        // The copy lets the click handler outlive the caller's tool list and its strings.
        const QByteArray action = tool.action;
        // With the controller as context, the connection ends when the controller is destroyed, so
        // the captured pointer is not used after that.
        connect(button, &QToolButton::clicked, controller, [controller, action, button] {
            QMetaObject::invokeMethod(
                controller, action.constData(), Qt::DirectConnection, Q_ARG(QObject *, button));
        });
        row->addWidget(button);
    }
    view->adjustSize();
    return view;
}

QWidget *KPAttachToolsController::loadView()
{
    return toolRow(this, tools);
}

QToolButton *KPAttachToolsController::buttonForAction(const QByteArray &action)
{
    return view()->findChild<QToolButton *>(QString::fromLatin1(action));
}

KPWindowController *KPAttachToolsController::documentWindowController()
{
    QWidget *window = KPActionRouter::shared().mainWindow();
    return window ? qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window))
                  : nullptr;
}

void KPAttachToolsController::popoverDidShow()
{
    // Runs on every showing, since the main window or what it can do may have changed since the
    // last one.
    validateButtons();
    KPPopoverController::popoverDidShow();
}

void KPAttachToolsController::validateButtons()
{
    KPWindowController *controller = documentWindowController();
    for (const Tool &tool : tools) {
        // The recorder lives in a layer above the window, installed at start-up.
        const bool installed = qstrcmp(tool.command, "addSoundNote") != 0 || KPSoundNoteOpening::isInstalled();
        buttonForAction(tool.action)
            ->setEnabled(installed && KPActionRouter::respondsToAction(controller, tool.command));
    }
}

void KPAttachToolsController::performInDocumentWindow(const QByteArray &command)
{
    if (KPWindowController *controller = documentWindowController()) {
        // The zero timer holds the command until control returns to the event loop, after the
        // close below has been called. If the controller is destroyed first, the command is
        // dropped.
        QTimer::singleShot(0, controller, [controller, command] {
            KPActionRouter::shared().sendAction(command, controller, nullptr);
        });
    }
    close(this);
}

void KPAttachToolsController::attachAudioNote(QObject *)
{
    // This name must stay equal to the command in the tool table; otherwise the button is enabled
    // for one command and sends another.
    performInDocumentWindow("addSoundNote");
}

void KPAttachToolsController::attachFile(QObject *)
{
    performInDocumentWindow("attachFile");
}

void KPAttachToolsController::attachHyperlink(QObject *)
{
    performInDocumentWindow("attachHyperlink");
}
