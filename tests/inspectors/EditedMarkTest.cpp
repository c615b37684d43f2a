/*
 * Checks that looking at a document through the sidebar leaves it unedited: no undo step, no
 * edited mark on the document or the window, and for pictures the same main part as was read. One
 * test writes a package with two notes and opens it again, the other reads a fixture package. Both
 * change tabs and selection and turn the run loop afterwards, so that delayed refreshes get their
 * chance to write. The second test ends with a real title edit, which shows that its checks do
 * notice a change.
 */
#include "window/CommandWalk.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "model/KPCommentNode.h"
#include "model/KPPictureNode.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "views/KPMindMapView.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPWindowServices.h"

#include <QLineEdit>
#include <QTextEdit>

#include <QTemporaryDir>

using namespace windowtest;
using commandwalk::idsIn;
using commandwalk::mainPart;

// Looking is no change: a package's notes read for the sidebar, the objects
// tab shown and the selection moved to the canvas leave the document unedited.
TEST(EditedMark, LookingAtNotesInTheSidebarIsNoChange)
{
    KPWindowServicesScope services;
    KPInspectorsSetup::install(services.services());
    KPSchedulingSetup::install();
    // Declared before the document that is read from it, so the folder is removed only after that
    // document is gone.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.ztdx"));
    {
        // The writing document lives in a scope of its own. It is gone before the package is
        // opened, so the notes come from the file and not from memory.
        KPDocument written;
        ASSERT_TRUE(written.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        auto root = branchTitled(QStringLiteral("Trip"));
        written.documentNode()->addRootBranch(root);
        auto flights = branchTitled(QStringLiteral("Flights"));
        root->insertBranch(flights, -1);
        // Two notes are written so that the check below can tell the first from the last.
        flights->addTextnote()->setTextString(QStringLiteral("Book early"));
        flights->addTextnote()->setTextString(QStringLiteral("Aisle seats"));
        platform::Error error;
        ASSERT_TRUE(written.saveAs(path, &error)) << error.localizedFailureReason.toStdString();
    }

    KPDocument document;
    ASSERT_TRUE(document.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController controller;
    ASSERT_TRUE(showWindowOn(controller, document));
    KPBranchNode *flights = branchTitledIn(document.documentNode(), QStringLiteral("Flights"));
    ASSERT_TRUE(flights);
    KPInspectorManager *manager = KPInspectorManager::forController(&controller);
    ASSERT_TRUE(manager);
    manager->setActiveInspectorType(0, QStringLiteral("Objects"));
    controller.setSelection(KPSelection::selectionWithNode(flights));
    // One refresh may queue another, so several turns are given before anything is checked.
    for (int i = 0; i < 5; ++i)
        turnRunLoop();
    // The note editor shows the topic's first note, read from the package.
    ASSERT_TRUE(controller.textNoteEditor());
    EXPECT_EQ(controller.textNoteEditor()->textView()->toPlainText(), QStringLiteral("Book early"));
    EXPECT_FALSE(document.isDocumentEdited());

    KPMindMapView *view = controller.mapView();
    ASSERT_TRUE(view);
    // A click near the corner of the canvas takes the selection off the topic, as checked below,
    // and so ends the display of its note.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(4, 4));
    // Real time passes here, so that timers started by the click can fire before the edited marks
    // are read.
    QTest::qWait(200);
    turnRunLoop();
    EXPECT_NE(controller.selectedBranch(), flights);
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(controller.window()->isWindowModified());
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();
}

// Showing an untitled picture's title is no edit: with a branch picture and
// a floating one selected under each tab of the sidebar, the main part is
// the one that was read and the window is unedited. A title typed into the
// objects tab is an edit, undone in one step.
TEST(EditedMark, ShowingUntitledPicturesInTheSidebarIsNoChange)
{
    KPWindowServicesScope services;
    KPInspectorsSetup::install(services.services());
    KPSchedulingSetup::install();
    KPDocument document;
    ASSERT_TRUE(document.readFromFile(QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"),
        KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController controller;
    ASSERT_TRUE(showWindowOn(controller, document));
    turnRunLoop();
    // Ids each save makes afresh (the icon container's, the file handles')
    // are left out.
    const QSet<QString> kept = idsIn(mainPart(document)) & idsIn(mainPart(document));
    // Gives the main part with every id outside the kept set replaced by one word, so that two
    // saves of an unchanged document compare equal.
    const auto part = [&document, &kept] {
        QByteArray xml = mainPart(document);
        for (const QString &id : idsIn(xml) - kept)
            xml.replace(id.toUtf8(), "{FRESH}");
        return xml;
    };
    const QByteArray read = part();
    // A precondition: the fixture stores no picture title. The search text is also part of
    // "branchpicture.text", so it covers both spellings.
    ASSERT_FALSE(read.contains("picture.text"));

    KPDocumentNode *root = document.documentNode();
    KPBranchNode *flights = branchTitledIn(root, QStringLiteral("Flights"));
    KPNode *floating = root->nodeForId(QStringLiteral("{7A3E0001-0000-4000-8000-000000000012}"));
    ASSERT_TRUE(flights && floating);
    KPNode *onTopic = root->nodeForId(QStringLiteral("{7A3E0001-0000-4000-8000-000000000021}"));
    ASSERT_TRUE(onTopic);
    KPInspectorManager *manager = KPInspectorManager::forController(&controller);
    ASSERT_TRUE(manager);
    const QList<std::pair<qint32, QString>> tabs { { 0, QStringLiteral("Objects") }, { 0, {} },
        { 1, {} }, { 2, {} }, { 3, {} }, { 5, {} } };
    // The tabs are walked through in turn, and under each one the topic, the picture on it and the
    // floating picture are selected.
    for (const auto &tab : tabs) {
        manager->setActiveInspectorType(tab.first, tab.second);
        // The cast gives the three pointers one type, which the braced list needs.
        for (KPNode *node : { static_cast<KPNode *>(flights), onTopic, floating }) {
            controller.setSelection(KPSelection::selectionWithNode(node));
            for (int i = 0; i < 3; ++i)
                turnRunLoop();
        }
    }
    // Called before the undo manager is asked, so that a change not yet made into a step would
    // show up too.
    document.documentNode()->undoSaveState({});
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(controller.window()->isWindowModified());
    EXPECT_EQ(QString::fromUtf8(part()), QString::fromUtf8(read));

    // A name typed into the picture's pane is written, and undone.
    manager->setActiveInspectorType(0);
    controller.setSelection(KPSelection::selectionWithNode(onTopic));
    for (int i = 0; i < 3; ++i)
        turnRunLoop();
    QLineEdit *field = nullptr;
    for (QLineEdit *each : controller.window()->findChildren<QLineEdit *>()) {
        if (each->isVisible() && each->text() == QLatin1String("(untitled)"))
            field = each;
    }
    ASSERT_TRUE(field);
    field->setFocus();
    // The shown text is selected first, so typing replaces it and the title becomes "Route" alone.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Route"));
    // Emitted by hand, so that the commit does not depend on Return or on the focus leaving the
    // field.
    Q_EMIT field->editingFinished();
    turnRunLoop();
    auto *picture = qobject_cast<KPPictureNode *>(onTopic);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->title(), QStringLiteral("Route"));
    EXPECT_TRUE(part().contains("n=\"branchpicture.text\" v=\"Route\""));
    document.documentNode()->undoSaveState({});
    ASSERT_TRUE(document.undoManager()->canUndo());
    document.undoManager()->undo();
    turnRunLoop();
    EXPECT_FALSE(document.undoManager()->canUndo());
    // One undo() gives back the main part as it was read, without an empty title left behind.
    EXPECT_EQ(QString::fromUtf8(part()), QString::fromUtf8(read));
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();
}
