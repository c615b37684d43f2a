#pragma once

#include "dates/QNDateTimeFormatter.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "views/KPOutlineColumns.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <array>
#include <functional>
#include <unordered_map>

class KPBranchNode;
class KPDocumentNode;
class KPLayoutContext;
class KPTaskNode;

// The document's branches as the rows of an outline: an index's internal
// pointer is its KPBranchNode, columns are the outline's catalogue
// (KPOutlineColumns), values and edits go through the model's setters.
//
//     KPOutlineModel model;
//     model.setContext(context);   // the view's layout context: focus and filter
//     treeView->setModel(&model);
//
// The document tells of its changes after the fact, so the model keeps a
// shadow of every fetched parent's visible children and turns a change of a
// branch list into inserted, removed and moved rows by comparing the two; a
// property change becomes dataChanged of its row; only focus, filter and
// time-scale changes reset the model. Main thread only.
class KPOutlineModel : public QAbstractItemModel,
                       public KPNodeObserving::BranchNodeChange,
                       public KPNodeObserving::DocumentNodeChange,
                       public KPNodeObserving::NodeDidChangeProperty,
                       public KPNodeObserving::NodeAttach,
                       public KPNodeObserving::NodeDetach,
                       public KPNodeObserving::TaskNodeChange,
                       public KPNodeObserving::ReferenceNodeChange,
                       public KPNodeObserving::CommentNodeChange,
                       public KPNodeObserving::PictureNodeChange
{
    Q_OBJECT

public:
    enum Role {
        BranchRole = Qt::UserRole + 1,
        ImagesRole, // QList<QImage>: the icons and indicators columns
        NotesRole, // QVariantList of {text, uid}: the title's text notes
        CrossedRole, // bool: the text is struck through
        PopUpItemsRole, // QStringList: the items of a pop-up cell
        PopUpIndexRole, // int: the chosen item of a pop-up cell
    };
    // A predecessor link as text gives it and as the model holds it.
    struct Relation
    {
        qint64 entry = 0;
        quint32 type = 1;
        double value = 0;
        quint32 format = 21;
        bool operator==(const Relation &) const = default;
    };
    struct RelationDiff
    {
        QList<Relation> changed, removed, added;
    };
    // What must change to bring the current links in line with the new
    // ones; of two new links to one entry the first counts.
    static RelationDiff diffRelations(const QList<Relation> &current, QList<Relation> wanted);
    // Called with the message of a link refused or an entry out of range.
    using AlertHandler = std::function<void(const QString &title, const QString &message)>;
    void setAlertHandler(AlertHandler handler) { _alert = std::move(handler); }

    explicit KPOutlineModel(QObject *parent = nullptr);
    ~KPOutlineModel() override;

    void alert(const QString &title, const QString &message) const;
    // The "Invalid value" alert for an entry the cell refuses, with the reason.
    void refuse(const QString &reason) const;

    void setContext(KPLayoutContext *context, KPOutlineColumns::Mode mode);
    KPLayoutContext *context() const { return _context; }
    KPDocumentNode *document() const { return _document; }
    KPOutlineColumns columns() const;

    KPBranchNode *branchForIndex(const QModelIndex &index) const;
    QModelIndex indexForBranch(KPBranchNode *branch, int column = 0) const;
    // The visible children of a branch (null: the top level), after filter
    // and focus.
    QList<KPBranchNode *> visibleChildren(KPBranchNode *parent) const;
    // The branch whose title is being edited shows its title without number.
    void setEditedBranch(KPBranchNode *branch) { _editedBranch = branch; }
    void setShowTextNotes(bool show) { _showTextNotes = show; }
    bool showTextNotes() const { return _showTextNotes; }
    void setBaseFont(const QFont &font);
    // The header's background and text; invalid colours leave the style's.
    void setHeaderColors(const QColor &background, const QColor &text)
    {
        _headerBackground = background;
        _headerText = text;
    }
    QColor headerBackground() const { return _headerBackground; }
    QColor headerText() const { return _headerText; }
    // Only focus, filter and time-scale changes call it.
    void reload();
    // A view of one topic: its row is the only top row, whatever the
    // document's focus; null shows the document again.
    void setRootBranch(KPBranchNode *branch);
    KPBranchNode *rootBranch() const { return _rootBranch; }

    // Whether a column has no non-empty value; the count follows the change
    // messages, so asking costs nothing.
    bool isEmptyColumn(int column) const;
    void setTracksEmptyColumns(bool track);

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // The value a column shows for a branch (Display role), and whether a
    // column's cell of a branch may be edited.
    QVariant valueForColumn(int column, KPBranchNode *branch) const;
    bool isEditable(int column, KPBranchNode *branch) const;
    // Writes what was typed into a cell; false when nothing changed. A date
    // typed into a date cell also sets the cell's resolution to the detail
    // it was typed with.
    bool setValueForColumn(int column, KPBranchNode *branch, const QVariant &value);
    // The formatter of a branch's Start or End cell, at its resolution.
    QNDateTimeFormatter dateFormatter(int column, KPBranchNode *branch) const;
    QString resourcesText(KPBranchNode *branch) const;
    void applyNewRelations(const QList<Relation> &relations, KPTaskNode *task);

    // Observers.
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;
    void notifiedOfNodeAttach(KPNode *node) override;
    void notifiedOfNodeDetach(KPNode *node) override;
    void notifiedOfTaskNodeChange(KPNode *task, const QString &key) override;
    void notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &key) override;
    void notifiedOfCommentNodeChange(KPNode *comment, const QString &key) override;
    void notifiedOfPictureNodeChange(KPNode *picture, const QString &key) override;

