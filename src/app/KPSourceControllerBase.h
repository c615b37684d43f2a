#pragma once

#include "app/KPSourceControllerTemplates.h"

// The start screen's "New": one blank base document per layout the
// skill-level profile offers, made into a new untitled document.
class KPSourceControllerBase : public KPSourceControllerTemplates
{
    Q_OBJECT

public:
    using KPSourceControllerTemplates::KPSourceControllerTemplates;

    KPTemplateFilter &filter() override;
    QList<KPTemplateItem *> activeItems() override;
    void applyDocumentSource(QObject *sender) override;
    QIcon iconForSource() const override;
    QString iconDescriptionForSource() const override;
    QString descriptionForSource() const override;
    QString descriptionActionForSource() const override;
    QString titleForSource() const override;
    QString chooseButtonTitle() const override;

protected:
    bool showsCategories() const override { return false; }
    KPDocument *openNewDocumentWithTemplate(const QString &path) override;
};
