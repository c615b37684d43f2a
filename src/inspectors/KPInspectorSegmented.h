#pragma once

#include <QStringList>
#include <QWidget>

// The sidebar's tab bar: equal segments across its width, the chosen one
// filled with the application's accent colour (the user default
// "Zentaly7Color", "#" and six hexadecimal digits) and labelled in white.
// A click chooses a segment and emits segmentChosen. Main thread only.
class KPInspectorSegmented : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPInspectorSegmented)

public:
    static constexpr int barHeight = 29;

    explicit KPInspectorSegmented(QWidget *parent = nullptr);
    ~KPInspectorSegmented() override;

    void setLabels(const QStringList &labels);
    QStringList labels() const { return _labels; }
    int segmentCount() const { return int(_labels.size()); }
    int selectedSegment() const { return _selected; }
    void setSelectedSegment(int segment);
    // The first segment labelled so, else the first segment.
    void setSelectedSegmentWithName(const QString &title);
    QString selectedLabel() const { return _labels.value(_selected); }

    // The accent colour of the user defaults; a fixed blue when the default
    // is no colour.
    static QColor accentColor();

Q_SIGNALS:
    void segmentChosen(int segment);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    float segmentWidth() const;

    QStringList _labels;
    int _selected = -1;
};
