#pragma once

#include "gantt/KPGanttCellDataSource.h"
#include "gantt/KPGanttTierCell.h"
#include "model/KPDocumentNode.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class PMDocumentStyle;

// The Gantt chart's time axis: the two tiers of the header and the one
// linear scale (points per second from the start time) that relates every
// date of the chart to an x. The scale follows the time holder's labels:
// the finer of the two tiers decides, so neither tier's intervals are
// narrower than their label's minimum width.
//
//     KPGanttTierHolderCell axis;
//     axis.setStartTime(first);
//     axis.addTier("tier1"); axis.addTier("tier2");
//     axis.updateFromTimeHolder();
//     double x = axis.positionForTime(date);
//
// Working-time answers are cached until the next scale update. A document
// without a project counts all time as working. Main thread only.
class KPGanttTierHolderCell : public QObject, public KPGanttCellDataSource
{
    Q_OBJECT

public:
    explicit KPGanttTierHolderCell(QObject *parent = nullptr);
    ~KPGanttTierHolderCell() override;

    // KPGanttCellDataSource
    QString timeSpan() const override;
    KPDocumentNode *documentNode() const override { return _document; }
    // Made and loaded from the "GanttTime" resource on first use; null
    // while it cannot be loaded (the next call tries again).
    KPGanttTimeHolder *timeHolder() override;
    bool hasWorkingTime(const QNDateTime &date, const QNTimeSpanTask &span) override;
    using KPGanttCellDataSource::positionForTime;
    double positionForTime(
        const QNDateTime &date, const std::optional<QNDateTime> &reference) const override;
    QNDateTime timeForX(double x) const override;

    void setDocumentNode(KPDocumentNode *document) { _document = document; }
    // A holder loaded elsewhere (tests); the axis takes it.
    void setTimeHolder(std::unique_ptr<KPGanttTimeHolder> holder);

    KPGanttTierCell *addTier(const QString &uid);
    void destroyTiers() { _tierList.clear(); }
    KPGanttTierCell *tierAtIndex(int index) const;
    int tierCount() const { return int(_tierList.size()); }
    void updateTiers();
    void updateFromTimeHolder() { updateFromTimeHolderAndSave(true); }
    void updateFromTimeHolderAndSave(bool save);
    int minTimeSpanWidth() const;
    double timeIntervalForPixels(double distance) const;
    double pixelsForSpan(const QString &span, const QNDateTime *time = nullptr) const;
    QSizeF cellSizeForBounds() const;
    // Draws the tiers one below the other into the header's rectangle.
    void drawWithFrame(
        QPainter *painter, const QRectF &frame, const QRectF &exposed, bool printing = false);

    const std::optional<QNDateTime> &startTime() const { return _startTime; }
    void setStartTime(const std::optional<QNDateTime> &time) { _startTime = time; }
    const std::optional<QNDateTime> &minTime() const { return _minTime; }
    void setMinTime(const std::optional<QNDateTime> &time) { _minTime = time; }
    const std::optional<QNDateTime> &maxTime() const { return _maxTime; }
    void setMaxTime(const std::optional<QNDateTime> &time) { _maxTime = time; }
    QColor gridColor() const { return _gridColor; }
    void setGridColor(const QColor &color) { _gridColor = color; }
    QString baseUnit() const { return _sBaseUnit; }
    double pixelsPerUnit() const { return _nPixelsPerUnit; }
    double pixelsPerSecond() const { return _nPixelsPerSecond; }
    int tierWidth() const { return int(_nTierWidth); }
    void setTierWidth(int width);
    double tierHeight() const { return _nTierHeight; }
    void setTierHeight(double height);
    int offsetByY() const { return int(_yOffset); }
    void setOffsetByY(double y) { _yOffset = y; }
    int totalHeight() const { return int(double(_tierList.size()) * _nTierHeight); }
    // How often the project calendar was asked; tests read it.
    int calendarQuestions() const { return _calendarQuestions; }

Q_SIGNALS:
    void scaleDidChange();

private:
    std::vector<std::unique_ptr<KPGanttTierCell>> _tierList;
    double _nPixelsPerUnit = 1.0;
    QString _sBaseUnit = QStringLiteral("D");
    double _nPixelsPerSecond = 1.0;
    double _nTierWidth = 1.0;
    double _nTierHeight = 12.0;
    double _yOffset = 0;
    QColor _gridColor = Qt::lightGray;
    std::optional<QNDateTime> _startTime;
    std::optional<QNDateTime> _minTime;
    std::optional<QNDateTime> _maxTime;
    std::unique_ptr<KPGanttTimeHolder> _timeHolder;
    QHash<double, QHash<qint64, bool>> _cache;
    QPointer<KPDocumentNode> _document;
    int _calendarQuestions = 0;
};
