/*
 * Runs document saving, autosaving, reading, packing and note handling end to end, mostly against
 * real files in temporary folders. A typical test fills a document through fillDocument, saves it,
 * and then checks the file by reading it into a second document, so that the result comes from the
 * disk and not from objects still in memory. Questions to the user are answered by a scripted
 * responder that holds for the whole process, as do the environment, the user defaults and the
 * effective user id. Tests that change such state put it back for those that follow. The kill test
 * starts this same program again as a child process that does nothing but save.
 */
#include "PackageSupport.h"

#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "scheduling/KPSchedulingSetup.h"
#include "styles/PMBranchStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace packagetest;

namespace {

// Carries the target path from the kill test to its child process. It also tells the child's test
// that it is the child: with the variable unset or empty that test skips, so an ordinary run never
// enters its endless loop.
const char *const childTargetVariable = "ZT_SAVE_CHILD_TARGET";

// Makes one root branch with the given title and puts the requested number of children under it;
// with 0 there is the root alone. The function returns void because ASSERT_TRUE needs that, and a
// failed assertion leaves only this helper, so the calling test goes on.
void fillDocument(KPDocument &document, const QString &title, int branches)
{
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    auto root = std::make_shared<KPBranchNode>();
    root->setTitle(title);
    document.documentNode()->addRootBranch(root);
    for (int i = 0; i < branches; ++i) {
        auto child = std::make_shared<KPBranchNode>();
        // The trailing space keeps the eight repeats apart: title "New" and i = 12 give "New 12 "
        // eight times, 56 characters. The title is put in before the number, so it must not
        // contain place markers such as %2 itself.
        child->setTitle(QStringLiteral("%1 %2 ").arg(title).arg(i).repeated(8));
        root->insertBranch(child, -1);
    }
}

// Reads the file into a fresh document and returns the title of its first root branch. A failed
// read comes back as text starting with "unreadable: ", so a comparison in a test fails and shows
// the reason with it. The file must hold at least one root branch, because value(0) on an empty
// list gives a null pointer that is then followed.
QString rootTitle(const QString &path)
{
    KPDocument document;
    platform::Error error;
    if (!document.readFromFile(path, KPDocument::ZentalyDocumentType, &error))
        return QStringLiteral("unreadable: ") + error.localizedFailureReason;
    return document.documentNode()->rootBranches().value(0)->title();
}

// Replaces what the file held, since WriteOnly truncates it. A short write counts as failure,
// while empty data succeeds with 0 equal to 0, which the empty file test relies on. The file is
// closed on return, so the bytes can be read by the next step.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Answers each alert with the same button while it lives and records what was asked. The responder
// captures this, so the object must stay where it was made. The destructor clears the responder
// rather than bringing back an earlier one, so two of these must not overlap.
struct ScriptedAlerts
{
    explicit ScriptedAlerts(int button)
    {
        platform::AlertPresenter::setScriptedResponder(
            [this, button](const platform::AlertRequest &request) {
                asked.append(request.messageText);
                return button;
            });
    }
    ~ScriptedAlerts() { platform::AlertPresenter::setScriptedResponder({}); }
    QStringList asked;
};

// A file that cannot be opened and an empty file both give an empty array, so callers that care
// about the difference have to check for existence themselves.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Run by the kill test in a child process: saves a large document over the
// target again and again until it is killed.
TEST(DocumentSaveChild, SavesUntilKilled)
{
    // In an ordinary run of the whole suite this is empty, and the test reports itself as skipped.
    const QString target = qEnvironmentVariable(childTargetVariable);
    if (target.isEmpty())
        GTEST_SKIP() << "only run as the child of the kill test";
    KPSchedulingSetup::install();
    KPDocument document;
    // The size stretches each save, which gives the parent's kill a real chance of landing in the
    // middle of one.
    fillDocument(document, QStringLiteral("New"), 4000);
    // Has no exit of its own: the loop ends when the parent kills the process, or when a save
    // fails and the assertion returns.
    for (;;) {
        fprintf(stdout, "saving\n");
        // Output into a pipe is buffered in blocks, so without the flush the parent would not see
        // the word until much later and its delay would start at the wrong moment.
        fflush(stdout);
        platform::Error error;
        ASSERT_TRUE(document.saveAs(target, &error));
    }
}

// A save killed at any moment leaves a file that opens whole: the old one, or
// the new one when the rename was done.
TEST(DocumentSaving, KilledSaveLeavesTheOldFileIntact)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("map.ztdx"));
    KPDocument old;
    fillDocument(old, QStringLiteral("Old"), 3);
    platform::Error error;
    // The target has to hold a complete document before the first kill, otherwise an unreadable
    // file afterwards would prove nothing.
    ASSERT_TRUE(old.saveAs(target, &error)) << error.localizedFailureReason.toStdString();

    // Milliseconds between the first sign of saving and the kill, spread so that the kills hit
    // different moments. The target is not put back between rounds: once a child has finished a
    // save, later rounds start from "New", which is why either title is accepted each time.
    for (int delay : { 5, 40, 120, 260 }) {
        SCOPED_TRACE(delay);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child gets the full environment of this process plus the target, so it finds its
        // libraries and settings as the parent does.
        environment.insert(QString::fromLatin1(childTargetVariable), target);
        child.setProcessEnvironment(environment);
        // Starts this very test program, with a filter that leaves only the saving loop to run.
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=DocumentSaveChild.SavesUntilKilled") });
        ASSERT_TRUE(child.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        // Waits for the first "saving", so that the delay counts from the start of a save and not
        // from the start of the process. The wait is given up after 20 seconds, and the kill then
        // goes ahead anyway.
        while (!child.readAllStandardOutput().contains("saving") && waited.elapsed() < 20000)
            child.waitForReadyRead(100);
        QThread::msleep(delay);
        // On Unix this sends SIGKILL, which the child cannot catch, so no cleanup code of the
        // child runs. Waiting for its end comes before the file is read, so that nobody is still
        // writing to it.
        child.kill();
        child.waitForFinished();
        const QString title = rootTitle(target);
        EXPECT_TRUE(title == QLatin1String("Old") || title == QLatin1String("New"))
            << title.toStdString();
    }
}

