#pragma once

#include <QColor>
#include <QWidget>

class KPSlavePanel;

// The glued panel's frame: a light rounded box with a shadow, its border in
// the focus colour while the panel is active and the window frame colour
// otherwise. It fills the panel beneath the content; clicks on it go on to
// the panel, which moves or resizes, never to the window behind.
class KPSlaveFrameView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPSlaveFrameView)

public:
    // The box's margins within the frame, and the inset of the content.
    static constexpr int horizontalInset = 4;
    static constexpr int verticalInset = 6;

    explicit KPSlaveFrameView(KPSlavePanel *panel);

    static QColor fillColor(bool active, qreal alpha);
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KPSlavePanel *_panel;
};
