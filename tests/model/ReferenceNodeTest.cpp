/*
 * Checks how a reference node keeps its target, title and export settings, and what it changes in
 * a document that it joins or leaves. The look-ups by target text and file type are static and
 * need no document. The fixture tests attach references with setParentNode, and that call also
 * carries embedded files, recorded paths and folder entries into the document and out again. Where
 * undo is tested, document->undoSaveState closes the changes made so far into one step, and
 * undo.undo() takes back the latest step. The tests detach what they attached before they end.
 */
#include "ReferenceTestSupport.h"

#include "model/KPNodeObserving.h"
#include "model/KPReferenceMediaCatalog.h"
#include "platform/XMLElement.h"
#include "properties/PMProperty.h"

#include <QDir>
#include <QUrl>

namespace {

// Collects the keys of both kinds of change in one list, in order of arrival. Registering it with
// the document is enough to hear of changes in the references attached there. The document is
// handed a plain pointer to a local object, so a test that registers one must remove it before
// returning.
class ReferenceChanges : public KPNodeObserving::ReferenceNodeChange,
                         public KPNodeObserving::DocumentNodeChange
{
public:
    QStringList keys;
    void notifiedOfReferenceNodeChange(KPReferenceNode *, const QString &key) override
    {
        keys << key;
    }
    void notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key) override
    {
        // The prefix keeps document keys apart from reference keys, so a test can count one kind
        // without the other.
        keys << QStringLiteral("document ") + key;
    }
};

} // namespace

TEST(ReferenceNodeTargets, LocationsOfTargetRefs)
{
    const QList<std::pair<const char *, qint32>> cases {
        { "file:/tmp/a.txt", KPReferenceNode::LocationFile },
        { "local:Resources/a.png", KPReferenceNode::LocationLocal },
        { "mailto:ann@example.com", KPReferenceNode::LocationMail },
        { "https://example.com", KPReferenceNode::LocationURL },
        { "ftp://example.com", KPReferenceNode::LocationURL },
        { "mmc:1234", KPReferenceNode::LocationMediaCatalog },
        { "branch:{A}", KPReferenceNode::LocationBranch },
        { "resource:{A}", KPReferenceNode::LocationResource },
        { "calendar:{A}", KPReferenceNode::LocationCalendar },
        { "task:{A}", KPReferenceNode::LocationTask },
        { "relation:{A}", KPReferenceNode::LocationRelation },
        // A bare scheme is an address; a scheme we do not know with text is not.
        { "zoommtg:", KPReferenceNode::LocationURL },
        { "zoommtg:join", KPReferenceNode::LocationUnknown },
        { "/home/ann/a.txt", KPReferenceNode::LocationUnknown },
        // Prefixes are case-sensitive.
        { "FILE:/a", KPReferenceNode::LocationUnknown },
    };
    for (const auto &[ref, location] : cases)
        EXPECT_EQ(KPReferenceNode::locationForTargetRef(QString::fromLatin1(ref)), location) << ref;

    // A text that already has its prefix comes back unchanged, location 3 puts "mailto:" in front
    // of a bare address, and location 0 adds nothing.
    EXPECT_EQ(KPReferenceNode::targetRefWithLocation(7, QStringLiteral("resource:{A}")),
        QStringLiteral("resource:{A}"));
    EXPECT_EQ(KPReferenceNode::targetRefWithLocation(3, QStringLiteral("ann@example.com")),
        QStringLiteral("mailto:ann@example.com"));
    EXPECT_EQ(KPReferenceNode::targetRefWithLocation(0, QStringLiteral("x")), QStringLiteral("x"));

    auto ref = std::make_shared<KPReferenceNode>();
    // With nothing after the prefix there is no id to cut out, so the whole text is answered;
    // "branch:{B}" gives "{B}".
    ref->setTargetRef(QStringLiteral("branch:"));
    EXPECT_EQ(ref->targetReferenceId(), QStringLiteral("branch:"));
    ref->setTargetRef(QStringLiteral("branch:{B}"));
    EXPECT_EQ(ref->targetReferenceId(), QStringLiteral("{B}"));
    EXPECT_EQ(ref->targetLocation(), KPReferenceNode::LocationBranch);
}

