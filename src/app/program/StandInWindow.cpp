#include "StandInWindow.h"

#include "layout/KPLayoutContext.h"
#include "package/KPDocument.h"

#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <memory>

namespace standindetail {

// The map drawn by its layout context, at its natural size.
class MapCanvas : public QWidget
{
public:
    explicit MapCanvas(KPDocument *document)
        : _document(document)
        , _context(std::make_unique<KPLayoutContext>(document->documentNode(), KPLayoutContext::MindMap))
    {
        resize(mapBounds().size().toSize().expandedTo(QSize(200, 200)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!_document)
            return;
        const QRectF bounds = mapBounds();
        QImage image(bounds.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        _context->drawIntoImage(image, bounds);
        painter.drawImage(0, 0, image);
    }

private:
    // The topics with a margin, not the whole canvas.
    QRectF mapBounds()
    {
        _context->performLayoutIfNeeded();
        return _context->cellsBounds().adjusted(-40, -40, 40, 40);
    }

    QPointer<KPDocument> _document;
    std::unique_ptr<KPLayoutContext> _context;
};

} // namespace standindetail

QWidget *StandInWindowFactory::makeWindowForDocument(KPDocument *document)
{
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(document->displayName());
    auto *scroll = new QScrollArea(window);
    scroll->setWidget(new standindetail::MapCanvas(document));
    scroll->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(scroll);
    window->resize(900, 640);
    window->show();
    return window;
}
