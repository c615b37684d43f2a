#pragma once

#include <QColor>
#include <QPushButton>
#include <QVariantMap>

// A button that frames itself in the colour of its state (orange when on,
// blue when mixed, unless told otherwise), with an optional extra frame and
// a 3 × 3 marker at its top left. Accessibility sees a button whose one
// action is press.
class QNCustomButton : public QPushButton
{
    Q_OBJECT

public:
    enum State { Off = 0, On = 1, Mixed = -1 };

    // A checkable button's state follows its checked flag.
    explicit QNCustomButton(const QString &title = {}, QWidget *parent = nullptr);

    State state() const { return _state; }
    void setState(State state);

    QColor onColor() const { return _onColor; }
    void setOnColor(const QColor &color);
    QColor mixColor() const { return _mixColor; }
    void setMixColor(const QColor &color);
    QColor customColor() const { return _customColor; }
    void setCustomColor(const QColor &color);
    QColor markerColor() const { return _markerColor; }
    void setMarkerColor(const QColor &color);

    // Fills the whole button under its title and frames; none fills nothing.
    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // Where the title stands; centred by default. Any other alignment, or a
    // title background, has the button draw the title itself, in the font
    // and the button text colour of the palette, 2 points in from the sides.
    Qt::Alignment titleAlignment() const { return _titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment);
    // Fills the rectangle of the title's text; none fills nothing.
    QColor titleBackground() const { return _titleBackground; }
    void setTitleBackground(const QColor &color);

    // The colours as archived under "CustomButtonCell_…" keys; missing keys give none.
    QVariantMap archivedColors() const;
    void setArchivedColors(const QVariantMap &archive);

    // The state frame's colour; invalid in the off state.
    QColor stateFrameColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawTitle(QPainter &painter) const;

    State _state = Off;
    QColor _backgroundColor;
    Qt::Alignment _titleAlignment = Qt::AlignCenter;
    QColor _titleBackground;
    QColor _onColor;
    QColor _mixColor;
    QColor _customColor;
    QColor _markerColor;
};