TEST(ReferenceNodeTargets, FileTypesGiveAttachmentSubtypes)
{
    // Types are given without a dot and matched whatever their case, as JPG shows. An empty type
    // gets 2, the same as pdf.
    EXPECT_EQ(KPReferenceNode::referenceTypeForFileType(QStringLiteral("JPG")), 6);
    EXPECT_EQ(KPReferenceNode::referenceTypeForFileType(QStringLiteral("mp4")), 7);
    EXPECT_EQ(KPReferenceNode::referenceTypeForFileType(QStringLiteral("wav")), 8);
    EXPECT_EQ(KPReferenceNode::referenceTypeForFileType(QStringLiteral("swf")), 9);
    EXPECT_EQ(KPReferenceNode::referenceTypeForFileType(QStringLiteral("txt")), 5);
    EXPECT_EQ(KPReferenceNode::referenceTypeForFileType(QStringLiteral("pdf")), 2);
    EXPECT_EQ(KPReferenceNode::referenceTypeForFileType(QString()), 2);
}

// An untitled object answers its default title and keeps it nowhere, so a
// read leaves the file as it was.
TEST_F(ReferenceFixture, TitleDefaultsAreAnsweredNotStored)
{
    // The subtype decides where a title is kept: 2 uses attachment.text and 3 uses hyperlink.text.
    // The default differs as well, a fixed text for the attachment and the target itself for the
    // hyperlink.
    auto attachment = reference(QStringLiteral("file:/nowhere/a.pdf"), 2);
    auto hyperlink = reference(QStringLiteral("https://example.com"), 3);
    attachment->setParentNode(document.get());
    hyperlink->setParentNode(document.get());
    ASSERT_FALSE(undo.canUndo());

    EXPECT_EQ(attachment->title(), QStringLiteral("(untitled)"));
    EXPECT_EQ(attachment->stringPropertyOr("attachment.text", {}), QString());
    EXPECT_EQ(hyperlink->title(), QStringLiteral("https://example.com"));
    EXPECT_EQ(hyperlink->stringPropertyOr("hyperlink.text", {}), QString());
    // Had attaching the references or reading the titles changed a property, this call would close
    // it into a step and canUndo would turn true.
    document->undoSaveState({});
    EXPECT_FALSE(undo.canUndo());
    attachment->setTitle(QStringLiteral("Plan"));
    EXPECT_EQ(attachment->stringPropertyOr("attachment.text", {}), QStringLiteral("Plan"));

    EXPECT_TRUE(attachment->includeInExport());
    attachment->setIncludeInExport(false);
    EXPECT_FALSE(attachment->includeInExport());
    // Being exported is the default, so switching it back on clears the stored value instead of
    // writing true. The property can still be looked up by name; it just has no value.
    attachment->setIncludeInExport(true);
    EXPECT_FALSE(attachment->propertyStorage()
                     ->propertyByName(QStringLiteral("attachment.export"))
                     ->hasValue());
    attachment->setParentNode(nullptr);
    hyperlink->setParentNode(nullptr);
}

TEST_F(ReferenceFixture, SubtypeChangeMovesTitleAndExportBetweenKeysAndUndoMovesThemBack)
{
    auto ref = reference(QStringLiteral("https://example.com"), 2);
    ref->setParentNode(document.get());
    ref->setTitle(QStringLiteral("Site"));
    ref->setIncludeInExport(false);
    // Closes the set-up into a step of its own, so that the single undo below takes back the
    // subtype change and leaves the title "Site" and the export flag set.
    document->undoSaveState({});

    ref->setSubtype(3);
    EXPECT_TRUE(ref->isHyperlink());
    EXPECT_EQ(ref->stringPropertyOr("hyperlink.text", {}), QStringLiteral("Site"));
    // isNull asks for more than isEmpty would: a title left behind as an empty text could pass the
    // latter.
    EXPECT_TRUE(ref->stringPropertyOr("attachment.text", {}).isNull());
    EXPECT_FALSE(ref->includeInExport());
    EXPECT_FALSE(
        ref->propertyStorage()->propertyByName(QStringLiteral("attachment.export"))->hasValue());

    document->undoSaveState({});
    // One undo must bring back the subtype, the title's key and the export flag together. If the
    // moves between keys were separate steps, the reference would be left half changed.
    undo.undo();
    EXPECT_EQ(ref->subtype(), 2);
    EXPECT_EQ(ref->stringPropertyOr("attachment.text", {}), QStringLiteral("Site"));
    EXPECT_TRUE(ref->stringPropertyOr("hyperlink.text", {}).isNull());
    EXPECT_FALSE(ref->includeInExport());
    ref->setParentNode(nullptr);
}