// Covers two ways for saveAs to return false: a folder that does not exist, and a ready check that
// says no. The first must give a reason naming the file, the second is told apart by its error
// code.
TEST(DocumentSaving, FailedSaveTellsWhyAndKeepsTheDocument)
{
    KPDocument document;
    fillDocument(document, QStringLiteral("Kept"), 1);
    platform::Error error;
    EXPECT_FALSE(document.saveAs(QStringLiteral("/nonexistent-folder/map.ztdx"), &error));
    EXPECT_TRUE(error.localizedFailureReason.contains(QStringLiteral("map.ztdx")))
        << error.localizedFailureReason.toStdString();
    // The path is taken over only by a save that worked. After a failure the document stays
    // untitled instead of pointing at a file that was never written.
    EXPECT_TRUE(document.fileName().isEmpty());

    // An editor that cannot commit yet refuses the save silently.
    QTemporaryDir folder;
    document.setReadyForSavingCheck([] { return false; });
    EXPECT_FALSE(document.saveAs(folder.filePath(QStringLiteral("map.ztdx")), &error));
    // This code is how a caller can tell a refusal by the editor from a real failure, and so knows
    // that there is nothing to report.
    EXPECT_EQ(error.code, KPDocument::userCancelledCode);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("map.ztdx"))));
}

// Saving commits what editors hold first, and writes the revision.
TEST(DocumentSaving, SavingCommitsEditingAndRevertDropsChanges)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.ztdx"));
    KPDocument document;
    fillDocument(document, QStringLiteral("Draft"), 0);
    QObject editor;
    // Stands in for an editor that holds uncommitted text. The change is made inside the signal
    // handler, so "Edited" can reach the file only if willSave is sent before the contents are
    // written. The connection ends with the editor object, which is destroyed before the document.
    QObject::connect(&document, &KPDocument::willSave, &editor, [&document] {
        document.documentNode()->rootBranches().first()->setTitle(QStringLiteral("Edited"));
    });
    platform::Error error;
    ASSERT_TRUE(document.saveAs(path, &error));
    EXPECT_EQ(rootTitle(path), QStringLiteral("Edited"));
    // The single save above raised the revision by one, from 1 to 2.
    EXPECT_EQ(document.documentNode()->documentRevision(), 2) << "a new document is revision 1";

    // Changed only in memory. Reverting reads the file again and sends no save, so the title
    // returns to "Edited", the text the handler put into the file, and not to the "Draft" it began
    // with.
    document.documentNode()->rootBranches().first()->setTitle(QStringLiteral("Unsaved"));
    ASSERT_TRUE(document.revertToSaved(&error));
    EXPECT_EQ(document.documentNode()->rootBranches().first()->title(), QStringLiteral("Edited"));
}

// Follows one autosaved copy from its writing through the offer at the next opening to its removal
// by a save, and then looks at where a document without a file would put its copy.
TEST(DocumentSaving, AutosaveIsOfferedWhenNewer)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.ztdx"));
    KPDocument document;
    fillDocument(document, QStringLiteral("Saved"), 0);
    platform::Error error;
    ASSERT_TRUE(document.saveAs(path, &error));
    EXPECT_TRUE(KPDocument::newerAutosavedCopy(path).isEmpty());
    document.documentNode()->rootBranches().first()->setTitle(QStringLiteral("Autosaved"));
    // Leaves a gap between the file times of the document and the copy. The copy is offered only
    // when it is newer, and two writes in quick succession might carry the same time.
    QThread::msleep(20);
    ASSERT_TRUE(document.autosave(&error));
    EXPECT_EQ(QFileInfo(document.autosavePath()).absolutePath(), QFileInfo(path).absolutePath());
    ASSERT_EQ(KPDocument::newerAutosavedCopy(path), document.autosavePath());

    // After a crash the next open offers the copy.
    KPDocumentController controller;
    QString offered;
    // The first document is deliberately still alive here: destroying it would count as closing
    // and take the copy away, which a crash does not do. The callback receives the path of the
    // copy, and returning true accepts it.
    KPDocument *reopened = controller.openDocument(path, &error, [&](const QString &copy) {
        offered = copy;
        return true;
    });
    ASSERT_TRUE(reopened) << error.localizedFailureReason.toStdString();
    EXPECT_EQ(offered, document.autosavePath());
    EXPECT_EQ(
        reopened->documentNode()->rootBranches().first()->title(), QStringLiteral("Autosaved"));
    // The contents come from the copy but the name stays that of the original file. The document
    // counts as edited because that file still holds "Saved", and the save that follows goes to
    // the original.
    EXPECT_EQ(reopened->fileName(), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(reopened->isDocumentEdited());
    // A save removes the copy.
    ASSERT_TRUE(reopened->save(&error));
    EXPECT_TRUE(KPDocument::newerAutosavedCopy(path).isEmpty());

    // An untitled document autosaves under the data folder.
    KPDocument untitled;
    fillDocument(untitled, QStringLiteral("Untitled"), 0);
    EXPECT_TRUE(untitled.autosavePath().contains(QStringLiteral("/Zentaly/Autosave/")));
}

