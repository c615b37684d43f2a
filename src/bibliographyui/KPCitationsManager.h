#pragma once

#include "bibliographyui/KPBibliographyDocumentDialog.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QStyledItemDelegate>
#include <memory>

class KPBibliographySourceNode;
class KPBibliographySourcesModel;
class KPCitationNode;
class KPDocumentNode;
class KPTableView;
class QSplitter;

// One row of the citations list: an owner (a group row, no citation) or one
// of that owner's citations.
struct KPCitationItem
{
    QString owner;
    std::shared_ptr<KPCitationNode> citation;
};

// The citations of one owner, or of every owner grouped by owner when the
// owner is the document (the document's group first, owners that are gone
// left out). Cards show the document's sources as they are: a citation of an
// id the document does not list shows a card for a missing source, and
// nothing is added to the document.
class KPCitationItemsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { CardColumn = 0, PagesColumn = 1 };
    // Above the card roles (KPBibliographySourcesModel::Role), which the
    // same delegate reads from these rows.
    enum Role { IsOwnerRole = Qt::UserRole + 100, PlaceholderRole };

    KPCitationItemsModel(KPDocumentNode *document, QObject *parent = nullptr);

    static QList<KPCitationItem> citationItems(KPDocumentNode &document, const QString &target);
    // "Topic: Title" and the like; "" for no node or a node of no kind named.
    static QString subtitleForNode(KPDocumentNode &document, KPNode *node);

    void setTarget(const QString &target);
    QString target() const { return _target; }
    const QList<KPCitationItem> &items() const { return _items; }
    int rowForCitation(const KPCitationNode *citation) const;
    // The listed source of that id; none (and none made) when it is missing.
    KPBibliographySourceNode *sourceForId(const QString &sourceId) const;
    void reload();

    // Citations of the sources, placed as a drop on `row` places them: on an
    // owner row appended for that owner, on a citation row inserted before
    // it for its owner, past the rows appended for the last citation's owner
    // (or the target). One undo step; the new citations in order.
    QList<std::shared_ptr<KPCitationNode>> addCitations(const QStringList &sourceIds, int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;

Q_SIGNALS:
    void citationsDropped(const QList<std::shared_ptr<KPCitationNode>> &citations);

private:
    QPointer<KPDocumentNode> _document;
    QString _target;
    QList<KPCitationItem> _items;
};

// A citation's pages: an empty field shows the model's placeholder
// (KPCitationItemsModel::PlaceholderRole), also as the hint of its editor.
class KPCitationPagesDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
};

// The citations window of a document window: the document's sources on the
// left, the target's citations on the right. Sources are cited by the
// "Add Citation" command or by dragging them onto the list; pages are typed
// in place for books; Delete removes a citation. Every change is an undo
// step of the document's, and the lists follow the document's messages.
class KPCitationsManager : public KPBibliographyDocumentDialog
{
    Q_OBJECT

public:
    // Heights of the citation list's owner (group) rows and citation rows.
    static constexpr int ownerRowHeight = 32;
    static constexpr int citationRowHeight = 48;

    explicit KPCitationsManager(KPDocumentNode *document, QWidget *parent = nullptr);

    void setCitationTargetId(const QString &target);
    QString citationTarget() const { return _items->target(); }
    void selectCitationId(const QString &citationId);

    KPTableView *sourcesTable() const { return _sourcesTable; }
    KPTableView *citationTable() const { return _citationTable; }
    KPCitationItemsModel *itemsModel() const { return _items; }
    // Reloads both lists now instead of on the next turn of the event loop.
    void updateControls();

public Q_SLOTS:
    // Cites the selected source, after the selected citation or for the target.
    void addCitation();
    // Removes the selected citation.
    void deleteCitation(QObject *sender = nullptr);
    // Closes this window and, a moment later, asks for the sources window,
    // which then takes its place over the document window.
    void manageSources();

Q_SIGNALS:
    void sourcesRequested();

protected:
    void reloadFromDocument() override { updateControls(); }

private:
    void updateTitle();
    void selectCitation(const KPCitationNode *citation);

    KPTableView *_sourcesTable = nullptr;
    KPTableView *_citationTable = nullptr;
    KPBibliographySourcesModel *_sources = nullptr;
    KPCitationItemsModel *_items = nullptr;
    QString _selectedCitationId;
};