TEST_F(ReferenceFixture, DisplayModeUndoRestoresThePreviousMode)
{
    auto ref = reference(QStringLiteral("https://example.com"), 3);
    ref->setParentNode(document.get());
    ReferenceChanges changes;
    document->addToObservers(&changes);

    // Each setter gets its own undo step. The button mode replaces the new-window mode, since both
    // settings are views of the one value that exportAs answers.
    ref->setHtmlOpenInNewWindow(true);
    document->undoSaveState({});
    ref->setHtmlShowAsButton(true);
    document->undoSaveState({});
    EXPECT_EQ(ref->exportAs(), KPReferenceNode::ExportButton);
    // Setting the mode that is already in force sends no notice, which is why the list below holds
    // two keys after three calls.
    ref->setHtmlShowAsButton(true);
    EXPECT_EQ(changes.keys,
        (QStringList {
            QStringLiteral("htmlOpenInNewWindow"), QStringLiteral("htmlShowAsButton") }));

    // The first undo must lead back to the new-window mode, not to the plain link; only the second
    // one reaches the state before both setters.
    undo.undo();
    EXPECT_EQ(ref->exportAs(), KPReferenceNode::ExportNewWindow);
    EXPECT_TRUE(ref->htmlOpenInNewWindow());
    undo.undo();
    EXPECT_EQ(ref->exportAs(), KPReferenceNode::ExportLink);
    document->removeFromObservers(&changes);
    ref->setParentNode(nullptr);
}

TEST_F(ReferenceFixture, RelatedLinkMakesAnyKindALinkedConnection)
{
    auto picture = std::make_shared<KPReferenceNode>();
    picture->setType(KPReferenceNode::KindPicture);
    picture->setParentNode(document.get());
    document->undoSaveState({});

    // The picture was no linked connection before; asking for a link turns it into one and hangs
    // the new link below it, in the same document.
    auto link = picture->addRelatedLink();
    EXPECT_EQ(picture->subtype(), KPReferenceNode::SubtypeLinkedConnection);
    EXPECT_EQ(link->parentNode(), picture.get());
    EXPECT_EQ(link->documentNode(), document.get());
    // A second call answers the link that is already there, so a node never collects two.
    EXPECT_EQ(picture->addRelatedLink(), link);

    document->undoSaveState({});
    undo.undo();
    // Undo has to cut the tie on both sides: the picture forgets the link, and the link loses its
    // parent and its document.
    EXPECT_EQ(picture->relatedLink(), nullptr);
    EXPECT_EQ(link->parentNode(), nullptr);
    EXPECT_EQ(link->documentNode(), nullptr);
    picture->setParentNode(nullptr);
}

TEST_F(ReferenceFixture, FileOfAMovedDocumentIsFoundBesideItsNewPlace)
{
    // Nothing is written at the old path. The file exists only under new/, next to the place where
    // the document now claims to be.
    const QString oldPath = folder.filePath(QStringLiteral("old/plan/notes.txt"));
    writeFile(QStringLiteral("new/plan/notes.txt"), "moved along");
    document->setWorkingPath(folder.filePath(QStringLiteral("new/map.ztdx")));

    auto ref = reference(QStringLiteral("file:") + oldPath, 5);
    ref->setParentNode(document.get());
    // The end of the old path is tried beside the document: old/plan/notes.txt is gone, but
    // plan/notes.txt next to new/map.ztdx gives new/plan/notes.txt. That place is also recorded
    // under the reference's id.
    EXPECT_EQ(ref->targetData(), QByteArray("moved along"));
    EXPECT_EQ(ref->locateFileWithPath(QStringLiteral("plan/notes.txt")),
        folder.filePath(QStringLiteral("new/plan/notes.txt")));
    EXPECT_EQ(document->additionalFilePathForReferenceId(ref->uniqueId()),
        folder.filePath(QStringLiteral("new/plan/notes.txt")));

    // Writes the found place into the target itself, so the reference no longer depends on the
    // search.
    ref->validateContent();
    EXPECT_EQ(ref->targetRef(),
        QStringLiteral("file:") + folder.filePath(QStringLiteral("new/plan/notes.txt")));
    ref->setParentNode(nullptr);
    // The recorded path belongs to the attachment and goes when the reference leaves.
    EXPECT_TRUE(document->additionalFilePathForReferenceId(ref->uniqueId()).isEmpty());
}