// A change is copied a few seconds later without the user saving; the copy
// is listed for the next start until the document is saved, undone back to
// its file or closed.
TEST(DocumentSaving, ChangesAreAutosavedUntilSavedOrClosed)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.ztdx"));
    // Puts the clock in the test's hands: delays pass only through advance(), so the checks before
    // and after the autosave delay do not depend on the speed of the machine.
    platform::RunLoop::ManualTime time;
    // Held by pointer so that the test can close the document at a chosen moment by destroying it.
    auto document = std::make_unique<KPDocument>();
    fillDocument(*document, QStringLiteral("Saved"), 0);
    platform::Error error;
    ASSERT_TRUE(document->saveAs(path, &error));
    // Taken while the document is open and already has its file name, because the path is still
    // needed after the document is gone.
    const QString copy = document->autosavePath();
    // Searches for this one copy instead of counting entries, since the list is not tied to a
    // single document and may hold leftovers of others.
    const auto listed = [&copy] {
        for (const KPDocument::LeftoverAutosave &leftover : KPDocument::leftoverAutosaves()) {
            if (leftover.autosavePath == copy)
                return true;
        }
        return false;
    };
    // The clock has moved by 1 when this returns, so a further advance by the autosave delay
    // brings the sum to the delay plus 1. The undo step below uses the same sum in a single call.
    const auto edit = [&](const QString &title) {
        document->documentNode()->rootBranches().first()->setTitle(title);
        time.advance(1);
    };

    edit(QStringLiteral("Changed"));
    // Only 1 has passed on the clock here, so an existing copy would mean that the change was
    // written at once.
    EXPECT_FALSE(QFile::exists(copy)) << "copied before the delay";
    time.advance(KPDocument::autosaveDelay());
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(listed());
    EXPECT_EQ(rootTitle(copy), QStringLiteral("Changed"));
    // Autosaving must leave the user's file alone: the change is in the copy, and the file still
    // has the title of the last save.
    EXPECT_EQ(rootTitle(path), QStringLiteral("Saved"));

    // Undone back to what the file holds: nothing to recover.
    document->undoManager()->undo();
    time.advance(KPDocument::autosaveDelay() + 1);
    // Undoing is a change like any other to the timer, but when the delay ends the contents match
    // the file, so the copy is removed instead of written again.
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(listed());

    edit(QStringLiteral("Saved now"));
    time.advance(KPDocument::autosaveDelay());
    ASSERT_TRUE(QFile::exists(copy));
    ASSERT_TRUE(document->save(&error));
    // The clock is not advanced between the save and this check, so the save itself has to remove
    // the copy and its entry in the list.
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(listed());

    edit(QStringLiteral("Closed"));
    time.advance(KPDocument::autosaveDelay());
    ASSERT_TRUE(QFile::exists(copy));
    // Destroying the document is what closing means here. The unsaved title "Closed" is given up,
    // and with it the copy that would otherwise be offered at the next start.
    document.reset();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(listed());
}

// A copy that cannot go beside its document goes to the data folder, where
// the next opening and the next start find it; when no copy can be
// written anywhere, the user is told, once.
TEST(DocumentSaving, ACopyThatCannotGoBesideTheFileGoesToTheDataFolder)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.ztdx"));
    platform::RunLoop::ManualTime time;
    KPDocument document;
    fillDocument(document, QStringLiteral("Saved"), 0);
    platform::Error error;
    ASSERT_TRUE(document.saveAs(path, &error));
    // A folder holds the place beside the file: no one, the superuser
    // included, writes a file there.
    ASSERT_TRUE(QDir().mkpath(document.autosavePath()));
    // Collects both texts of each alert in one string, so that a later check finds the document's
    // name whichever of the two carries it.
    QStringList alerts;
    platform::AlertPresenter::setScriptedResponder([&alerts](const platform::AlertRequest &alert) {
        alerts << alert.messageText + QLatin1Char(' ') + alert.informativeText;
        return 0;
    });
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // Kept apart from the value because qgetenv gives an empty array both for a variable that is
    // unset and for one that is set to nothing, and these are put back differently.
    const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // Runs on every way out, a failed ASSERT included. Otherwise later tests in this process would
    // write to a data folder that has been deleted, and the responder would keep a reference to a
    // list that no longer exists.
    const auto restore = qScopeGuard([&] {
        platform::AlertPresenter::setScriptedResponder({});
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    });
    // Moves the data folder into the temporary one before the first autosave. The folder does not
    // exist yet, so writing the copy has to create it along the way.
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    // Makes a change and lets the whole delay pass, so when it returns the autosave has been
    // tried, with or without success.
    const auto edit = [&](const QString &title) {
        document.documentNode()->rootBranches().first()->setTitle(title);
        time.advance(1);
        time.advance(KPDocument::autosaveDelay());
    };

    QThread::msleep(20);
    edit(QStringLiteral("Changed"));
    // Asked by the document's own path: the lookup has to find the copy although it is not beside
    // the file.
    const QString copy = KPDocument::newerAutosavedCopy(path);
    ASSERT_TRUE(copy.startsWith(folder.filePath(QStringLiteral("data/Zentaly/Autosave/"))))
        << copy.toStdString();
    EXPECT_EQ(rootTitle(copy), QStringLiteral("Changed"));
    // The entry must name the document as well as the copy, because a copy in the shared data
    // folder does not show by its place which file it belongs to.
    const QList<KPDocument::LeftoverAutosave> left = KPDocument::leftoverAutosaves();
    EXPECT_TRUE(std::any_of(left.cbegin(), left.cend(), [&](const auto &leftover) {
        return leftover.autosavePath == copy && leftover.fileName == path;
    }));
    EXPECT_TRUE(alerts.isEmpty());
    {
        // The block limits the life of the controller and of the document it opened. The check
        // after the block depends on that document having been closed.
        KPDocumentController controller;
        QString offered;
        KPDocument *reopened = controller.openDocument(path, &error, [&offered](const QString &at) {
            offered = at;
            return true;
        });
        ASSERT_TRUE(reopened);
        EXPECT_EQ(offered, copy);
        EXPECT_EQ(
            reopened->documentNode()->rootBranches().first()->title(), QStringLiteral("Changed"));
    }
    // Closed unsaved, the reopened document dropped the copy.
    EXPECT_TRUE(KPDocument::newerAutosavedCopy(path).isEmpty());

    // The data folder cannot be made either: its parent is a file.
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("file")), "x"));
    // A path that leads through a regular file cannot be created by any user, so both places for
    // the copy are now blocked whatever rights the test runs with.
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("file/data")).toUtf8());
    edit(QStringLiteral("Changed again"));
    // One failed autosave gives one alert, and its text names the document without the extension.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("“plan” cannot be autosaved")))
        << alerts.first().toStdString();
    // A second failure in a row. The count staying at 1 shows that the document remembers having
    // told the user.
    edit(QStringLiteral("Changed once more"));
    EXPECT_EQ(alerts.size(), 1) << "told once";
    EXPECT_TRUE(KPDocument::newerAutosavedCopy(path).isEmpty());

    // Writable again: the next change is copied, and saving removes it.
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    edit(QStringLiteral("Changed at last"));
    // The same path as the first time: the copy of a document keeps its name in the data folder,
    // so repeated autosaves do not pile up files.
    EXPECT_EQ(KPDocument::newerAutosavedCopy(path), copy);
    ASSERT_TRUE(document.save(&error));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(KPDocument::newerAutosavedCopy(path).isEmpty());
}

