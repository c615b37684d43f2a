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
    bool workWithAI() const override { return true; }
    bool activeForAI() const override { return canUseAI(); }
    // A map-layout base document is chosen: only a map starts the assistant.
    bool canUseAI() const;

protected:
    bool showsCategories() const override { return false; }
    KPDocument *openNewDocumentWithTemplate(const QString &path) override;
    KPDocument *openNewDocumentWithTemplate(const QString &path, bool activateAI);
};
