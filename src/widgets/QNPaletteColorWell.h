#pragma once

#include "widgets/KPColorsGridController.h"
#include "widgets/QNAbstractColorWell.h"

#include <functional>
#include <optional>

class QPainter;
class QPainterPath;

// Where a colour well finds the colours a document already uses: the
// document window implements it, and a well asks the first object up its
// parent chain that does.
class QNUsedColorsSource
{
public:
    virtual ~QNUsedColorsSource() = default;
    virtual QList<QColor> usedColors() const = 0;
};

// The two segments of a palette colour well: the swatch (0) and the colour
// dialog button (1). Tracks which segment the press began on and highlights
// it only while the pointer stays there.
class QNColorPickerSegmentedCell
{
public:
    static constexpr int segmentHeight = 25;

    int segmentCount() const { return 2; }
    qreal widthForSegment(int segment) const { return segment == 0 ? 45 : 23; }
    // The segment whose band (25 high from the top) holds the point, or -1.
    int segmentAtPoint(QPointF point) const;

    void startTracking(QPointF point);
    // Answers whether the highlight changed.
    bool continueTracking(QPointF point);
    void stopTracking();

    int highlightedSegment() const { return _highlightedSegment; }
    int savedHighlightedSegment() const { return _savedHighlightedSegment; }
    int selectedSegment() const { return _selectedSegment; }
    void setSelectedSegment(int segment) { _selectedSegment = segment; }
    bool mouseInside() const { return _mouseInside; }
    void setMouseInside(bool inside) { _mouseInside = inside; }

    // The border is drawn stronger while the user asks for increased contrast.
    void draw(QPainter &painter, const QRectF &frame, const QColor &color, bool enabled) const;

    // Where keyboard focus shows: the whole frame, its corners rounded by 3.
    QRectF focusRingMaskBoundsForFrame(const QRectF &frame) const { return frame; }
    QPainterPath focusRingMaskWithFrame(const QRectF &frame) const;
    // Qt draws no ring around a control's mask, as the system would: the
    // cell traces its mask itself, inside the frame (the well is no larger).
    void drawFocusRingMaskWithFrame(QPainter &painter, const QRectF &frame) const;

private:
    void drawSegment(
        QPainter &painter, int segment, const QRectF &frame, const QColor &color) const;

    int _highlightedSegment = 0;
    int _savedHighlightedSegment = 0;
    int _selectedSegment = -1;
    bool _mouseInside = false;
};

// A 68 × 22 colour control of the format panes: the swatch opens the colour
// grid with the default palette and the document's colours, the button
// beside it the colour dialog. Chosen colours go through the "value" binding.
class QNPaletteColorWell : public QNAbstractColorWell, public KPColorsGridControllerDelegate
{
    Q_OBJECT

public:
    explicit QNPaletteColorWell(QWidget *parent = nullptr);
    ~QNPaletteColorWell() override;

    // The document palette: the colours set, else the used colours of the
    // document window (with `useExtraColors`), without repeats or clear ones,
    // darkest first; none outside a document window.
    std::optional<QList<QColor>> customPalette() const;
    // Where the used colours come from when no parent of the well is a
    // QNUsedColorsSource (a well in a pane reaches its window through the
    // layers above); answers none outside a document window.
    using UsedColorsLookup = std::function<std::optional<QList<QColor>>(const QWidget *well)>;
    void setUsedColorsLookup(UsedColorsLookup lookup) { _usedColorsLookup = std::move(lookup); }
    void setCustomPalette(const std::optional<QList<QColor>> &palette) { _customPalette = palette; }
    static QList<QColor> paletteFromUsedColors(const QList<QColor> &usedColors);

    bool useExtraColors() const { return _useExtraColors; }
    void setUseExtraColors(bool use) { _useExtraColors = use; }
    bool enableColorChoose() const { return _enableColorChoose; }

    const QNColorPickerSegmentedCell &cell() const { return _cell; }

    // Kept for the well's owner; the well itself reads none of them.
    QObject *popover() const { return _popover; }
    void setPopover(QObject *popover) { _popover = popover; }
    QObject *myObjectController() const { return _myObjectController; }
    void setMyObjectController(QObject *controller) { _myObjectController = controller; }
    QString myKey() const { return _myKey; }
    void setMyKey(const QString &key) { _myKey = key; }

    void activate(bool exclusive) override;
    void deactivate() override;

    // The cell's action, after a click selected a segment.
    void selectedSegment();
    void colorControllerDidChooseColor(
        KPColorsGridController *controller, const QColor &color) override;

    QSize sizeHint() const override { return { 68, 22 }; }
    static QString toolTipForSegment(int segment);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setSelectedSegment(int segment);

    QNColorPickerSegmentedCell _cell;
    std::optional<QList<QColor>> _customPalette;
    UsedColorsLookup _usedColorsLookup;
    bool _useExtraColors = true;
    bool _enableColorChoose = false;
    QPointer<QObject> _popover;
    QPointer<QObject> _myObjectController;
    QString _myKey;
};
