#include "app/KPDocumentSourceController.h"

#include "platform/Bundle.h"

#include <QWidget>

KPDocumentSourceController::KPDocumentSourceController(QObject *parent)
    : QObject(parent)
{
}

KPDocumentSourceController::~KPDocumentSourceController()
{
    delete _view.data();
}

QWidget *KPDocumentSourceController::view()
{
    if (!_view)
        _view = makeView();
    return _view;
}

QString KPDocumentSourceController::chooseButtonTitle() const
{
    return localized(QStringLiteral("Choose"));
}

QString KPDocumentSourceController::localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, QStringLiteral("SourceControllers"));
}

void KPDocumentSourceController::tellSelectionChanged()
{
    if (_delegate)
        _delegate->selectionDidChangeForDocumentSourceController(this);
}

void KPDocumentSourceController::tellApplied()
{
    if (_delegate)
        _delegate->documentSourceControllerDidApplySource(this);
}
