#pragma once

#include <QColor>
#include <QWidget>

// A widget that paints a background colour, with rounded corners and a
// border when asked, and repaints itself when those change. `alpha` fades an
// opaque background; a translucent background keeps its own alpha.
class QNColoredView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(double alpha READ alpha WRITE setAlpha)

public:
    explicit QNColoredView(QWidget *parent = nullptr);

    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor borderColor() const { return _borderColor; }
    void setBorderColor(const QColor &color);
    double borderWidth() const { return _borderWidth; }
    void setBorderWidth(double width);
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius);
    // Does not repaint by itself: it takes effect with the next change or paint.
    double alpha() const { return _alpha; }
    void setAlpha(double alpha) { _alpha = alpha; }

    // The colour painted, invalid when nothing is painted.
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor _backgroundColor;
    QColor _borderColor;
    double _borderWidth = 1;
    double _cornerRadius = 0;
    double _alpha = 1;
};
