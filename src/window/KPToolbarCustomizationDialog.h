#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class KPToolbar;
class QListWidget;

// Chooses what a toolbar holds: the items its delegate allows (those it
// can make), separators and spaces, in the order the user sets. Accepting
// hands the choice to the toolbar, which keeps it under its identifier.
//
//     auto *dialog = new KPToolbarCustomizationDialog(toolbar, window);
//     dialog->setAttribute(Qt::WA_DeleteOnClose);
//     dialog->open();
//
// There is no text-only or small mode to choose. Main thread only.
class KPToolbarCustomizationDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPToolbarCustomizationDialog)

public:
    KPToolbarCustomizationDialog(KPToolbar *toolbar, QWidget *parent = nullptr);
    ~KPToolbarCustomizationDialog() override;

    QStringList chosenIdentifiers() const;
    // Allowed items not chosen yet, then the separator and the spaces,
    // which may be chosen any number of times.
    QStringList availableIdentifiers() const;
    // Inserts the identifier at the row (-1: at the end); an identifier not
    // offered is refused.
    bool addItem(const QString &identifier, int row = -1);
    void removeItemAt(int row);
    void moveItem(int from, int to);
    void useDefaultSet();

    void accept() override;

private:
    void setChosen(const QStringList &identifiers);
    void refreshAvailable();
    QString titleFor(const QString &identifier) const;

    QPointer<KPToolbar> _toolbar;
    QStringList _offered;
    QListWidget *_available = nullptr;
    QListWidget *_chosen = nullptr;
};
