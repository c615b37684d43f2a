#pragma once

#include "layout/KPLayoutCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPMapInteraction.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "platform/RunLoop.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <list>
#include <memory>

// A word for the tool a cell asks its view for, as the recording views
// of the tests write it down.
inline QString toolWord(KPMapInteraction::Tool tool)
{
    using Tool = KPMapInteraction::Tool;
    switch (tool) {
    case Tool::Attachments:
        return QStringLiteral("attachments");
    case Tool::Note:
        return QStringLiteral("note");
    case Tool::InplaceOutline:
        return QStringLiteral("outline");
    case Tool::DragBranch:
        return QStringLiteral("drag");
    case Tool::BranchTitle:
        return QStringLiteral("title");
    }
    return {};
}

// A screen of a fixed size, so canvas sizes do not depend on the machine.
class FixedScreen : public KPScreenSource
{
public:
    QSizeF size { 1000, 500 };
    QSizeF mainScreenSize() const override { return size; }
};

inline std::shared_ptr<KPBranchNode> makeBranch(const QString &title)
{
    auto branch = std::make_shared<KPBranchNode>();
    branch->setNodeName(title);
    branch->setTitle(title);
    return branch;
}

inline QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

inline QImage filledImage(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Embeds the image as the picture's file, as the package keeps pictures.
inline void embedImage(KPPictureNode &picture, const QImage &image)
{
    picture.addPictureData(pngOf(image), QStringLiteral("picture.png"));
}

// Draws a canvas area of the context into an image, y flipped as a view does.
inline QImage renderArea(KPLayoutContext &context, const QRectF &area)
{
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    context.drawIntoImage(image, area);
    return image;
}

// The pixel at a cell's local point, in an image of a canvas area.
inline QColor pixelAt(const QImage &image, const QRectF &area, KPLayoutCell *cell, QPointF local)
{
    const QPointF canvas = cell->convertPointToCell(local, nullptr);
    return image.pixelColor(int(canvas.x() - area.x()), int(area.bottom() - canvas.y()));
}

// Four coloured quarters (top left, top right, bottom left, bottom right), so
// a picture drawn turned, mirrored or squeezed to nothing shows.
inline QList<QColor> quarterColours()
{
    return { QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 60, 200), QColor(230, 200, 40) };
}

inline QImage quarteredImage(QSize size)
{
    const QList<QColor> colours = quarterColours();
    QImage image = filledImage(size, colours[0]);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(QRect(w, 0, w, h), colours[1]);
    painter.fillRect(QRect(0, h, w, h), colours[2]);
    painter.fillRect(QRect(w, h, w, h), colours[3]);
    return image;
}

// The colours drawn at the centres of a picture cell's quarters, in the order
// of quarterColours().
inline QList<QColor> quarterPixels(const QImage &image, const QRectF &area, KPLayoutCell *cell)
{
    const QRectF b = cell->bounds();
    QList<QColor> colours;
    for (const double v : { 0.75, 0.25 })
        for (const double u : { 0.25, 0.75 })
            colours << pixelAt(
                image, area, cell, QPointF(b.left() + u * b.width(), b.top() + v * b.height()));
    return colours;
}

// A document with a stopped run-loop clock, contexts made on it and torn down
// before it goes.
class LayoutDocumentTest : public ::testing::Test
{
protected:
    platform::RunLoop::ManualTime time;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    FixedScreen screen;
    std::list<KPLayoutContext> contexts;

    KPLayoutContext &makeContext(qint32 tag, QNBroadcastObserver *view = nullptr)
    {
        return contexts.emplace_back(document.get(), tag, view, &screen);
    }
    // Runs what was posted for the next turn of the loop.
    void runLoop() { time.advance(0); }

    KPBranchNode *addRoot(const QString &title)
    {
        auto root = makeBranch(title);
        document->addRootBranch(root);
        return root.get();
    }
    static KPBranchNode *addChild(KPBranchNode *parent, const QString &title)
    {
        auto child = makeBranch(title);
        parent->insertBranch(child, -1);
        return child.get();
    }

    void TearDown() override
    {
        for (auto &context : contexts)
            context.invalidate();
        document->destroy();
    }
};
