#pragma once

#include <QPointer>
#include <QScrollArea>

class QPropertyAnimation;

// A scroll area with a header (the template browser's search bar) that
// slides in from the top edge and out again in 0.2 s, posting
// "KPScrollViewHeaderDidShow" or "KPScrollViewHeaderDidHide" once the slide
// has finished. The header stays set while hidden.
class KPExtScrollView : public QScrollArea
{
    Q_OBJECT

public:
    static const QString HeaderDidShowNotification;
    static const QString HeaderDidHideNotification;

    explicit KPExtScrollView(QWidget *parent = nullptr);

    QWidget *headerView() const { return _headerView; }
    // The scroll area takes the header (it is its parent from now on).
    void setHeaderView(QWidget *header);
    // The strip that holds the header while it is installed; null when hidden.
    QWidget *headerClipView() const { return _headerClipView; }

    bool isHeaderInstalled() const;
    void showHeader();
    void hideHeader();
    void toggleHeader();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void installHeaderIfNeeded();
    // Lays the header strip over the top of the viewport and makes room for it.
    void tile();
    int headerHeight() const;

    QPointer<QWidget> _headerView;
    QPointer<QWidget> _headerClipView;
    QPointer<QPropertyAnimation> _animation;
};
