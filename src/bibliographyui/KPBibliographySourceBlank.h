#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

class KPBibliographySourceManager;
class KPTableView;

// The kinds a blank source can be made of, one card each, with an "Add"
// button.
class KPBibliographyKindsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
};

// The pane of the sources window that starts a blank source: the kinds as
// cards; a double click, Space or a card's "Add" button makes an empty
// source of that kind, which the window then shows to be filled in, and
// the pane goes.
//
//     auto *pane = new KPBibliographySourceBlank(manager, manager);
//     pane->actionAdd(0);   // a new book
class KPBibliographySourceBlank : public QWidget
{
    Q_OBJECT

public:
    // "Book", "JournalArticle", "Film", "InternetSite".
    static const QStringList &items();

    explicit KPBibliographySourceBlank(
        KPBibliographySourceManager *manager, QWidget *parent = nullptr);

    KPTableView *sourcesTable() const { return _sourcesTable; }
    KPBibliographySourceManager *manager() const { return _manager; }

public Q_SLOTS:
    void actionAdd(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<KPBibliographySourceManager> _manager;
    KPTableView *_sourcesTable = nullptr;
};