TEST_F(ReferenceFixture, PlainPathOfAnExistingFileBecomesAFileRef)
{
    // The file is written first, because a plain path is turned into a file ref on the strength of
    // the file being there.
    const QString path = writeFile(QStringLiteral("a.txt"), "a");
    auto ref = reference(path);
    EXPECT_EQ(ref->targetRef(), QStringLiteral("file:") + path);
    EXPECT_EQ(ref->targetLocation(), KPReferenceNode::LocationFile);
    // A text with another scheme is no file path, and the call leaves the target as it was.
    ref->setFilePath(QStringLiteral("mailto:x@example.com"));
    EXPECT_EQ(ref->targetRef(), QStringLiteral("file:") + path);
}

TEST_F(ReferenceFixture, TargetValuesResolveInTheDocument)
{
    auto ref = reference(QStringLiteral("branch:{missing}"));
    ref->setParentNode(document.get());
    // A target that can't be found answers an invalid value. The later cases show that the kind of
    // value follows the location: a QUrl for a web address, and the path without "local:" for an
    // embedded file.
    EXPECT_FALSE(ref->targetValue().isValid());
    ref->setTargetRef(QStringLiteral("https://example.com/a"));
    EXPECT_EQ(ref->targetValue().toUrl(), QUrl(QStringLiteral("https://example.com/a")));
    ref->setTargetRef(QStringLiteral("local:Resources/a.png"));
    EXPECT_EQ(ref->targetValue().toString(), QStringLiteral("Resources/a.png"));
    ref->setParentNode(nullptr);
}

TEST_F(ReferenceFixture, EmbeddedFileTravelsWithTheReference)
{
    const QString target = document->addInternalResource("mine", QStringLiteral("a.pdf"));
    ASSERT_EQ(target, QStringLiteral("local:Resources/a.pdf"));
    auto ref = reference(target, 2);
    ref->setParentNode(document.get());
    EXPECT_EQ(ref->targetData(), QByteArray("mine"));

    // Cut: the entry leaves with the node and comes back on undo or paste.
    ref->setParentNode(nullptr);
    // The document gives up the entry while the reference keeps the data, so targetData still
    // answers with no parent set.
    EXPECT_FALSE(document->hasInternalResourceForName(QStringLiteral("a.pdf")));
    EXPECT_EQ(ref->targetData(), QByteArray("mine"));
    // The name a.pdf is free again at this point, so the entry returns under it and the target
    // need not change.
    ref->setParentNode(document.get());
    EXPECT_EQ(ref->targetRef(), target);
    EXPECT_EQ(document->internalResourceForName(QStringLiteral("a.pdf")), QByteArray("mine"));

    // A copy gets an entry of its own, so the original leaving keeps it whole.
    auto copy = std::static_pointer_cast<KPReferenceNode>(ref->copy());
    // The original still holds a.pdf in this document, so the copy's entry is numbered a_001.pdf.
    copy->setParentNode(document.get());
    EXPECT_EQ(copy->targetRef(), QStringLiteral("local:Resources/a_001.pdf"));
    ref->setParentNode(nullptr);
    EXPECT_EQ(copy->targetData(), QByteArray("mine"));

    // Another document holds other data under the same name: the kept data
    // gets a free name and the other data stays as it was.
    auto other = secondDocument();
    other->addInternalResource("theirs", QStringLiteral("a.pdf"));
    ref->setParentNode(other.get());
    EXPECT_EQ(ref->targetRef(), QStringLiteral("local:Resources/a_001.pdf"));
    EXPECT_EQ(ref->targetData(), QByteArray("mine"));
    EXPECT_EQ(other->internalResourceForName(QStringLiteral("a.pdf")), QByteArray("theirs"));
    EXPECT_TRUE(ref->dependedResources().value(KPResourceDataKey).toByteArray() == "mine");

    // The variable other is declared after ref and so is destroyed before it; ref has to leave
    // that document first.
    ref->setParentNode(nullptr);
    copy->setParentNode(nullptr);
}

