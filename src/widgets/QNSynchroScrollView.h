#pragma once

#include <QPointer>
#include <QScrollArea>

// A viewport that shows a fixed header above its rows (the Gantt chart's)
// answers its height, so views scrolled in step keep their rows level.
class NSClipViewSyncScroll
{
public:
    virtual ~NSClipViewSyncScroll() = default;
    virtual double scrollCorrection() const { return 0; }
};

// The scroll correction of a scroll area's viewport: 0 unless it says otherwise.
double scrollCorrection(const QAbstractScrollArea *area);

// A scroll area that follows the vertical scrolling of another (the outline
// beside the Gantt chart and back); the horizontal position stays its own.
class QNSynchroScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit QNSynchroScrollView(QWidget *parent = nullptr);
    ~QNSynchroScrollView() override;

    QAbstractScrollArea *synchronizedScrollView() const { return _synchronizedScrollView; }
    void setSynchronizedScrollView(QAbstractScrollArea *view);
    void stopSynchronizing();

    // Moves to the other view's visible y, corrected by both views' headers.
    void synchronizedViewContentBoundsDidChange();

private:
    QPointer<QAbstractScrollArea> _synchronizedScrollView;
    QMetaObject::Connection _connection;
};
