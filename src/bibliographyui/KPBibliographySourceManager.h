#pragma once

#include "bibliographyui/KPBibliographyDocumentDialog.h"
#include "model/KPNodeObserving.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QPointer>
#include <QStyledItemDelegate>
#include <memory>

class KPBibliographySourceBlank;
class KPBibliographySourceNode;
class KPCitationOwnersController;
class KPBibliographySourceWorldCat;
class KPDocumentNode;
class KPNode;
class KPTableView;
class QAction;
class QIcon;
class QSplitter;
class QTreeView;

// The private drag type of sources: the ids of the dragged sources and the
// document they belong to, so no other document's window takes them.
extern const QString KPSourceItemMimeType;
QByteArray sourceItemData(KPDocumentNode *document, const QStringList &sourceIds);
// The ids, or none when the data belongs to another document or is not ours.
QStringList sourceIdsFromItemData(KPDocumentNode *document, const QByteArray &data);

// The document's listed source of that id; none, and none made, when the
// document lists no such source (viewing citations never edits the document).
KPBibliographySourceNode *listedBibliographySource(
    KPDocumentNode *document, const QString &sourceId);

// The document's sources as cards, one a row.
class KPBibliographySourcesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // AddButtonRole: true for a card that shows an "Add" button in place of
    // the citation count. HeadingRole: true for a row that is no card but a
    // heading (a citing object's), drawn as its text alone.
    enum Role {
        SecondLineRole = Qt::UserRole + 1,
        CitationCountRole,
        TypeRole,
        SourceIdRole,
        AddButtonRole,
        HeadingRole
    };

    explicit KPBibliographySourcesModel(KPDocumentNode *document, QObject *parent = nullptr);

    KPBibliographySourceNode *sourceAt(int row) const;
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

private:
    QPointer<KPDocumentNode> _document;
    // Citations by source id, counted at each reload.
    QHash<QString, int> _citationCounts;
};

// A source's card: a badge of its kind, both description lines and, at
// the right, the number of citations or an "Add" button.
class KPBibliographyCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QColor tintColorForType(const QString &type);
    // The citation count's place in a card.
    static QRect citationsRect(const QRect &card);
    static QRect addButtonRect(const QRect &card);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The current source's attributes under the groups "Standard" and "Advanced";
// the value column edits them as typed, persons separated by ";".
class KPBibliographyAttributesModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using QAbstractItemModel::QAbstractItemModel;

    void setSource(KPBibliographySourceNode *source);
    // None once the source is gone.
    KPBibliographySourceNode *source() const { return _source.lock().get(); }
    // The text a value shows: persons joined by ";", a text as it is.
    static QString displayValue(const QVariant &value);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList names(int group) const;
    std::weak_ptr<KPBibliographySourceNode> _source;
};

// The bibliography sources window of one document window: the sources as
// cards on the left, the current source's attributes on the right, a
// toolbar to add a blank source of a kind, import and export. It keeps no
// copy of the sources: every change is an undoable edit of the document's,
// and it reloads when the document announces one.
//
//     auto *manager = new KPBibliographySourceManager(document, window);
//     manager->open();   // window-modal
class KPBibliographySourceManager : public KPBibliographyDocumentDialog
{
    Q_OBJECT

public:
    static const QStringList &supportedTypes();
    // A kind's or language's key in "BBST_Localizable".
    static QString keyForType(const QString &type);
    static QString keyForLang(const QString &language);
    // The image of a citing object's kind ("kp_owner_branch" ...), and the
    // icon made of it.
    static QString iconNameForOwnerNode(const KPNode *node);
    static QIcon iconForOwnerNode(const KPNode *node);
    // The image of a source kind ("BB_Book" ...); null for no kind or a
    // kind without one.
    static QImage iconForType(const QString &type);

    explicit KPBibliographySourceManager(KPDocumentNode *document, QWidget *parent = nullptr);
    KPTableView *sourcesTable() const { return _sourcesTable; }
    QTreeView *propertiesOutline() const { return _propertiesOutline; }
    KPBibliographySourcesModel *sourcesModel() const { return _sources; }
    KPBibliographyAttributesModel *attributesModel() const { return _attributes; }
    int currentSourceIndex() const { return _currentSourceIndex; }
    QAction *actionForIdentifier(const QString &identifier) const;
    // An owner id callers may keep here; the window does not use it, and
    // forgets it when it closes.
    void setCitationTargetId(const QString &target) { _citationTarget = target; }
    QString citationTarget() const { return _citationTarget; }

    // Adds a finished source and selects it; a listed source with its id is
    // selected instead.
    void addSource(const std::shared_ptr<KPBibliographySourceNode> &source);
    // An empty source of that kind with a new id, added and selected.
    std::shared_ptr<KPBibliographySourceNode> addSourceWithType(const QString &type);
    void selectSourceItemAtIndex(int index);
    // Reloads both lists now instead of on the next turn of the event loop.
    void reloadNow();
    // The popover of the objects citing that source, shown under `anchor`
    // (list viewport coordinates) or the window's middle.
    KPCitationOwnersController *showCitations(const QString &sourceId, const QRect &anchor = {});
    // The pane that starts a blank source of a kind, under the "New Source"
    // button; made on first use.
    KPBibliographySourceBlank *newSource();
    // The online search pane, made on first use.
    KPBibliographySourceWorldCat *showSearch();
    // The page of a reference manager ("Zotero", "Mendeley") over the lists;
    // the references it hands back become sources of this document and the
    // page closes. Null when no page address is set.
    QWidget *showReferencing(const QString &sourceName);
    void closeReferencing();
    QWidget *referencingPane() const { return _referencingPane; }

public Q_SLOTS:
    // Removes the selected source with its citations.
    void deleteItem(QObject *sender = nullptr);
    void importSource();
    void exportSource();

Q_SIGNALS:
    // A card's citation count was clicked.
    void citationsRequested(const QString &sourceId, const QRect &cardRect);
    // The user chose a citing object in the owners popover; the window then
    // closes so that the document window can show the object selected.
    void ownerSelected(const QString &ownerId);

protected:
    void reloadFromDocument() override { reloadNow(); }

private:
    void selectRow(int row);
    // A pane of the window shown under its toolbar button.
    void showUnderButton(QWidget *pane, const QString &identifier);
    // Only the button of the page shown is on.
    void updateReferencingButtons();

    KPTableView *_sourcesTable = nullptr;
    QTreeView *_propertiesOutline = nullptr;
    QSplitter *_splitView = nullptr;
    KPBibliographySourcesModel *_sources = nullptr;
    KPBibliographyAttributesModel *_attributes = nullptr;
    QHash<QString, QAction *> _actions;
    int _currentSourceIndex = -1;
    KPBibliographySourceBlank *_blank = nullptr;
    KPBibliographySourceWorldCat *_search = nullptr;
    QWidget *_referencingPane = nullptr;
    QString _referencingSource;
    QString _citationTarget;
};