TEST_F(ReferenceFixture, EmbeddedNamesAreCleanedAndNumbered)
{
    ReferenceChanges changes;
    document->addToObservers(&changes);
    // The order of the cases matters, since they all add to the same document. Slash and colon
    // become underscores, and a repeated name gets a three-digit number before its extension, or
    // at the end when it has none.
    const QList<std::pair<QString, QString>> cases {
        { QStringLiteral("a/b:c.txt"), QStringLiteral("local:Resources/a_b_c.txt") },
        { QStringLiteral("a/b:c.txt"), QStringLiteral("local:Resources/a_b_c_001.txt") },
        { QStringLiteral("a/b:c.txt"), QStringLiteral("local:Resources/a_b_c_002.txt") },
        { QStringLiteral("noext"), QStringLiteral("local:Resources/noext") },
        { QStringLiteral("noext"), QStringLiteral("local:Resources/noext_001") },
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(document->addInternalResource("x", name), expected) << name.toStdString();
    // One notice for each entry added. This has to be counted before the further additions below.
    EXPECT_EQ(changes.keys.count(QStringLiteral("document embeddedResource")), cases.size());

    const QString longName
        = QString(200, QLatin1Char('n')) + QLatin1Char('.') + QString(160, QLatin1Char('e'));
    // Dropping the 16 characters of "local:Resources/" leaves the bare name. From 200 + 1 + 160
    // characters it is cut to 150: the extension keeps 140, the dot takes one, and 9 are left for
    // the stem.
    const QString made = document->addInternalResource("x", longName).mid(16);
    EXPECT_EQ(made.size(), 150);
    EXPECT_TRUE(made.endsWith(QLatin1Char('.') + QString(140, QLatin1Char('e'))));
    // No name that climbs out of the folder.
    const QString dots = document->addInternalResource("x", QStringLiteral(".."));
    EXPECT_TRUE(dots.startsWith(QStringLiteral("local:Resources/")));
    EXPECT_FALSE(dots.endsWith(QStringLiteral("..")));
    document->removeFromObservers(&changes);
}

namespace {

// A catalog of one item, whose file lies in the fixture's folder.
class FolderCatalog : public KPReferenceMediaCatalog
{
public:
    QString file;
    QVariant itemForId(const QString &) override { return {}; }
    QString filePathForId(const QString &uid) override
    {
        // Only P1 is known; other ids get a null string.
        return uid == QLatin1String("P1") ? file : QString();
    }
    QString pcPathFromKPUID(const QString &) override { return {}; }
    QString mmcPathFromWindowsPath(const QString &, const QString &) override { return {}; }
};

QStringList folderFiles(KPDocumentNode &document, const QString &key)
{
    // A missing folder and a folder without files both come out as an empty list, because each
    // conversion of an absent value gives an empty one. Where the difference matters, the tests
    // also look at the folder keys.
    return document.additionalFolders().value(key).toMap().value(QStringLiteral("files")).toStringList();
}

} // namespace

// Linked files reach the document's additional folders: each folder once,
// under a key kept unique, listing the files linked in it while a link to
// them is left; a folder goes with its last linked file unless it was
// chosen for the exports.
TEST_F(ReferenceFixture, LinkedFilesAreRecordedAmongTheAdditionalFolders)
{
    // Two different folders are both named Docs, which forces a clash of keys: the first one
    // linked gets "Docs" and the second takes its parent's name along, as "b/Docs".
    const QString plan = writeFile(QStringLiteral("a/Docs/plan.pdf"), "plan");
    const QString notes = writeFile(QStringLiteral("a/Docs/notes.txt"), "notes");
    const QString other = writeFile(QStringLiteral("b/Docs/other.txt"), "other");
    auto first = reference(QStringLiteral("file:") + plan, KPReferenceNode::SubtypeFile);
    auto again = reference(QStringLiteral("file:") + plan, KPReferenceNode::SubtypeFile);
    auto second = reference(QStringLiteral("file:") + notes, KPReferenceNode::SubtypeFile);
    auto third = reference(QStringLiteral("file:") + other, KPReferenceNode::SubtypeFile);
    for (const auto &ref : { first, again, second, third })
        ref->setParentNode(document.get());
    EXPECT_EQ(document->additionalFolders().value(QStringLiteral("//folders//")).toStringList(),
        QStringList({ "Docs", "b/Docs" }));
    // plan.pdf is linked by two references but listed once.
    EXPECT_EQ(folderFiles(*document, QStringLiteral("Docs")), QStringList({ plan, notes }));
    EXPECT_EQ(folderFiles(*document, QStringLiteral("b/Docs")), QStringList({ other }));
    EXPECT_EQ(document->additionalFilePathForReferenceId(second->uniqueId()), notes);

    first->setParentNode(nullptr);
    EXPECT_EQ(folderFiles(*document, QStringLiteral("Docs")), QStringList({ plan, notes }))
        << "another link keeps the file listed";
    // With the last link to plan.pdf and the only link to notes.txt gone, the folder has no files
    // left and its entry goes too.
    again->setParentNode(nullptr);
    second->setParentNode(nullptr);
    EXPECT_FALSE(document->additionalFolders().contains(QStringLiteral("Docs")));

    // toMap gives a copy, so the flag counts only once the map has been put back under its key. It
    // has to be set before the last file leaves, or the folder would go with it.
    QVariantMap chosen = document->additionalFolders().value(QStringLiteral("b/Docs")).toMap();
    chosen.insert(QStringLiteral("selected"), 1);
    document->additionalFolders().insert(QStringLiteral("b/Docs"), chosen);
    third->setParentNode(nullptr);
    EXPECT_TRUE(folderFiles(*document, QStringLiteral("b/Docs")).isEmpty());
    EXPECT_EQ(document->additionalFolders().value(QStringLiteral("//folders//")).toStringList(),
        QStringList({ "b/Docs" }));
    // The returning folder gets its short key "Docs" again but joins the end of the list, behind
    // the one that stayed.
    first->setParentNode(document.get());
    EXPECT_EQ(document->additionalFolders().value(QStringLiteral("//folders//")).toStringList(),
        QStringList({ "b/Docs", "Docs" }))
        << "undoing the removal brings the folder back";
    first->setParentNode(nullptr);
}

// With the save option that writes catalog items as files (the Word
// export's), a catalog attachment is written as the file of its item,
// under the folder the document records for it.
TEST_F(ReferenceFixture, CatalogItemsAreWrittenAsFilesOfTheAdditionalFolders)
{
    FolderCatalog catalog;
    catalog.file = writeFile(QStringLiteral("catalog/Shapes/star.png"), "star");
    // The shared catalog outlives this test while the one set here is a local object, so the
    // previous one is kept to be put back.
    KPReferenceMediaCatalog *previous = KPReferenceMediaCatalog::shared();
    KPReferenceMediaCatalog::setShared(&catalog);
    auto ref = reference(QStringLiteral("mmc:P1"), KPReferenceNode::SubtypeFile);
    ref->setParentNode(document.get());
    document->setSaveOptions(KPReferenceHost::SaveOptionMediaCatalogAsFolders);
    const auto element = ref->XMLElement();
    // Options and catalog are restored before the assertions, because a failing ASSERT_TRUE
    // returns at once and would leave the shared pointer aimed at a destroyed catalog.
    document->setSaveOptions(0);
    KPReferenceMediaCatalog::setShared(previous);
    ASSERT_TRUE(element);
    const auto filehandle = element->firstElementForName(QStringLiteral("filehandle"));
    ASSERT_TRUE(filehandle);
    // The written path joins the folder's key and the file name with a backslash, while the
    // document's own list keeps the full path on disk.
    EXPECT_EQ(filehandle->attributeValue(QStringLiteral("filepath")),
        QStringLiteral("file:Shapes\\star.png"));
    EXPECT_EQ(folderFiles(*document, QStringLiteral("Shapes")), QStringList({ catalog.file }));
    ref->setParentNode(nullptr);
}
