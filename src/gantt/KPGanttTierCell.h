#pragma once

#include "dates/QNDateTime.h"

#include <QColor>
#include <QHash>
#include <QRectF>
#include <QString>
#include <optional>

class KPGanttCellDataSource;
class QPainter;

// One tier of the Gantt chart's time-scale header: a row of adjacent
// intervals of one unit, each with its caption, filled in the working or
// non-working colour and outlined in the grid colour. Positions, dates and
// working time come from the data source (the time axis). Main thread only.
class KPGanttTierCell
{
public:
    KPGanttTierCell() = default;

    // Draws the intervals that meet exposed (the whole frame when printing).
    void drawWithFrame(
        QPainter *painter, const QRectF &frame, const QRectF &exposed, bool printing = false);
    void drawTierCellWithFrame(
        QPainter *painter, const QRectF &frame, const QString &caption, bool workingTime);
    int tierFontSize() const { return _baseFontSize < 18 ? 11 : 13; }

    QColor textColorWork = Qt::black;
    QColor textColorNoWork = Qt::black;
    QColor backgroundColorWork1 = Qt::white;
    QColor backgroundColorWork2 = Qt::white;
    QColor backgroundColorNoWork1 = Qt::lightGray;
    QColor backgroundColorNoWork2 = Qt::lightGray;
    QColor gridColor = Qt::gray;
    QString unitTimeSpan = QStringLiteral("1D");
    QString formatString;
    QString uid;
    // 0 left, 1 right, 2 centred.
    int alignment = 2;
    KPGanttCellDataSource *dataSource = nullptr;

    double baseFontSize() const { return _baseFontSize; }
    void setBaseFontSize(double size) { _baseFontSize = size; }
    const std::optional<QNDateTime> &minTime() const { return _minTime; }
    void setMinTime(const std::optional<QNDateTime> &time) { _minTime = time; }
    const std::optional<QNDateTime> &maxTime() const { return _maxTime; }
    // A date outside the task date range keeps the previous maximum.
    void setMaxTime(const std::optional<QNDateTime> &time);
    const std::optional<QNDateTime> &startTime() const { return _startTime; }
    void setStartTime(const std::optional<QNDateTime> &time) { _startTime = time; }

    // Captions by format and interval start.
    std::optional<QString> cachedValue(const QString &format, const QNDateTime &time) const;
    void setCachedValue(const QString &value, const QString &format, const QNDateTime &time);
    void clearCache() { _cache.clear(); }
    // How many captions were formatted; tests read it.
    int formattedCount() const { return _formatted; }

private:
    std::optional<QNDateTime> _minTime;
    std::optional<QNDateTime> _maxTime;
    std::optional<QNDateTime> _startTime;
    double _baseFontSize = 11;
    QHash<QString, QHash<qint64, QString>> _cache;
    int _formatted = 0;
};
