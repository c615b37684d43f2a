/*
 * Holds what the editor's panels share: a fixed toolbar, hooks that do nothing until a panel
 * overrides them, and a target type that restoreTargetType and storeTargetType keep in the user
 * defaults.
 */
#include "capture/editor/KPEditorPanelController.h"

#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QToolBar>

KPEditorPanelController::KPEditorPanelController(KPCaptureEditor *editor)
    : _toolbar(new QToolBar)
    , _editor(editor)
{
    _toolbar->setMovable(false);
    _toolbar->setFloatable(false);
}

KPEditorPanelController::~KPEditorPanelController()
{
    // The editor's window may hold the toolbar; it is ours all the same.
    delete _toolbar;
}

void KPEditorPanelController::editorViewWillAddToView(QWidget *)
{
}
void KPEditorPanelController::editorViewDidAddToView()
{
}
void KPEditorPanelController::editorViewWillRemove()
{
}
void KPEditorPanelController::editorViewDidRemove()
{
}
void KPEditorPanelController::editorWillShow()
{
}
void KPEditorPanelController::editorDidShow()
{
}

bool KPEditorPanelController::shouldChangeResource()
{
    return true;
}

void KPEditorPanelController::chooseTarget(QObject *sender)
{
    // A sender that is no combo box changes nothing; an entry without integer data gives 0.
    if (auto *box = qobject_cast<QComboBox *>(sender))
        _targetType = box->currentData().toInt();
}

void KPEditorPanelController::restoreTargetType(int fallback)
{
    // metaObject is virtual, so the key carries the concrete panel's name, such as
    // KPCaptureTextEditor.targetType; storeTargetType must build the same one.
    const QString key = QLatin1String(metaObject()->className()) + QStringLiteral(".targetType");
    const QVariant stored = platform::UserDefaults::standard().object(key);
    // The fallback counts only while nothing is stored; a stored value that is no number reads as
    // 0.
    _targetType = stored.isValid() ? stored.toInt() : fallback;
}

void KPEditorPanelController::storeTargetType() const
{
    const QString key = QLatin1String(metaObject()->className()) + QStringLiteral(".targetType");
    platform::UserDefaults::standard().setInteger(key, _targetType);
}
