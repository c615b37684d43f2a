#pragma once

#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>

class KPLayoutContext;
class KPWindowController;
class QImage;
class QPainter;

// One layout of a document composed into one picture: recorded drawing
// commands (vector data, so it prints sharp at any scale) and the size they
// fill, from (0, 0).
struct KPComposedPicture
{
    std::shared_ptr<const QPicture> picture;
    QSizeF size;

    bool isNull() const { return !picture || size.isEmpty(); }
    // Draws the whole picture scaled into the target rectangle.
    void draw(QPainter &painter, const QRectF &target) const;
    // The picture as pixels of the given size on white; null for a null
    // picture or an empty size.
    QImage toImage(const QSize &pixels) const;
    // A white image of that size, smoothly drawn into by draw; null when no
    // image of that size can be had.
    static QImage paintImage(const QSize &pixels, const std::function<void(QPainter &)> &draw);
};

// The print layout of a document window (layout tag 1000): the page
// preview, which owns the window's print objects: the paginated printing
// view and the composition of a layout into one picture, which the map
// previews take as well. The print views belong to a higher layer, reached
// through the factory of the current KPWindowServices (`makePrintLayout`);
// without it the window has no print layout and prints nothing. The
// factory's widget implements this interface; the window keeps it in its
// views and tells it which layout is printed. Main thread only.
class KPPrintLayoutHosting
{
public:
    static bool isInstalled();
    // Null without a factory.
    static QWidget *make(KPWindowController &window, QWidget *parent);
    static KPPrintLayoutHosting *of(QWidget *view);

    virtual ~KPPrintLayoutHosting() = default;

    // The layout printed (never 1000); the inspector type to restore once the
    // window leaves its print layout.
    virtual void setDocumentLayout(qint32 tag) = 0;
    virtual qint32 documentLayout() const = 0;
    virtual void setInspectorType(qint32 type) = 0;
    virtual qint32 inspectorType() const = 0;
    // Drops the print objects; the next use makes them again.
    virtual void detachFromController() = 0;
    // The layout context of the composition, made on demand.
    virtual KPLayoutContext *layoutContext() = 0;
    // The composed picture of a layout; null when the layout has nothing to
    // compose.
    virtual KPComposedPicture printImage(qint32 tag) = 0;
    // The window's scale commands in print layout.
    virtual void actualSize() = 0;
    virtual void scaleToFitPages() = 0;
    // The print panel, then the pages to the printer chosen; false when the
    // user cancelled or nothing could be printed.
    virtual bool printDocument(QWidget *parent) = 0;

protected:
    KPPrintLayoutHosting() = default;
    KPPrintLayoutHosting(const KPPrintLayoutHosting &) = delete;
    KPPrintLayoutHosting &operator=(const KPPrintLayoutHosting &) = delete;
};
