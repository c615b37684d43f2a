#pragma once

#include "app/KPDocumentSourceController.h"

class QListWidget;

// The start screen's "Import": the kinds of other programs' documents that
// can be imported; choosing one asks for a file of that kind.
class KPSourceControllerImport : public KPDocumentSourceController
{
    Q_OBJECT

public:
    using KPDocumentSourceController::KPDocumentSourceController;

    // The import type codes offered, in display order.
    static QList<int> importCodes();
    bool selectItemAtIndex(qsizetype index);
    QListWidget *grid() const { return _importImageView; }

    void applyDocumentSource(QObject *sender) override;
    bool canApplyDocumentSource() const override { return _chosenCode > 0; }
    QIcon iconForSource() const override;
    QString iconDescriptionForSource() const override;
    QString descriptionForSource() const override;
    QString descriptionActionForSource() const override;
    QString titleForSource() const override;
    QString chooseButtonTitle() const override;

protected:
    QWidget *makeView() override;

private:
    QListWidget *_importImageView = nullptr;
    int _chosenCode = 0;
};
