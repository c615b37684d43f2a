#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
#include <QFileDialog>
class QLabel;

// The small view below an open or save dialog whose pop-up of file kinds
// (each item's data an import type code) restricts the dialog to the
// chosen kind's extensions. Whoever places it sets the dialog, then reads
// the chosen code when the dialog closes.
//
//     KPAccessoryFileTypeViewController accessory;
//     accessory.addType(tr("RIS"), 8894);
//     accessory.setPanel(&dialog);
class KPAccessoryFileTypeViewController : public QWidget
{
    Q_OBJECT

public:
    explicit KPAccessoryFileTypeViewController(QWidget *parent = nullptr);

    QLabel *titleField() const { return _title; }
    QComboBox *typelistButton() const { return _types; }
    void addType(const QString &title, int importType);
    int selectedType() const;

    // Not owned; null until set.
    QFileDialog *panel() const { return _panel; }
    void setPanel(QFileDialog *panel) { _panel = panel; }

    // The pop-up's action: the dialog shows only the chosen kind's files.
    void typeChanged();

private:
    QLabel *_title = nullptr;
    QComboBox *_types = nullptr;
    QPointer<QFileDialog> _panel;
};
