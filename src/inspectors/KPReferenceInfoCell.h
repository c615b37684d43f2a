#pragma once

#include "model/KPNodeObserving.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRectF>
#include <QToolButton>
#include <QWidget>
#include <memory>

class KPCellListView;
class KPDocumentNode;
class KPReferenceNode;

// Shows and edits one link or attachment of a branch inside a
// KPCellListView: a title row with the icon, then by the kind of reference
// the export check box, a path row, a link row with its link-type pop-up,
// and the HTML display check boxes. Every edit goes straight into the node,
// and the cell follows the node's change notices.
//
//     auto *cell = new KPReferenceInfoCell;
//     cell->setNode(attachment);
//     cell->setTarget(pane);     // answers deleteObject(QObject*), executeObject(QObject*)
//     list->addCell(cell);
//
// Main thread only.
class KPReferenceInfoCell : public QWidget,
                            public KPNodeObserving::ReferenceNodeChange,
                            public KPNodeObserving::NodeDidChangeProperty
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPReferenceInfoCell)

public:
    // The parts a cell shows.
    enum Part : quint32 {
        ShowsIcon = 1 << 0,
        ShowsTitle = 1 << 1,
        ShowsReference = 1 << 2,
        ShowsBrowseRef = 1 << 3,
        ShowsLinkLabel = 1 << 4,
        ShowsLink = 1 << 5,
        ShowsBrowseLink = 1 << 6,
        ShowsExport = 1 << 7,
        ShowsOpenIn = 1 << 8,
        ShowsAsButton = 1 << 9,
    };
    // The items of the link-type pop-up.
    enum LinkType { LinkToFile = 0, LinkToFolder = 1, WebLink = 2, MailLink = 3, NoLink = 4 };

    explicit KPReferenceInfoCell(QWidget *parent = nullptr);
    ~KPReferenceInfoCell() override;

    void setNode(const std::shared_ptr<KPReferenceNode> &node);
    KPReferenceNode *node() const { return _node.get(); }
    // Receives the cell's delete and execute requests; not owned.
    void setTarget(QObject *target) { _target = target; }
    QObject *target() const { return _target; }
    // Separator line and regular controls, or a rounded frame and small ones.
    void setNewLook(bool newLook);
    bool newLook() const { return _newlook; }
    void setControlView(KPCellListView *view) { _view = view; }

    // The parts a node of that kind shows.
    static quint32 partsForNode(KPReferenceNode *node);
    quint32 shownParts() const { return _flags; }
    LinkType selectedLinkType() const { return _linkType; }

    // A cell 200 wide.
    QSizeF cellSize();
    // The bounds' width by the height of the layout in them.
    virtual QSizeF cellSizeForBounds(const QRectF &rect);

    void startTitleEditing();

    // The target a web link's text becomes: the text when it makes a URL
    // with a scheme, else the text after "file://" when it begins with "/"
    // and after "https://" otherwise. The node's own link is first
    // percent-encoded when it makes no URL at all; empty stays empty.
    static QString webTargetForText(const QString &text, bool encodeInvalid);

    // Actions; a sender that is a menu item toggles its own state.
    Q_INVOKABLE void exportCheck(QObject *sender);
    Q_INVOKABLE void openInCheck(QObject *sender);
    Q_INVOKABLE void showAsButtonCheck(QObject *sender);
    void linkTypeSelect(int item);
    Q_INVOKABLE virtual void browsePath(QObject *sender);
    Q_INVOKABLE void browseURL(QObject *sender);
    Q_INVOKABLE void deleteObject(QObject *sender);
    Q_INVOKABLE void executeObject(QObject *sender);

    // The sub-controls, made on first need (null until then).
    QLabel *iconCell() const { return _iconCell; }
    QLineEdit *titleCell() const { return _titleCell; }
    QLineEdit *referenceCell() const { return _referenceCell; }
    QToolButton *browseRefCell() const { return _browseRefCell; }
    QToolButton *linkTypeCell() const { return _linkTypeCell; }
    QMenu *linkTypeMenuCell() const { return _linkTypeMenuCell; }
    QLineEdit *linkCell() const { return _linkCell; }
    QToolButton *browseLinkCell() const { return _browseLinkCell; }
    QCheckBox *exportCell() const { return _exportCell; }
    QCheckBox *openInCell() const { return _openInCell; }
    QCheckBox *asButtonCell() const { return _asButtonCell; }

    void notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &key) override;
    // Title and export flag are stored values of the node.
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Layout
    {
        QRectF icon, title, reference, browseRef, linkLabel, link, browseLink, exportBox, openIn,
            asButton;
        qreal height = 0;
    };
    Layout tileWithFrame(const QRectF &frame) const;
    void applyLayout();
    void adjustToNode();
    void updateFromNode();
    void observe(bool on);
    void makeSubcells();
    QCheckBox *makeCheckBox(const char *title, void (KPReferenceInfoCell::*action)(QObject *));
    QToolButton *makeBrowseButton(void (KPReferenceInfoCell::*action)(QObject *));
    void textDidEndEditing(QLineEdit *field);
    void showContextMenu(const QPoint &globalPos);
    void packWhenDocumentPacked(KPReferenceNode *reference);
    bool isPictureAttachment() const;
    // The reference the path row shows: the node, or a connection's link.
    KPReferenceNode *pathReference() const;

    std::shared_ptr<KPReferenceNode> _node;
    QPointer<KPDocumentNode> _observedDocument;
    QPointer<KPCellListView> _view;
    QPointer<QObject> _target;
    bool _newlook = false;
    quint32 _flags = 0;
    LinkType _linkType = LinkToFolder;
    QPointer<QLabel> _iconCell;
    QPointer<QLineEdit> _titleCell;
    QPointer<QLineEdit> _referenceCell;
    QPointer<QToolButton> _browseRefCell;
    QPointer<QToolButton> _linkTypeCell;
    QPointer<QMenu> _linkTypeMenuCell;
    QPointer<QLineEdit> _linkCell;
    QPointer<QToolButton> _browseLinkCell;
    QPointer<QCheckBox> _exportCell;
    QPointer<QCheckBox> _openInCell;
    QPointer<QCheckBox> _asButtonCell;
    QPointer<QLineEdit> _currentlyEditingCell;
};