Q_SIGNALS:
    // A column became empty or stopped being empty.
    void emptyColumnsChanged();
    // Rows of a parent were inserted by a change of the document, or a
    // branch was opened or closed; the view brings the rows' collapsed
    // state in line.
    void branchesChanged();
    // Everything was reset.
    void reloaded();
    // What every row shows may differ (the document's style changed).
    void displayChanged();
    // A change that may make the cells of a column wider or narrower (dates,
    // icons, a task's indicators); the view fits the column to them.
    void columnContentChanged(int column);

private:
    struct Shadow
    {
        KPBranchNode *parent = nullptr;
        qsizetype row = 0;
        bool fetched = false;
        QList<KPBranchNode *> children;
    };
    Shadow *shadowOf(KPBranchNode *branch) const;
    Shadow &fetched(KPBranchNode *parent) const;
    void renumber(KPBranchNode *parent, Shadow &shadow) const;
    void purge(KPBranchNode *branch);
    void syncChildren(KPBranchNode *parent);
    void rowChanged(KPBranchNode *branch);
    static KPBranchNode *branchOf(KPNode *node);
    KPBranchNode *topBranch() const;
    void observe(KPDocumentNode *document);
    // Empty-column counts.
    void countBranch(KPBranchNode *branch);
    static bool countsAsEmptyColumn(int column);
    bool hasValue(int column, KPBranchNode *branch) const;
    void uncountBranch(KPBranchNode *branch);
    void recountAll();
    struct LevelColors
    {
        QColor text, background;
    };
    const LevelColors &colorsFor(KPBranchNode *branch) const;
    KPNode *styleNodeFor(KPBranchNode *branch) const;
    QString titleText(KPBranchNode *branch) const;

    QPointer<KPLayoutContext> _context;
    QPointer<KPDocumentNode> _document;
    KPOutlineColumns::Mode _mode = KPOutlineColumns::Mode::Outline;
    // Node-based: a shadow stays where it is while others come and go.
    mutable std::unordered_map<KPBranchNode *, Shadow> _shadows;
    mutable Shadow _root;
    KPBranchNode *_focusRoot = nullptr;
    QPointer<KPBranchNode> _rootBranch;
    KPBranchNode *_editedBranch = nullptr;
    bool _showTextNotes = false;
    QColor _headerBackground;
    QColor _headerText;
    bool _tracksEmpty = false;
    std::array<QSet<KPBranchNode *>, KPOutlineColumns::Count> _nonEmpty;
    mutable QHash<KPNode *, LevelColors> _colors;
    QFont _font, _boldFont;
    AlertHandler _alert;
    // Keys the alerts waiting for the run loop apart, so none replaces another.
    mutable quint64 _alertCount = 0;
};
