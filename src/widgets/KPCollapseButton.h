#pragma once

#include <QImage>
#include <QPushButton>

// A disclosure toggle on a tiled background: a triangle pointing right
// while collapsed and down while open, left of the title.
class KPCollapseButton : public QPushButton
{
    Q_OBJECT

public:
    explicit KPCollapseButton(const QString &title = {}, QWidget *parent = nullptr);

    static QIcon triangleIcon();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage _bkgImage;
};
