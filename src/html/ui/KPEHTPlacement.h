#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class KPBranchNode;
class KPNode;

// How a branch's objects (text notes, attachments, connections, comment,
// picture, linked floating items) sit on its published page: rows of boxes
// with widths in percent, hidden entries and alignments. The placement lives
// in the document's "export.html.placement" option set, keyed by the
// branch's id, so it is saved with the map; every change is written there at
// once. The editor widget draws and drives this; the site generator reads it
// through placementForNode(), which also brings up to date the placement of
// branches nobody opened in the editor.
class KPEHTPlacement : public QObject
{
    Q_OBJECT
public:
    enum RecordFlag : quint8 {
        Box = 0x01,
        RowBand = 0x02,
        Gap = 0x04,
        GapBoxLeft = 0x08,
        GapBoxRight = 0x10,
        Shown = 0x20,
    };
    struct Record
    {
        QRectF rect;
        int position = 0; // index into "index"
        int row = 0;
        quint8 flags = 0;
        bool hasObject = false;
    };

    static constexpr qreal kRowPitch = 34;
    static constexpr qreal kBand = 6;
    static constexpr qreal kBoxHeight = 28;
    static constexpr qreal kMargin = 6;

    // Attached: shown by an editor; a detached placement marks branches that
    // gained objects for review instead.
    explicit KPEHTPlacement(bool attached = true, QObject *parent = nullptr);
    ~KPEHTPlacement() override;

    void setExportOptions(const QVariantMap &options);
    void setBranchNode(KPBranchNode *branch);
    KPBranchNode *branchNode() const { return _branch.get(); }

    const QVariantMap &placement() const { return _placement; }
    QStringList index() const;
    QVariantMap entry(int position) const;
    KPNode *objectAt(int position) const;
    bool hasObjects() const { return !_objects.isEmpty(); }

    bool shouldExportNode(KPNode *node);
    void adjustObjectsRowsAndWidths();
    // Lays the placement out in a content width; the records stay until the next layout.
    void performLayout(qreal width);
    const QList<Record> &records() const { return _layout; }
    qreal layoutHeight() const;
    int recordAt(const QPointF &point) const;

    // The record a drag of the entry at `from` over `point` would drop on, or -1.
    int dropTargetAt(int from, const QPointF &point) const;
    bool drop(int from, int record);

    // A width drag on a gap record: the gap to drag after any spacer was put
    // in (-1 when the gap cannot be dragged), then each pointer position.
    int beginResize(int record);
    void resizeTo(int record, qreal x);
    void endResize();

    void show(int position);
    void hide(int position);
    void setAlign(int position, const QString &align);
    void setVAlign(int position, const QString &valign);
    void remove(int position);
    // The user has looked at the branch's placement.
    void clearReview();

    // The branch's placement brought up to date, as the generator reads it.
    static QVariantMap placementForNode(KPBranchNode *branch, const QVariantMap &exportOptions);

Q_SIGNALS:
    void layoutChanged();

private:
    void updateObjects();
    void setEntry(const QString &key, const QVariantMap &entry);
    void changeEntry(int position, const std::function<void(QVariantMap &)> &change);
    void setIndex(const QStringList &index);
    void store();
    bool switchOn(const char *key) const;

    QVariantMap _options;
    std::shared_ptr<KPBranchNode> _branch;
    QHash<QString, KPNode *> _objects;
    QList<std::shared_ptr<KPNode>> _keepAlive;
    QVariantMap _placement;
    QList<Record> _layout;
    qreal _width = 100;
    bool _attached = true;
    bool _resizing = false;
};