// Saving into a folder the user may not write names the folder, not the file.
TEST(DocumentSaving, AReadOnlyFolderIsNamed)
{
    KPSchedulingSetup::install();
    QTemporaryDir temporary;
    // QTemporaryDir makes its folder accessible to the owner only. Others need to read and enter
    // it here, otherwise the ordinary user would fail on the way to the "shared" folder and the
    // reason would be a different one.
    QFile::setPermissions(temporary.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
            | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString folder = temporary.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    KPDocument document;
    fillDocument(document, QStringLiteral("Plan"), 0);
    platform::Error error;
    ASSERT_TRUE(document.saveAs(folder + QStringLiteral("/plan.ztdx"), &error));
    // Takes the write permission from everyone while leaving the folder readable and open to
    // enter, so that creating a file in it is the step that fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    document.updateChangeCount();
    // The superuser writes anywhere: the save runs as an ordinary user.
    const uid_t user = geteuid();
    // Only the effective user id changes, so the process keeps the right to switch back to 0
    // afterwards.
    if (user == 0)
        ASSERT_EQ(seteuid(65534), 0);
    // The result is stored and checked later. An assertion between the two switches could return
    // from the test and leave the rest of the run without its rights.
    const bool saved = document.save(&error);
    if (user == 0)
        ASSERT_EQ(seteuid(0), 0);
    EXPECT_FALSE(saved);
    const QString reason = error.localizedFailureReason;
    EXPECT_TRUE(reason.contains(QStringLiteral("“%1” cannot be written").arg(folder))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("cannot be created"))) << reason.toStdString();
    EXPECT_TRUE(reason.front().isUpper()) << reason.toStdString();
    // Without write permission on the folder, the temporary directory could not delete the file
    // inside it when the test ends.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Reads packages made up in memory to show that the contents, and not the type the caller names,
// decide what a document is, and that refusing a question leaves the open document untouched.
// Button 0 goes on and button 1 cancels in the questions asked here.
TEST(DocumentReading, RecognisesKindsAndConvertsOldTimeScales)
{
    KPSchedulingSetup::install();
    const QByteArray lisbon = readFixture(QStringLiteral("lisbon.ztdx"));
    // A package counts as the older kind by the entry it holds: contents.xml is the only one here,
    // and the text inside is no real document.
    QNZipArchive older;
    older.setDataForFilePath("<old/>", QStringLiteral("contents.xml"));
    const QByteArray olderBytes = older.getZipData();
    platform::Error error;
    EXPECT_EQ(KPDocument::recognizeTypeForData(lisbon, KPDocument::ZentalyDocumentType, &error),
        KPDocument::ZentalyDocumentType);
    EXPECT_EQ(KPDocument::recognizeTypeForData(olderBytes, KPDocument::ZentalyDocumentType, &error),
        KPDocument::ZentalyMacDocumentType);
    EXPECT_TRUE(
        KPDocument::recognizeTypeForData(lisbon, KPDocument::ZentalyStyleType, &error).isEmpty());
    EXPECT_TRUE(
        KPDocument::recognizeTypeForData(QByteArray(), KPDocument::ZentalyDocumentType, &error)
            .isEmpty());
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("The file is empty."));

    // An older package behind a current extension: asked, and "Cancel"
    // leaves the open document as it was.
    KPDocument document;
    ASSERT_TRUE(document.readFromData(lisbon, KPDocument::ZentalyDocumentType, &error));
    // Kept to compare pointers: after a cancelled read the document must still have the very same
    // node, not an equal one built anew.
    KPDocumentNode *before = document.documentNode();
    {
        ScriptedAlerts alerts(1);
        EXPECT_FALSE(document.readFromData(olderBytes, KPDocument::ZentalyDocumentType, &error));
        EXPECT_EQ(alerts.asked, QStringList({ "The document is not of the kind its name says." }));
    }
    EXPECT_EQ(document.documentNode(), before);

    // Time scales: historic stays; standard becomes historic without a question.
    EXPECT_EQ(document.documentNode()->timeScaleType(), KPDocumentTimeScaleHistoric);
    auto parts = partsOf(lisbon);
    // Works on the exact spelling in the fixture. If that text changes there, the replacement
    // finds nothing and the package keeps its historic scale.
    parts[QStringLiteral("ZentalyData")].replace("timescale=\"historic\"", "timescale=\"daily\"");
    // Builds the package again from its parts, with the key as the path inside it, so that sizes
    // and checksums fit the changed text. Patching the bytes of the archive directly would make it
    // a damaged one.
    QNZipArchive daily;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        daily.setDataForFilePath(it.value(), it.key());
    const QByteArray dailyBytes = daily.getZipData();
    {
        // Would cancel if a question came up, so the successful read and the empty list both show
        // that none was asked.
        ScriptedAlerts alerts(1);
        ASSERT_TRUE(document.readFromData(dailyBytes, KPDocument::ZentalyDocumentType, &error));
        EXPECT_TRUE(alerts.asked.isEmpty());
    }
    EXPECT_EQ(document.documentNode()->timeScaleType(), KPDocumentTimeScaleHistoric);

    // On a timeline the conversion is asked first; "Cancel" keeps the
    // document that was open.
    parts[QStringLiteral("ZentalyData")].replace("<properties.list><p n=\"document.author\"",
        "<properties.list><p n=\"document.type\" v=\"timeline2\"/><p n=\"document.author\"");
    // Built from the parts as already changed, so this package has the daily scale and the
    // timeline type at once. That combination is what brings up the question.
    QNZipArchive timeline;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        timeline.setDataForFilePath(it.value(), it.key());
    const QByteArray timelineBytes = timeline.getZipData();
    // Taken again because the successful read of the daily package replaced the node that was
    // compared before.
    before = document.documentNode();
    {
        ScriptedAlerts alerts(1);
        EXPECT_FALSE(document.readFromData(timelineBytes, KPDocument::ZentalyDocumentType, &error));
        EXPECT_EQ(alerts.asked, QStringList({ "This timeline was made by an older version." }));
    }
    EXPECT_EQ(document.documentNode(), before);
    {
        ScriptedAlerts alerts(0);
        ASSERT_TRUE(document.readFromData(timelineBytes, KPDocument::ZentalyDocumentType, &error));
    }
    EXPECT_EQ(KPDocumentPackage::documentLayoutTag(*document.documentNode()), 300);
    EXPECT_EQ(document.documentNode()->timeScaleType(), KPDocumentTimeScaleHistoric);

    // A template opens as a plain document; unknown types are refused.
    ASSERT_TRUE(document.readFromData(lisbon, KPDocument::ZentalyTemplateDocumentType, &error));
    EXPECT_EQ(document.fileType(), KPDocument::ZentalyDocumentType);
    EXPECT_FALSE(document.readFromData(lisbon, QStringLiteral("Other Program"), &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Document type is not supported."));
    EXPECT_FALSE(document.initWithType(KPDocument::ZentalyStyleType, &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Unsupported document type"));
}

// A damaged package tells the user what was lost and opens as an untitled
// copy, so saving never writes over the damaged file; an empty file says so.
TEST(DocumentReading, DamagedPackagesOpenAsUntitledCopies)
{
    KPSchedulingSetup::install();
    const QByteArray lisbon = readFixture(QStringLiteral("lisbon.ztdx"));
    QByteArray sideDamaged = lisbon;
    // A byte of the settings part's compressed data: its checksum fails, the
    // main part still reads.
    const qsizetype settings = lisbon.indexOf("ztsettings/setoutline") + 21 + 10;
    // An exclusive or with a value other than zero changes the byte whatever it was before, so the
    // damage is certain.
    sideDamaged[settings] = char(sideDamaged[settings] ^ 0x55);
    // Keeps the 12 characters of the name and 8 bytes after it. The archive's directory stands at
    // the end of a ZIP file and is cut off too, so the parts before the cut have to be found
    // without it.
    const QByteArray truncated = lisbon.left(lisbon.indexOf("custom.notes") + 20);

    const struct
    {
        const char *what;
        QByteArray bytes;
        // Pieces of text that the alert has to contain: the name of the part that was lost and,
        // for the cut file, the cause.
        QStringList told;
    } cases[] = {
        { "damaged side part", sideDamaged, { "“ztsettings/setoutline”" } },
        { "truncated", truncated, { "“custom.notes”", "ends too early" } },
    };
    QTemporaryDir folder;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        const QString path = folder.filePath(QStringLiteral("damaged.ztdx"));
        ASSERT_TRUE(writeFile(path, test.bytes));
        KPDocumentController controller;
        QList<platform::AlertRequest> alerts;
        // Keeps whole requests, since the lost parts are named in the informative text, which
        // ScriptedAlerts does not record. It is cleared right after the opening, before an
        // assertion could return and leave it with a reference to the dead list.
        platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
            alerts.append(request);
            return 0;
        });
        platform::Error error;
        KPDocument *document = controller.openDocument(path, &error, {});
        platform::AlertPresenter::setScriptedResponder({});
        ASSERT_TRUE(document) << error.localizedFailureReason.toStdString();
        // Both kinds of damage leave the main part readable, so the same four branches are
        // expected each time.
        EXPECT_EQ(document->documentNode()->allBranches().size(), 4);
        EXPECT_TRUE(document->fileName().isEmpty());
        // What could be read is unsaved work: closing and quitting ask.
        EXPECT_TRUE(document->isDocumentEdited());

        // However many parts were lost, the user gets a single alert that lists them.
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].messageText, QStringLiteral("The document “damaged.ztdx” is damaged."));
        for (const QString &told : test.told)
            EXPECT_TRUE(alerts[0].informativeText.contains(told))
                << alerts[0].informativeText.toStdString();
        EXPECT_TRUE(alerts[0].informativeText.contains(QStringLiteral("untitled copy")));

        // Save asks for a place; the damaged file stays as it was.
        EXPECT_FALSE(document->save(&error));
        const QString copy = folder.filePath(QStringLiteral("copy.ztdx"));
        ASSERT_TRUE(document->saveAs(copy, &error)) << error.localizedFailureReason.toStdString();
        // Compared byte by byte with what was written at the start of the round, so even a repair
        // of the damaged file would be noticed.
        EXPECT_EQ(readFile(path), test.bytes);
        // The copy holds what was read and nothing unreadable: it opens whole.
        ScriptedAlerts none(0);
        KPDocument reopened;
        ASSERT_TRUE(reopened.readFromFile(copy, KPDocument::ZentalyDocumentType, &error));
        EXPECT_EQ(reopened.fileName(), copy);
        EXPECT_TRUE(none.asked.isEmpty()) << none.asked.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(reopened.documentNode()->allBranches().size(), 4);
    }

    const QString empty = folder.filePath(QStringLiteral("empty.ztdx"));
    ASSERT_TRUE(writeFile(empty, {}));
    KPDocument document;
    platform::Error error;
    EXPECT_FALSE(document.readFromFile(empty, KPDocument::ZentalyDocumentType, &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("The file is empty."));
}

