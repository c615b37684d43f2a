#pragma once

#include <QList>
#include <QWidget>

// A list that stacks its child widgets top down at x 0, as wide as the
// widest of them, widening the horizontally expanding ones to that width,
// and keeps them stacked as children come, go and change size. Any number
// of such changes within one run-loop turn tile once, after a zero delay.
//
//     auto *list = new KPListView;
//     new QLabel(text, list);    // tiled after a zero delay
//
// Main thread only.
class KPListView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPListView)

public:
    explicit KPListView(QWidget *parent = nullptr);
    ~KPListView() override;

    void tile();
    void needsTile();
    bool isTilePending() const { return _needsTile; }
    void removeAllSubviews();

Q_SIGNALS:
    // After each tiling, when the list may have changed its size.
    void tiled();

protected:
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void subviewFrameChanged();
    QList<QWidget *> subviews() const;

    bool _needsTile = false;
};
