/*
 * Provides the common ground for view tests: a window controller around a real document, window,
 * scroll view and map view, and fixtures that build on it. The controller answers the views'
 * requests from public fields, which a test sets beforehand, or records them in lists that the
 * test reads afterwards. A test adds branches, calls show(), and then works through the map's
 * layout context. Branches are handed out as plain pointers that the document keeps alive.
 */
#pragma once

#include "layout/KPBranchCell.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Error.h"
#include "platform/RunLoop.h"
#include "styles/PMBranchStyle.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

// A one-colour picture of a size, as PNG bytes.
inline QByteArray pngOfSize(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkBlue);
    QByteArray png;
    // The buffer writes straight into the byte array, so the array holds the encoded picture once
    // save() returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A window controller with one document and one map view in a scaling
// scroll view, in a window of a fixed size.
class FakeWindowController : public KPWindowControlling
{
public:
    // Builds the window from the outside in. With no margins and both scroll bars off, the scroll
    // view fills the whole window, so positions in the map do not depend on the style's frame or
    // bar widths.
    explicit FakeWindowController(QSize size = QSize(600, 400))
    {
        doc.initWithType(KPDocument::ZentalyDocumentType, nullptr);
        window.resize(size);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scrollView = new KPScalingScrollView(&window);
        scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(scrollView);
        mapView = new KPMindMapView;
        scrollView->setDocumentView(mapView);
        // Makes this object the controller of the window; the destructor takes the entry out
        // again.
        registerWindow(&window, this);
    }
    // The order matters: the current tool is ended while its view and document still exist, then
    // the view lets go of the controller, and last the window is unregistered. The members are
    // destroyed after this.
    ~FakeWindowController() override
    {
        KPToolManager::sharedManager().finalizeCurrentTool();
        mapView->detachFromController();
        registerWindow(&window, nullptr);
    }

    // The interface asks for a mutable document from a const method, hence the cast.
    KPDocument *document() const override { return const_cast<KPDocument *>(&doc); }
    KPDocumentNode *documentNode() const override { return doc.documentNode(); }
    KPLayoutContext *layoutContext() const override { return mapView->layoutContext(); }
    QMenu *documentMenu() const override { return menus.document; }
    QMenu *attachmentMenu() const override { return menus.attachment; }
    QMenu *branchMenu() const override { return menus.branch; }
    QMenu *rootMenu() const override { return menus.root; }
    void addRootBranchAtPoint(QPointF viewPoint) override
    {
        ++addedRoots;
        rootPoint = viewPoint;
    }
    bool isPresentationMode() const override { return presenting; }
    void currentToolDiscardedWithKeyCode(int key) override { discardedKeys.append(key); }
    // Reports each command as handled, whatever its name, so a test checks the list and not the
    // result.
    bool performWindowCommand(const QString &name) override
    {
        commands.append(name);
        return true;
    }

    void addHyperlinkAttachmentWithURL(const QUrl &url) override { links.append(url); }
    // Adds the note to the topmost selected branch of commandContext, or of the map when that is
    // null. Returns null if no branch is selected.
    KPCommentNode *addTextNoteWithString(const QString &text) override
    {
        KPLayoutContext *shown = commandContext ? commandContext : context();
        KPBranchNode *branch = KPViewSelection::selection(shown)->topmostBranchNode();
        if (!branch)
            return nullptr;
        const auto note = branch->addTextnote();
        note->setTextString(text);
        // The local reference ends here, so the caller's pointer relies on the branch holding the
        // note.
        return note.get();
    }

    // Shows the window, makes it the active one and lets the pending events run, so later steps
    // find it on screen.
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    KPLayoutContext *context() const { return mapView->layoutContext(); }
    KPSelection::Ptr selection() const { return KPViewSelection::selection(context()); }
    void select(KPNode *node)
    {
        KPViewSelection::setSelection(context(), KPSelection::selectionWithNode(node));
    }
    // The document holds the branch; the plain pointer is good for as long as the branch stays
    // there.
    KPBranchNode *addRoot(const QString &title)
    {
        auto root = std::make_shared<KPBranchNode>();
        root->setTitle(title);
        documentNode()->addRootBranch(root);
        return root.get();
    }
    static KPBranchNode *addChild(KPBranchNode *parent, const QString &title)
    {
        auto child = std::make_shared<KPBranchNode>();
        child->setTitle(title);
        parent->insertBranch(child, -1);
        return child.get();
    }
    // Where the layout put a node's topic, in the map view's pixels.
    QPoint pointOfBranch(KPBranchNode *branch) const
    {
        // A branch added or changed since the last pass has no up-to-date cell, so the layout runs
        // before the lookup.
        context()->performLayoutIfNeeded();
        // The branch must be one that this map lays out, since its cell is used at once.
        KPLayoutCell *cell = context()->branchCellForNode(branch);
        // Two steps lead to pixels: from the cell's own coordinates to the view's, then from the
        // view's to the widget's. The centre is rounded to a whole pixel.
        const QRectF inView = context()->convertRectFromCell(cell->bounds(), cell);
        return mapView->widgetRectFromView(inView).center().toPoint();
    }

    // Each menu is null until a test sets it, and the controller does not delete it.
    struct Menus
    {
        QMenu *document = nullptr, *attachment = nullptr, *branch = nullptr, *root = nullptr;
    } menus;
    // Declared before the window, so it is destroyed after the window and its child widgets.
    KPDocument doc;
    QWidget window;
    // Owned by the window as its child, so it is not deleted here.
    KPScalingScrollView *scrollView;
    KPMindMapView *mapView;
    int addedRoots = 0;
    QPointF rootPoint;
    bool presenting = false;
    QList<int> discardedKeys;
    // Links handed to the hyperlink panel.
    QList<QUrl> links;
    // The view whose selection the window's commands act on; the map's when null.
    KPLayoutContext *commandContext = nullptr;
    QStringList commands;
};

// Scale changes take effect at once in tests.
class ViewsTest : public ::testing::Test
{
protected:
    void SetUp() override { KPScalingScrollView::setAnimationDuration(0); }
    // Lets queued work finish, waiting the given time in between if it is not zero.
    static void settle(int milliseconds = 0)
    {
        QCoreApplication::processEvents();
        if (milliseconds)
            QTest::qWait(milliseconds);
        QCoreApplication::processEvents();
        // Plain event processing can leave deleteLater() requests queued when no event loop is
        // running, so they are delivered explicitly. Tests that expect an object to be gone depend
        // on this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A shown map of a centre and two topics.
class TwoTopicsTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        root = controller.addRoot(QStringLiteral("Centre"));
        first = controller.addChild(root, QStringLiteral("First"));
        second = controller.addChild(root, QStringLiteral("Second"));
        // Shown last, so the first events already find the complete map.
        controller.show();
    }

    FakeWindowController controller;
    KPBranchNode *root = nullptr;
    KPBranchNode *first = nullptr;
    KPBranchNode *second = nullptr;
};