// Saves a document with a link to a file near it, renames the folder that holds both, and reads
// the document at its new place. The link must then lead to the file that moved along.
TEST(DocumentReading, LinkedFilesMoveWithTheirDocument)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("before/plan")));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("before/plan/notes.txt")), "beside it"));
    KPDocument document;
    fillDocument(document, QStringLiteral("Trip"), 0);
    auto link = std::make_shared<KPReferenceNode>();
    link->setSubtype(2);
    // The link is set as an absolute path below "before", which no longer exists after the rename.
    // The data can be found only if the place of the file relative to the document is known.
    link->setTargetRef(
        QStringLiteral("file:") + folder.filePath(QStringLiteral("before/plan/notes.txt")));
    document.documentNode()->rootBranches().first()->addReference(link);
    platform::Error error;
    ASSERT_TRUE(document.saveAs(folder.filePath(QStringLiteral("before/map.ztdx")), &error));
    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("before"), QStringLiteral("after")));

    KPDocument moved;
    const QString path = folder.filePath(QStringLiteral("after/map.ztdx"));
    ASSERT_TRUE(moved.readFromFile(path, KPDocument::ZentalyDocumentType, &error));
    EXPECT_EQ(moved.documentNode()->workingPath(), path);
    // Without a title the document is named after its file.
    EXPECT_EQ(moved.documentNode()->documentName(), QStringLiteral("map"));
    const auto branch = moved.documentNode()->rootBranches().first();
    ASSERT_EQ(branch->attachments().size(), 1);
    // Compares the contents and not just the path, which shows that the file in the renamed folder
    // was really reached.
    EXPECT_EQ(branch->attachments().first()->targetData(), QByteArray("beside it"));
}

