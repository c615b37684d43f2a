#pragma once

#include "inspectors/KPInspectorController.h"

#include <QHash>
#include <QPointer>
#include <memory>

class KPInspectorView;

// One pane stacking the topic, picture, comment and connection panes by the
// kind of selection: the topic pane (with the picture pane under it when a
// topic has a picture) for topics, else the picture, comment or connection
// pane. Belongs to the floating mode; the sidebar does not list it.
class KPAttributesInspector : public KPInspectorController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPAttributesInspector)

public:
    explicit KPAttributesInspector(QObject *parent = nullptr);
    ~KPAttributesInspector() override;

    bool isApplicable() const override { return true; }
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;

protected:
    void selectionWillChange() override;
    void selectionDidChange() override;

private:
    // The sub-pane of a registered class, made on first need; null when
    // no such pane is registered.
    KPInspectorController *subInspector(const QString &className) const;

    std::unique_ptr<KPInspectorView> _containerView;
    mutable QList<KPInspectorController *> _inspectors;
    mutable QHash<QString, KPInspectorController *> _byName;
};
