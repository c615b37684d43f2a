#pragma once

#include <QString>
#include <QWidget>

// The container panes stack their sections in, and the sidebar's root: it
// lays its child widgets out top down, widening those that expand
// horizontally to the widest, and takes the height of them all. A titled
// container with the old look draws a header whose click collapses it; the
// look the program uses (newLook, the default) is a plain stack.
//
//     auto *view = new KPInspectorView;
//     new KPPictureSizeSection(view);
//     new KPPictureOpacitySection(view);
//     view->tile();                          // after every change of the sections
//
// Tiling asks an enclosing container to tile too, so nested stacks reflow
// together. Main thread only.
class KPInspectorView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPInspectorView)

public:
    static const QString DidMoveToWindowNotification; // "KPInspectorViewDidMoveToWindow"
    // Header clicks count only in this strip.
    static constexpr int headerClickHeight = 16;

    explicit KPInspectorView(QWidget *parent = nullptr);
    ~KPInspectorView() override;

    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    bool isNewLook() const { return _newLook; }
    void setNewLook(bool newLook);
    bool isDrawHeader() const { return _drawHeader; }
    void setDrawHeader(bool drawHeader);
    bool isCollapsed() const { return _collapsed; }
    void setCollapsed(bool collapsed);
    // Height of the header the last tile drew; 0 without one.
    double headerHeight() const { return _headerHight; }

    void tile();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QList<KPInspectorView *> siblingContainers() const;
    QFont headerFont() const;

    QString _title;
    bool _collapsed = false;
    double _headerHight = 0;
    bool _drawHeader = true;
    bool _newLook = true;
    bool _tiling = false;
};