// Checks how the list of recent files is kept and which part of it is shown, then how the
// controller deals with a file that is already open and with one that is missing.
TEST(DocumentController, RecentListsAndOpenDocuments)
{
    KPSchedulingSetup::install();
    KPDocumentController controller;
    int notices = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPDocumentController::recentChangedNotification, &controller,
        [&](const platform::Notification &) { ++notices; });
    // Gives the checks below an empty list to start from. Clearing sends a notice too, so the
    // count begins at 1.
    controller.clearRecentDocuments();
    EXPECT_EQ(notices, 1);
    controller.noteNewRecentDocument(QStringLiteral("/maps/a.ztdx"));
    controller.noteNewRecentDocument(QStringLiteral("/styles/b.styles"));
    controller.noteNewRecentDocument(QStringLiteral("/maps/c.ztdx"));
    controller.noteNewRecentDocument(QStringLiteral("/maps/a.ztdx"));
    // One notice for the clearing and four for the files noted, the repeated one included.
    EXPECT_EQ(notices, 5);
    // Noting a.ztdx again moved it to the front instead of listing it twice. The styles file is
    // left out because no style template is the current document.
    EXPECT_EQ(controller.recentDocumentURLs(), QStringList({ "/maps/a.ztdx", "/maps/c.ztdx" }));

    KPDocument styleTemplate;
    ASSERT_TRUE(styleTemplate.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    styleTemplate.documentNode()->setStyleTemplate(true);
    controller.setCurrentDocument(&styleTemplate);
    // With a style template as the current document the same call gives the style files instead,
    // so one list of calls serves both kinds.
    EXPECT_EQ(controller.recentDocumentURLs(), QStringList({ "/styles/b.styles" }));
    // Brings back the list of documents that a later check reads. The template is also destroyed
    // before the controller, which must not be left pointing to it.
    controller.setCurrentDocument(nullptr);

    // Opening the same file twice gives the open document.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.ztdx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(readFixture(QStringLiteral("lisbon.ztdx")));
    file.close();
    platform::Error error;
    KPDocument *first = controller.openDocument(path, &error);
    ASSERT_TRUE(first) << error.localizedFailureReason.toStdString();
    // The same pointer and a count of 1 show that the second call neither read the file again into
    // a new document nor added one.
    EXPECT_EQ(controller.openDocument(path, &error), first);
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(controller.recentDocumentURLs().first(), QFileInfo(path).absoluteFilePath());
    EXPECT_FALSE(controller.openDocument(folder.filePath(QStringLiteral("missing.ztdx")), &error));
    EXPECT_TRUE(error.localizedFailureReason.contains(QStringLiteral("missing.ztdx")));
    controller.clearRecentDocuments();
}

