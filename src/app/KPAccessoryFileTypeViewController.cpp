/*
 * Shows a label and a pop-up of file kinds in a row, and turns the user's pick into the name
 * filter of the linked dialog. The import type code travels as item data from addType to
 * selectedType, which typeChanged uses to look up the extensions.
 */
#include "app/KPAccessoryFileTypeViewController.h"

#include "app/KPAppController.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>

KPAccessoryFileTypeViewController::KPAccessoryFileTypeViewController(QWidget *parent)
    : QWidget(parent)
{
    _title = new QLabel(this);
    _types = new QComboBox(this);
    _types->setObjectName(QStringLiteral("typelistButton"));
    // This signal comes from the user's picks only, so adding items leaves the dialog's filter
    // alone.
    connect(_types, &QComboBox::activated, this, &KPAccessoryFileTypeViewController::typeChanged);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(_title);
    layout->addWidget(_types, 1);
}

void KPAccessoryFileTypeViewController::addType(const QString &title, int importType)
{
    _types->addItem(title, importType);
}

int KPAccessoryFileTypeViewController::selectedType() const
{
    return _types->currentIndex() < 0 ? -1 : _types->currentData().toInt();
}

void KPAccessoryFileTypeViewController::typeChanged()
{
    if (!_panel)
        return;
    QStringList patterns;
    for (const QString &extension : KPAppController::documentTypesForImportType(selectedType()))
        patterns << QStringLiteral("*.") + extension;
    // A kind without extensions would hide every file: leave the dialog be.
    if (patterns.isEmpty())
        return;
    // "Images" with png and jpg becomes "Images (*.png *.jpg)".
    _panel->setNameFilter(QStringLiteral("%1 (%2)").arg(_types->currentText(), patterns.join(QLatin1Char(' '))));
    _panel->update();
}
