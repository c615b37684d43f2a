#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>

class KPColorsGridController;
class QWidget;

// Told when a swatch of the colour grid is chosen.
class KPColorsGridControllerDelegate
{
public:
    virtual ~KPColorsGridControllerDelegate() = default;
    virtual void colorControllerDidChooseColor(
        KPColorsGridController *controller, const QColor &color)
        = 0;
};

// The popover grid of colour swatches that colour wells open: groups of
// swatches with titles, shown below a positioning widget. One shared
// instance serves every well; its delegate hears the chosen colour.
//
// An item is a map with the colour under "Color", a swatch image under
// "Icon" and a tooltip under "Tooltip"; a group holds its items under
// "Items" and its title under "Name".
class KPColorsGridController : public QObject
{
    Q_OBJECT

public:
    static KPColorsGridController *sharedColorController();

    // Whether the popover exists (shown or closing).
    bool isActive() const { return !_popover.isNull(); }
    void close(QObject *sender = nullptr);
    QWidget *popover() const { return _popover; }

    QObject *delegate() const { return _delegate; }
    // The delegate must implement KPColorsGridControllerDelegate to hear choices.
    void setDelegate(QObject *delegate) { _delegate = delegate; }

    // The default palette, read once from the "palette_short" resource.
    static QVariantList defColorItems();
    // One item per colour or colour text; other entries are skipped.
    static QVariantList itemsFromColorslist(const QVariantList &colors);

    QVariantList items() const { return _groups; }
    void setItems(const QVariantList &groups);

    // Shows the grid below `view` (with the default palette when it has no
    // groups); the colour is not used.
    void editColorWithPositioningView(const QColor &color, QWidget *view);
    // What clicking a swatch does.
    void chooseColor(const QColor &color);

private:
    explicit KPColorsGridController(QObject *parent);
    QWidget *makePopover();

    QPointer<QWidget> _popover;
    QPointer<QObject> _delegate;
    QVariantList _groups;
};