// Checks names and places of written files: template names by layout, a free name beside a file
// the user already has, and package entries whose path tries to climb out of the folder.
TEST(DocumentServices, TemplatesAndUnpackingNeverOverwrite)
{
    const struct
    {
        qint32 tag;
        // The layout tag chooses the middle part of the name, and the old extension is dropped:
        // "Plan.ztdx" with tag 200 becomes "Plan.gantt.zttx".
        const char *name;
    } templates[] = { { 200, "Plan.gantt.zttx" }, { 100, "Plan.outline.zttx" },
        { 401, "Plan.kanban.zttx" }, { 0, "Plan.mapview.zttx" } };
    for (const auto &entry : templates)
        EXPECT_EQ(KPDocument::templateFileName(QStringLiteral("Plan.ztdx"), entry.tag),
            QString::fromUtf8(entry.name));

    KPSchedulingSetup::install();
    QTemporaryDir folder;
    // Has the same name as the resource packed below, so that extraction meets a name already
    // taken.
    QFile mine(folder.filePath(QStringLiteral("photo.png")));
    ASSERT_TRUE(writeFile(mine.fileName(), "the user's own photo"));

    KPDocument document;
    fillDocument(document, QStringLiteral("Packed"), 0);
    KPDocumentNode &node = *document.documentNode();
    auto picture = std::make_shared<KPPictureNode>();
    picture->setTargetRef(
        KPDocumentPackage::addInternalResource(node, "used", QStringLiteral("photo.png")));
    // The picture refers to the stored resource, which makes that one used. The two entries added
    // next have nothing that refers to them.
    node.addPicture(picture);
    KPDocumentPackage::setDataNamed(node, "unused", QStringLiteral("Resources/photo.png_"));
    KPDocumentPackage::setDataNamed(node, "evil", QStringLiteral("Resources/../../escape.png"));
    platform::Error error;
    ASSERT_TRUE(document.packDocument(&error));
    EXPECT_TRUE(document.isDocumentPacked());

    // Extraction writes beside the user's file, never over it, and never
    // outside the folder.
    const QStringList written = document.unpackResourcesToFolder(folder.path(), &error);
    // Only the resource in use is written at this point. Since photo.png is taken, the number goes
    // before the extension and the file becomes photo_001.png.
    EXPECT_EQ(written, QStringList({ folder.filePath(QStringLiteral("photo_001.png")) }));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("the user's own photo"));
    mine.close();
    // Only the last part of the entry's path counts, so the folder names and the steps upwards are
    // dropped before a free name is looked for.
    EXPECT_EQ(KPDocument::freeFilePathInFolder(
                  folder.path(), QStringLiteral("Resources/../../escape.png")),
        folder.filePath(QStringLiteral("escape.png")));

    // Unpacking writes the unused entries out and drops them from the package.
    ASSERT_TRUE(document.unpackDocumentWithFolder(folder.path(), &error));
    EXPECT_FALSE(document.isDocumentPacked());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("escape.png"))));
    EXPECT_FALSE(
        KPDocumentPackage::hasDataNamed(node, QStringLiteral("Resources/../../escape.png")));
    // The resource still used by the picture stays in the package, although the document no longer
    // counts as packed.
    EXPECT_TRUE(KPDocumentPackage::hasDataNamed(node, QStringLiteral("Resources/photo.png")));
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("../escape.png"))));

    // A folder that does not exist is not created: the list comes back empty and the reason is in
    // the error.
    EXPECT_TRUE(document.unpackResourcesToFolder(folder.filePath(QStringLiteral("none")), &error)
                    .isEmpty());
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Resource folder not found."));
}

// Imported maps stack their root branches; spreading moves only those
// without an offset of their own.
TEST(DocumentServices, FixLayoutSpreadsRootBranchesWithoutAnOffset)
{
    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPDocumentNode &node = *document.documentNode();
    for (int i = 0; i < 4; ++i)
        node.addRootBranch(std::make_shared<KPBranchNode>());
    const auto &roots = node.rootBranches();
    // An offset other than zero marks the branch as placed by the user. The other three keep the
    // zero they start with.
    roots[2]->branchStyle()->setBranchParentOffset(QPointF(40, 10));
    document.fixLayout();
    EXPECT_EQ(roots[0]->branchStyle()->branchParentOffset(), QPointF(0, 0));
    EXPECT_EQ(roots[1]->branchStyle()->branchParentOffset(), QPointF(0, 300));
    EXPECT_EQ(roots[2]->branchStyle()->branchParentOffset(), QPointF(40, 10));
    // The branches to be moved are counted by themselves in steps of 300: the first stays at 0,
    // the second gets 300, the third is passed over without using up a step, and the fourth gets
    // 600, not 900.
    EXPECT_EQ(roots[3]->branchStyle()->branchParentOffset(), QPointF(0, 600));
}

// A last style that left the library is forgotten and the layout's default
// style applies instead.
TEST(DocumentServices, LastStyleFallsBackOnTheDefaultStyle)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString layout = KPDocumentLayoutNameForTag(200);
    const QStringList keys { QStringLiteral("KPApplyLastStyle"),
        QStringLiteral("LastZTStyle_") + layout, QStringLiteral("DefaultZTStyle_") + layout };
    // The real user defaults are changed here, so their values are kept first. An invalid value
    // stands for a key that was not set.
    QVariantList kept;
    for (const QString &key : keys)
        kept.append(defaults.object(key));
    defaults.setObject(keys[0], true);
    defaults.setObject(keys[1], QStringLiteral("gone.styles"));
    defaults.setObject(keys[2], QStringLiteral("style1.styles"));

    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    // The remembered style does not exist, so success can come only from the default style set for
    // this layout.
    EXPECT_TRUE(document.applyLastStyleForLayout(200));
    EXPECT_FALSE(defaults.object(keys[1]).isValid());
    defaults.setObject(keys[2], QStringLiteral("gone too.styles"));
    // Now neither style can be found. The call reports that nothing was applied, and the default's
    // key is removed like the other one before.
    EXPECT_FALSE(document.applyLastStyleForLayout(200));
    EXPECT_FALSE(defaults.object(keys[2]).isValid());

    // A style of the user's own, picked last, is found in the user's folder
    // and stays remembered.
    const QTemporaryDir userStyles;
    const QString userFolderKey = QStringLiteral("KPUserCustomStylesFolder");
    const QVariant keptFolder = defaults.object(userFolderKey);
    defaults.setObject(userFolderKey, userStyles.path());
    // Copies a style that comes with the program under a name used only in the user's folder, so
    // that finding it proves that this folder was searched.
    ASSERT_TRUE(QFile::copy(platform::Bundle::main().pathForResource(QStringLiteral("style1"),
                                QStringLiteral("styles"), QStringLiteral("Styles/gantt")),
        userStyles.filePath(QStringLiteral("mine.styles"))));
    defaults.setObject(keys[1], QStringLiteral("mine.styles"));
    // The default style's key was removed above, so there is no fallback left and success has to
    // come from mine.styles.
    EXPECT_TRUE(document.applyLastStyleForLayout(200));
    EXPECT_EQ(defaults.string(keys[1]), QStringLiteral("mine.styles"));
    if (keptFolder.isValid())
        defaults.setObject(userFolderKey, keptFolder);
    else
        defaults.removeObject(userFolderKey);

    // Keys that were not set before are removed rather than set to an invalid value, which leaves
    // the defaults as they were found.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (kept[i].isValid())
            defaults.setObject(keys[i], kept[i]);
        else
            defaults.removeObject(keys[i]);
    }
}

