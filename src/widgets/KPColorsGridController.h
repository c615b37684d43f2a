#pragma once

#include "widgets/KPGridController.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <memory>

class KPColorsGridController;
class QLabel;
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

// The pop-up grid of colour swatches that colour wells open: a grid picker
// whose items are groups of swatches, one section each, every section
// after the first under a header with the group's name. One shared
// instance serves every well; its delegate hears the chosen colour.
//
// A swatch is a map with the colour under "Color", its 40 x 20 picture under
// "Icon" and its hex text ("Clear" for a clear colour) under "Tooltip"; a
// group holds its swatches under "Items" and its title under "Name".
// Closing the pop-up, by a choice, Escape or a click outside, forgets the groups
// and the delegate: every opening starts from what the opening well gives.
class KPColorsGridController : public KPGridController
{
    Q_OBJECT

public:
    static KPColorsGridController *sharedColorController();

    // The grid of every palette: 6 columns of 40 x 20 swatches, 2 apart
    // and 2 from the edges.
    static KPGridLayout paletteLayout();
    // Height of the header over every section but the first.
    static constexpr int headerHeight = 18;

    ~KPColorsGridController() override;

    // Whether the pop-up is open.
    bool isActive() const { return _open; }
    void close(QObject *sender = nullptr);
    // The pop-up while it is open, else null.
    QWidget *popover() const { return _open ? _popover.get() : nullptr; }

    QObject *delegate() const { return _delegate; }
    // The delegate must implement KPColorsGridControllerDelegate to hear choices.
    void setDelegate(QObject *delegate) { _delegate = delegate; }

    // The default colours, read once from the "palette-short" resource.
    static QList<QColor> defColors();
    // Swatches made once from the default colours.
    static QVariantList defColorItems();
    // One swatch per colour or colour text; entries giving no colour are
    // skipped. Text starting with "#" is hex ("#RRGGBB" or "#AARRGGBB"),
    // other text three or four components from 0 to 1 separated by commas
    // (red, green, blue, alpha).
    static QVariantList itemsFromColorslist(const QVariantList &colors);
    static QColor colorFromPaletteString(const QString &text);

    void setItems(const QVariantList &groups) override;

    // Shows the grid below `view` (with the default palette as its one group
    // when none was given); the colour is not preselected.
    void editColorWithPositioningView(const QColor &color, QWidget *view);
    // The action of every swatch: the chosen colour goes to the delegate.
    Q_INVOKABLE void colorItemAction(QObject *sender);
    // What choosing a swatch of that colour does.
    void chooseColor(const QColor &color);

    // The colour of the selected swatch; white when none is.
    QColor selectedColor() const;
    QColor color() const { return selectedColor(); }
    // Selects the first swatch of the colour, in group order; none selects nothing.
    void selectColor(const QColor &color);

    // The swatch views of the groups, in order.
    QList<KPCollectionView *> sectionViews() const { return _sections; }
    // The header of a group; none for the first.
    QLabel *headerForSection(int section) const;

    QSize collectionViewContentSize() const override;
    void adjustUI() override;

protected:
    QWidget *loadView() override;
    int viewMargin() const override { return 2; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KPColorsGridController(QObject *parent);
    void rebuildSections();
    void popoverDidClose();

    // Made on the first opening and kept, the view inside it.
    std::unique_ptr<QWidget> _popover;
    bool _open = false;
    QPointer<QObject> _delegate;
    QWidget *_sectionsView = nullptr;
    QList<KPCollectionView *> _sections;
    QList<QLabel *> _headers;
};
