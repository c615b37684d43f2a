#pragma once

#include <QPointer>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class KPNode;
class KPDocumentNode;

// Column identifiers of the outline view.
inline const QString KPOutlineColumnEntry = QStringLiteral("entry");
inline const QString KPOutlineColumnPicture = QStringLiteral("picture");
inline const QString KPOutlineColumnComment = QStringLiteral("comment");
inline const QString KPOutlineColumnAttachment = QStringLiteral("attachment");
inline const QString KPOutlineColumnIcons = QStringLiteral("icons");
inline const QString KPOutlineColumnIndicators = QStringLiteral("indicators");
inline const QString KPOutlineColumnTitle = QStringLiteral("title");
inline const QString KPOutlineColumnDuration = QStringLiteral("duration");
inline const QString KPOutlineColumnStart = QStringLiteral("start");
inline const QString KPOutlineColumnEnd = QStringLiteral("end");
inline const QString KPOutlineColumnPredecessors = QStringLiteral("predecessors");
inline const QString KPOutlineColumnPriority = QStringLiteral("priority");
inline const QString KPOutlineColumnComplete = QStringLiteral("completion");
inline const QString KPOutlineColumnResources = QStringLiteral("resources");
inline const QString KPOutlineColumnWork = QStringLiteral("work");
inline const QString KPOutlineColumnCost = QStringLiteral("cost");

// The name a column's settings are stored under; empty for an identifier
// that has none (nothing is then read or written for it).
QString ZTColumnForKPColumn(const QString &identifier, qint32 timeScaleType);

// The sixteen columns the outline can show, always in this order, and the
// rules that say which of them a document and a view mode allow and how their
// on/off state and widths are kept in the document's settings containers:
//
//     KPOutlineColumns columns(document, KPOutlineColumns::Mode::Outline);
//     columns.setDisabledColumns({ KPOutlineColumnStart });
//     columns.isDisabledColumn(KPOutlineColumnStart);   // true
//
// Stored values are "position,on,width" per column; values read from a
// document are bounded by the column's limits. Main thread only.
class KPOutlineColumns
{
public:
    enum Column : int {
        Entry,
        Picture,
        Comment,
        Attachment,
        Icons,
        Indicators,
        Title,
        Duration,
        Start,
        End,
        Predecessors,
        Priority,
        Completion,
        Resources,
        Work,
        Cost,
        Count
    };
    enum class Mode { Outline, Gantt, Timeline };

    struct Spec
    {
        QString identifier;
        QString storedName; // empty for priority, whose name depends on the type
        bool writable;
        int minWidth;
        int maxWidth;
        int initialWidth;
        QString header; // a title, or empty for an icon header
        QString iconName;
        int menuTag; // the column menu's tag
    };
    static const QList<Spec> &catalogue();
    static const Spec &spec(int column) { return catalogue().at(column); }
    static int columnForIdentifier(const QString &identifier);
    static int columnForMenuTag(int tag);

    KPOutlineColumns(KPDocumentNode *document, Mode mode);

    Mode mode() const { return _mode; }
    qint32 timeScaleType() const;
    // The columns never shown in this document and mode.
    QList<int> forbiddenColumns() const;
    bool isForbidden(int column) const { return forbiddenColumns().contains(column); }
    // The columns whose on/off state is stored, in catalogue order.
    QList<int> modeColumns() const;
    // Columns empty ones are never hidden for.
    static bool isNeverHiddenAsEmpty(int column);
    // The columns of pictures and marks keep the width of their content; the
    // user resizes the others within their limits.
    static bool isUserResizable(int column);

    // The settings container of this document and mode; null without one.
    KPNode *columnsStorage() const;
    QString storedValue(int column) const;
    void setStoredValue(int column, const QString &value) const;

    QStringList disabledColumns() const;
    // Stores the on/off state of every column of the mode; widths come from
    // the callback (the column's width in the view, 0 when not shown).
    void setDisabledColumns(const QStringList &identifiers,
        const std::function<int(int column)> &widthInView = {}) const;
    bool isDisabledColumn(const QString &identifier) const;
    // The stored width, held to the column's limits; 0 when none.
    double widthOfColumn(const QString &identifier) const;
    void setWidthOfColumn(double width, const QString &identifier, int indexInView = -1) const;
    bool autoHideEmptyColumns() const;
    void setAutoHideEmptyColumns(bool hide) const;

private:
    QPointer<KPDocumentNode> _document;
    Mode _mode;
};