// A packed copy holds the linked files; the user may refuse it.
TEST(DocumentServices, PackedCopiesEmbedLinkedFiles)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.txt"));
    ASSERT_TRUE(writeFile(path, "the plan"));

    KPDocument document;
    fillDocument(document, QStringLiteral("Linked"), 0);
    KPDocumentNode &node = *document.documentNode();
    auto link = node.rootBranches().first()->addAttachment();
    link->setTargetRef(QStringLiteral("file:") + path);
    {
        ScriptedAlerts refuse(1);
        // With false as the second argument the user is asked first, and button 1 declines, so
        // there is no packed document.
        EXPECT_FALSE(KPDocument::makePackedDocument(node, false));
        EXPECT_EQ(refuse.asked.size(), 1);
    }
    auto packed = KPDocument::makePackedDocument(node, true);
    ASSERT_TRUE(packed);
    EXPECT_TRUE(packed->isDocumentPacked());
    const auto &attachments = packed->rootBranches().first()->attachments();
    ASSERT_EQ(attachments.size(), 1);
    // In the copy the link no longer leads to the disk: "file:" with the full path has become
    // "local:" with a path inside the package, and the data went along.
    EXPECT_EQ(attachments.first()->targetRef(), QStringLiteral("local:Resources/plan.txt"));
    EXPECT_EQ(attachments.first()->targetData(), QByteArray("the plan"));
    // Packing works on a copy, so the document it was made from keeps its link and its state.
    EXPECT_FALSE(node.isDocumentPacked());
    packed->destroy();
}

// A note that leaves the document leaves no part of it behind in the file,
// and a note brought back by undo has its text again, whether it was read
// before it went or not, whether it went alone or with its topic.
TEST(DocumentNotes, ANoteTakenOutLeavesNoPartAndComesBackWhole)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.ztdx"));
    {
        KPDocument document;
        fillDocument(document, QStringLiteral("Trip"), 1);
        KPBranchNode *hotel
            = document.documentNode()->rootBranches().first()->branches().first().get();
        hotel->addTextnote()->setTextString(QStringLiteral("Ask for a quiet room"));
        platform::Error error;
        ASSERT_TRUE(document.saveAs(path, &error));
    }
    // Looks into the saved file itself and lists the note parts by their extension, independent of
    // what a document in memory believes it holds.
    const auto noteParts = [&path] {
        QStringList names;
        for (const QString &name : partsOf(readFile(path)).keys()) {
            if (name.endsWith(QLatin1String(".rtf")))
                names << name;
        }
        return names;
    };
    ASSERT_EQ(noteParts().size(), 1);
    const struct
    {
        const char *name;
        bool readFirst;
        bool withTopic;
    } cases[] = {
        { "unread note", false, false },
        { "read note", true, false },
        { "unread note with its topic", false, true },
    };
    // The rounds share one file. Each ends by undoing the removal and saving, so the next round
    // again starts with one note in it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KPDocument document;
        platform::Error error;
        ASSERT_TRUE(document.readFromFile(path, KPDocument::ZentalyDocumentType, &error));
        KPBranchNode *root = document.documentNode()->rootBranches().first().get();
        // Shared pointers keep the topic and its note alive after their removal from the tree, so
        // they can still be handed to the calls below.
        const std::shared_ptr<KPBranchNode> hotel = root->branches().first();
        const auto note = hotel->textnotes().first();
        // Asking for the text makes the note read it. In the other rounds the text is still only
        // in the package when the note goes, and the next save writes that package without its
        // part.
        if (c.readFirst)
            ASSERT_TRUE(qobject_cast<KPCommentNode *>(note.get())->text());
        if (c.withTopic)
            root->removeBranch(hotel);
        else
            hotel->removeReference(note);
        document.documentNode()->undoSaveState({});
        ASSERT_TRUE(document.save(&error));
        EXPECT_TRUE(noteParts().isEmpty()) << noteParts().join(u' ').toStdString();

        document.undoManager()->undo();
        // The file on disk has no note part by now, so this save has to write the part anew from
        // what the undo brought back.
        ASSERT_TRUE(document.save(&error));
        // A fresh document has nothing in memory, so the text compared below can come only from
        // the file.
        KPDocument reopened;
        ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, &error));
        KPBranchNode *again
            = reopened.documentNode()->rootBranches().first()->branches().first().get();
        ASSERT_EQ(again->textnotes().size(), 1);
        const auto text = qobject_cast<KPCommentNode *>(again->textnotes().first().get())->text();
        ASSERT_TRUE(text);
        // Spaces and line ends around the text are ignored, so only the words of the note have to
        // survive the way through the file.
        EXPECT_EQ(text->string().trimmed(), QStringLiteral("Ask for a quiet room"));
    }
}
