#pragma once

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "styles/KPStylesStorage.h"
#include "styles/ZTStyleDocument.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <memory>

// The large map the window benchmarks work on, and a watch for the paint
// that ends a measured step.
namespace largemap {

inline void applyDefaultStyle(KPDocumentNode *document)
{
    static const std::shared_ptr<ZTStyleDocument> style = [] {
        platform::Error error;
        return std::make_shared<ZTStyleDocument>(
            KPStylesStorage::sharedStorage().pathToDefaultStyleForLayout(0),
            ZTStyleDocument::type(), &error);
    }();
    // As a styled document read from its file: no undo step, nothing edited.
    document->disableUndo();
    document->applyDocumentStyle(style.get(), 0);
    document->enableUndo();
}

// Tells whether a widget has painted since it was last asked.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget)
        : _widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~PaintWatch() override { _widget->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PaintWatch)

    // Turns the event loop until the widget has painted.
    void waitForPaint()
    {
        while (!_painted)
            QCoreApplication::processEvents();
        _painted = false;
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        _painted = _painted || event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget *_widget;
    bool _painted = false;
};

// A map of `count` branches, fan-out 8, built through the model.
inline std::unique_ptr<KPDocument> largeMap(qsizetype count = 100000)
{
    auto document = std::make_unique<KPDocument>();
    document->initWithType(KPDocument::ZentalyDocumentType, nullptr);
    KPDocumentNode *node = document->documentNode();
    node->setLoading(true);
    QList<KPBranchNode *> branches;
    auto root = std::make_shared<KPBranchNode>();
    root->setTitle(QStringLiteral("Central topic"));
    node->addRootBranch(root);
    branches << root.get();
    for (qsizetype i = 1; i < count; ++i) {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(QStringLiteral("Topic %1 with a few words").arg(i));
        branches[(i - 1) / 8]->insertBranch(branch, -1);
        branches << branch.get();
    }
    node->setLoading(false);
    applyDefaultStyle(node);
    document->undoManager()->removeAllActions();
    return document;
}

} // namespace largemap
