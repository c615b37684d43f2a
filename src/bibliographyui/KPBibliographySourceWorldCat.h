#pragma once

#include <QAbstractListModel>
#include <QWidget>
#include <memory>

class KPBibliographyEngine;
class KPBibliographySourceManager;
class KPBibliographySourceNode;
class KPTableView;
class QLabel;
class QLineEdit;

// The matches of the online search, in pages of ten, with a last "more" row
// while fewer than the total are loaded.
class KPBibliographySearchResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    QList<std::shared_ptr<KPBibliographySourceNode>> sources;
    qint64 total = 0;

    bool isMoreRow(int row) const { return row == sources.size() && hasMoreRow(); }
    bool hasMoreRow() const { return !sources.isEmpty() && sources.size() < total; }
    // "%i items from %i", or "Last item from %li" when one is left.
    static QString moreText(qint64 loaded, qint64 total);
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
};

// The online search pane of the sources window: keywords, a language and a
// kind, the matches as cards; a match becomes a source of the document by a
// double click, Space or its card's "Add" button. A failed search says so
// under the field instead of showing an empty list. Hiding the pane cancels
// a running search.
class KPBibliographySourceWorldCat : public QWidget
{
    Q_OBJECT

public:
    static const QStringList &supportedTypes();
    static const QStringList &supportedLanguages();
    static constexpr int pageSize = 10;

    explicit KPBibliographySourceWorldCat(
        KPBibliographySourceManager *manager, QWidget *parent = nullptr);
    ~KPBibliographySourceWorldCat() override;

    QLineEdit *searchField() const { return _searchField; }
    KPTableView *sourcesTable() const { return _sourcesTable; }
    KPBibliographySearchResultsModel *results() const { return _results; }
    KPBibliographyEngine *engine() const { return _engine; }
    QString statusText() const;
    QString currentString() const { return _currentString; }

public Q_SLOTS:
    // Searches the field's keywords: the next page of the same keywords, or
    // the first of new ones. A search running is not interrupted.
    void startSearch();
    void more();
    // Adds the match of that row, or loads more on the "more" row.
    void actionAdd(int row);
    void searchLanguage(const QString &language);
    void searchType(const QString &type);
    void resetCurrentSearch();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void received(const QVariantMap &result, const QString &error);

    KPBibliographySourceManager *_manager = nullptr;
    KPBibliographyEngine *_engine = nullptr;
    QLineEdit *_searchField = nullptr;
    QLabel *_status = nullptr;
    KPTableView *_sourcesTable = nullptr;
    KPBibliographySearchResultsModel *_results = nullptr;
    QString _currentString;
};
