/*
 * Checks how references are written to XML and read back, and how their files move in and out of
 * the document's package. Tests attach a reference to the fixture's document with setParentNode(),
 * since packing, unpacking and relative paths depend on it, then call XMLElement() or the pack
 * methods and look at the target, the attributes and the stored resources. Writing is not a pure
 * read: it can embed a file or take back an edited copy, so the order of calls matters. Most tests
 * detach their references before the fixture destroys the document.
 */
#include "ReferenceTestSupport.h"

#include "model/KPConnectionNode.h"
#include "model/KPWarning.h"
#include "platform/AlertPresenter.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QDir>

namespace {

// A parse error is recorded as a test failure and gives null.
std::shared_ptr<platform::XMLElement> referenceXMLElement(const QString &xml)
{
    auto parsed = platform::XMLDocument::fromData(xml.toUtf8());
    EXPECT_TRUE(parsed) << xml.toStdString();
    return parsed ? parsed->rootElement() : nullptr;
}

// Makes a node without its usual set-up and fills it from the XML alone. `xml` must parse, as the
// root element is dereferenced at once. A caller that passes a parent detaches the node itself.
std::shared_ptr<KPReferenceNode> readReference(const QString &xml, KPNode *parent = nullptr)
{
    auto read = std::make_shared<KPReferenceNode>(KPNode::Uninitialised {});
    EXPECT_TRUE(read->initWithParentXMLElement(parent, *referenceXMLElement(xml), nullptr));
    return read;
}

// A missing attribute and an empty one both read as an empty string here; tests that must tell
// them apart ask attributeValue() directly.
QString referenceAttribute(const platform::XMLElement &element, const char *name)
{
    return element.attributeValue(QString::fromLatin1(name)).value_or(QString());
}

// Answers alerts with 0 for as long as the object lives. The responder points at this object, so
// the destructor takes it out, also when an ASSERT leaves the test early.
class ReferenceScriptedAlerts
{
public:
    QStringList messages;
    ReferenceScriptedAlerts()
    {
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                // Title and details are joined, so a test can search for a word without knowing
                // which of the two holds it.
                messages << request.messageText + QStringLiteral(" / ") + request.informativeText;
                return 0;
            });
    }
    ~ReferenceScriptedAlerts() { platform::AlertPresenter::setScriptedResponder({}); }
};

} // namespace

TEST_F(ReferenceFixture, PackedDocumentEmbedsFileAttachments)
{
    const QString path = writeFile(QStringLiteral("files/plan.txt"), "plan");
    document->setDocumentPacked(true);
    auto ref = reference(QStringLiteral("file:") + path, 5);
    // The parent gives the reference its document, whose packed setting decides whether the file
    // is embedded and which receives the bytes.
    ref->setParentNode(document.get());

    // This call does the embedding: the file's bytes go into the document and the target changes
    // from file: to local:, as checked below.
    const auto element = ref->XMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("attachment"));
    const auto filehandle = element->firstElementForName(QStringLiteral("filehandle"));
    ASSERT_TRUE(filehandle);
    EXPECT_EQ(referenceAttribute(*filehandle, "embed"), QStringLiteral("-1"));
    // The XML uses backslashes in stream names while the target in memory uses forward slashes, so
    // both forms of the same entry are checked.
    EXPECT_EQ(referenceAttribute(*filehandle, "streamname"), QStringLiteral("Resources\\plan.txt"));
    EXPECT_EQ(referenceAttribute(*filehandle, "rel_filepath"), QStringLiteral("plan.txt"));
    // The attachment names its filehandle by id, so the two attributes must be written with the
    // same value.
    EXPECT_EQ(
        referenceAttribute(*element, "filehandle.ref"), referenceAttribute(*filehandle, "OId"));
    EXPECT_EQ(ref->targetRef(), QStringLiteral("local:Resources/plan.txt"));
    EXPECT_EQ(document->internalResourceForName(QStringLiteral("plan.txt")), QByteArray("plan"));

    // A new filehandle id on every write.
    const auto again = ref->XMLElement()->firstElementForName(QStringLiteral("filehandle"));
    EXPECT_NE(referenceAttribute(*again, "OId"), referenceAttribute(*filehandle, "OId"));

    // Read back, it points at the package entry again.
    const auto read = readReference(element->XMLString());
    EXPECT_EQ(read->targetRef(), QStringLiteral("local:Resources/plan.txt"));
    EXPECT_EQ(read->targetLocation(), KPReferenceNode::LocationLocal);
    EXPECT_EQ(read->subtype(), 5);
    ref->setParentNode(nullptr);
}

TEST_F(ReferenceFixture, FilesOverTheLimitStayReferences)
{
    ReferenceScriptedAlerts alerts;
    document->setDocumentPacked(true);
    // Makes an empty file and grows it with resize(), so a file around the limit needs no buffer
    // of that size in memory.
    const auto sized = [this](const char *name, qint64 size) {
        const QString path = writeFile(QString::fromLatin1(name), {});
        QFile file(path);
        EXPECT_TRUE(file.resize(size));
        auto ref = reference(QStringLiteral("file:") + path, 2);
        ref->setParentNode(document.get());
        ref->packResource();
        return ref;
    };

    // One byte over the limit is enough: the target stays a file and the reference is marked to be
    // packed as a reference.
    auto tooLarge = sized("big.bin", KPReferenceNode::maximumPackedFileSize + 1);
    EXPECT_EQ(tooLarge->targetLocation(), KPReferenceNode::LocationFile);
    EXPECT_TRUE(tooLarge->packAsReference());
    ASSERT_EQ(alerts.messages.size(), 1);
    EXPECT_TRUE(alerts.messages[0].contains(QStringLiteral("big.bin")));
    EXPECT_TRUE(alerts.messages[0].contains(QStringLiteral("100 Mb")));
    // A second attempt must not raise the alert again; the count stays at 1.
    tooLarge->packResource();
    EXPECT_EQ(alerts.messages.size(), 1);

    // The limit itself still counts as allowed, so this file is embedded without an alert.
    auto atLimit = sized("limit.bin", KPReferenceNode::maximumPackedFileSize);
    EXPECT_EQ(atLimit->targetRef(), QStringLiteral("local:Resources/limit.bin"));
    EXPECT_EQ(alerts.messages.size(), 1);
    tooLarge->setParentNode(nullptr);
    atLimit->setParentNode(nullptr);
}

TEST_F(ReferenceFixture, FilehandlesOfOtherEditionsAreRead)
{
    // Each row gives the attributes of a filehandle and the target expected from them. A relative
    // path wins over an absolute one, so C:\Users\ann\docs\plan.pdf with .\docs\plan.pdf gives
    // file:docs/plan.pdf. A leading ~ becomes the home folder. With embed="-1" the target is
    // local:, from streamname or else from rel_filepath; text\d.bin becomes local: even with
    // embed="0".
    const struct
    {
        const char *attributes;
        QString target;
        qint32 location;
    } cases[] = {
        { R"(filepath="C:\Users\ann\docs\plan.pdf" rel_filepath=".\docs\plan.pdf" embed="0")",
            QStringLiteral("file:docs/plan.pdf"), KPReferenceNode::LocationFile },
        { R"(filepath="~\notes\a.pdf" embed="0")",
            QStringLiteral("file:") + QDir::homePath() + QStringLiteral("/notes/a.pdf"),
            KPReferenceNode::LocationFile },
        { R"(streamname="Resources\a.pdf" rel_filepath="a.pdf" embed="-1")",
            QStringLiteral("local:Resources/a.pdf"), KPReferenceNode::LocationLocal },
        { R"(rel_filepath="Resources\b.pdf" embed="-1")", QStringLiteral("local:Resources/b.pdf"),
            KPReferenceNode::LocationLocal },
        { R"(filepath="\srv\share\c.pdf" embed="0")", QStringLiteral("file:/srv/share/c.pdf"),
            KPReferenceNode::LocationFile },
        { R"(filepath="text\d.bin" embed="0")", QStringLiteral("local:text/d.bin"),
            KPReferenceNode::LocationLocal },
        // The catalog knows no such item: no target.
        { R"(filepath="$MMCDIR\Images\e.png" embed="0")", QString(),
            KPReferenceNode::LocationUnknown },
    };
    for (const auto &c : cases) {
        const auto read = readReference(
            QStringLiteral(R"(<attachment OId="{R}"><filehandle OId="{F}" %1/></attachment>)")
                .arg(QString::fromLatin1(c.attributes)));
        EXPECT_EQ(read->targetRef(), c.target) << c.attributes;
        EXPECT_EQ(read->targetLocation(), c.location) << c.attributes;
        // The XML carries no subtype, so it is derived on reading; the row without a target gets
        // the same value as the others.
        EXPECT_EQ(read->subtype(), 2) << c.attributes;
    }
    // The extension is matched without regard to case: .JPG gives 6 instead of the 2 seen above.
    // The id comes from the attachment, not from its filehandle.
    const auto picture = readReference(QStringLiteral(
        R"(<attachment OId="{R}"><filehandle OId="{F}" filepath="/a/b/photo.JPG" embed="0"/></attachment>)"));
    EXPECT_EQ(picture->subtype(), 6);
    EXPECT_EQ(picture->uniqueId(), QStringLiteral("{R}"));
}

TEST_F(ReferenceFixture, HyperlinkAddressesAreCompletedAndRepaired)
{
    // The address goes in through a single arg() call. A further arg() on the result would take
    // the %25 of an escaped address for a place marker.
    const auto hyperlink = [](const QString &url) {
        return QStringLiteral(
            R"(<hyperlink OId="{H}"><properties.list><p n="hyperlink.url" v="%1"/>)"
            R"(<p n="hyperlink.exporttype" v="2"/></properties.list></hyperlink>)")
            .arg(url);
    };
    auto web = readReference(hyperlink(QStringLiteral("www.example.com")));
    EXPECT_EQ(web->targetRef(), QStringLiteral("https://www.example.com"));
    EXPECT_EQ(web->subtype(), KPReferenceNode::SubtypeWeb);
    EXPECT_EQ(web->targetLocation(), KPReferenceNode::LocationURL);
    EXPECT_EQ(web->exportAs(), KPReferenceNode::ExportButton);

    auto mail = readReference(hyperlink(QStringLiteral("mailto:ann@example.com")));
    EXPECT_EQ(mail->targetRef(), QStringLiteral("mailto:ann@example.com"));
    EXPECT_EQ(mail->subtype(), KPReferenceNode::SubtypeMail);

    // %2520 is a space escaped twice; undoing one level turns %25 into % and leaves %20. The
    // document is passed as parent because the repair is reported in its warnings, with the
    // address as it was before.
    auto repaired
        = readReference(hyperlink(QStringLiteral("https://example.com/a%2520b")), document.get());
    EXPECT_EQ(repaired->targetRef(), QStringLiteral("https://example.com/a%20b"));
    ASSERT_EQ(document->warnings().size(), 1);
    EXPECT_EQ(document->warnings()[0]->info().value(QStringLiteral("Link")).toString(),
        QStringLiteral("https://example.com/a%2520b"));
    repaired->setParentNode(nullptr);

    // Written back, the address and the mode travel as properties only.
    const auto element = web->XMLElement();
    EXPECT_FALSE(element->firstElementForName(QStringLiteral("filehandle")));
    const auto again = readReference(element->XMLString());
    EXPECT_EQ(again->targetRef(), QStringLiteral("https://www.example.com"));
    EXPECT_EQ(again->exportAs(), KPReferenceNode::ExportButton);
}

// Only a file below the document's folder keeps its subfolders in rel_filepath: docs/a.pdf becomes
// .\docs\a.pdf. The folder mapsX merely begins with the same letters as maps, so a plain prefix
// comparison would be wrong there; like /srv/c.pdf it is reduced to its file name.
TEST_F(ReferenceFixture, FilePathsAreWrittenRelativeToTheDocument)
{
    document->setWorkingPath(QStringLiteral("/home/ann/maps/plan.ztdx"));
    const struct
    {
        const char *target;
        const char *relative;
        const char *filepath;
    } cases[] = {
        { "file:/home/ann/maps/docs/a.pdf", ".\\docs\\a.pdf", "\\home\\ann\\maps\\docs\\a.pdf" },
        { "file:/home/ann/mapsX/b.pdf", ".\\b.pdf", "\\home\\ann\\mapsX\\b.pdf" },
        { "file:/srv/c.pdf", ".\\c.pdf", "\\srv\\c.pdf" },
    };
    for (const auto &c : cases) {
        auto ref = reference(QString::fromLatin1(c.target), 2);
        ref->setParentNode(document.get());
        const auto filehandle
            = ref->XMLElement()->firstElementForName(QStringLiteral("filehandle"));
        ASSERT_TRUE(filehandle) << c.target;
        EXPECT_EQ(referenceAttribute(*filehandle, "rel_filepath"), QString::fromLatin1(c.relative));
        EXPECT_EQ(referenceAttribute(*filehandle, "filepath"), QString::fromLatin1(c.filepath));
        // The document is not packed here, so the files stay outside it; they need not exist for
        // their paths to be written.
        EXPECT_EQ(referenceAttribute(*filehandle, "embed"), QStringLiteral("0"));
        ref->setParentNode(nullptr);
    }
}

TEST_F(ReferenceFixture, UnpackingWritesOnlyIntoTheExtractionFolder)
{
    const QString out = folder.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    document->setPathForExtractingInternalResources(out);
    // The resource is stored under its bare name, the same name that remains of the target below
    // once its folders are dropped.
    document->setInternalResource("data", QStringLiteral("escape.txt"));

    // Followed literally, the ../ steps would leave the extraction folder. Only the last part of
    // the target is used, so the file lands at out/escape.txt.
    auto ref = reference(QStringLiteral("local:Resources/../../../escape.txt"), 2);
    ref->setParentNode(document.get());
    ref->unpackResource();
    EXPECT_EQ(ref->targetRef(), QStringLiteral("file:") + out + QStringLiteral("/escape.txt"));
    // Unpacking moves the data: once it is written as a file, the document no longer holds it.
    EXPECT_FALSE(document->hasInternalResourceForName(QStringLiteral("escape.txt")));
    QFile written(out + QStringLiteral("/escape.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("data"));

    // Here the last part is "..", which is no file name. The target stays as it was, and the
    // folder still holds just the one file from before.
    auto dots = reference(QStringLiteral("local:Resources/.."), 2);
    dots->setParentNode(document.get());
    dots->unpackResource();
    EXPECT_EQ(dots->targetRef(), QStringLiteral("local:Resources/.."));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList { QStringLiteral("escape.txt") });
    ref->setParentNode(nullptr);
    dots->setParentNode(nullptr);
}

TEST_F(ReferenceFixture, EditsOfAnOpenedCopyAreTakenBackOnWrite)
{
    document->setInternalResource("old", QStringLiteral("a.txt"));
    auto ref = reference(QStringLiteral("local:Resources/a.txt"), 5);
    ref->setParentNode(document.get());
    const QString copy = writeFile(QStringLiteral("tmp/a.txt"), "old");
    // From here on the reference knows its opened copy and that copy's modification date, against
    // which later writes compare.
    ref->setExternalPath(copy);
    // The copy has not changed since, so writing leaves the stored data alone.
    ref->XMLElement();
    EXPECT_EQ(document->internalResourceForName(QStringLiteral("a.txt")), QByteArray("old"));

    writeFile(QStringLiteral("tmp/a.txt"), "edited");
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Sets the date five seconds past the remembered one. Both versions are written within
    // moments, so their own dates might not differ enough to show an edit.
    file.setFileTime(ref->externalModifiedDate().addSecs(5), QFileDevice::FileModificationTime);
    file.close();
    ref->XMLElement();
    EXPECT_EQ(document->internalResourceForName(QStringLiteral("a.txt")), QByteArray("edited"));
    document->undoSaveState({});
    // Taking the edit back while writing is not a step the user can undo, even after the undo
    // state has been saved.
    EXPECT_FALSE(undo.canUndo());
    ref->setParentNode(nullptr);
}

// The three forms are a branch with an id, the bare prefix and no target at all. The last writes
// no target attribute and the bare prefix does write one, which is how reading tells them apart.
TEST_F(ReferenceFixture, AConnectionsTargetSurvivesWritingAndReadingInEveryForm)
{
    for (const QString &target :
        { QStringLiteral("branch:{A}"), QStringLiteral("branch:"), QString() }) {
        auto connection = std::make_shared<KPConnectionNode>();
        connection->setTargetRef(target);
        const auto written = connection->XMLElement();
        EXPECT_EQ(written->name(), QStringLiteral("branchrelation"));
        EXPECT_EQ(written->attributeValue(QStringLiteral("target")).has_value(), !target.isEmpty())
            << target.toStdString();

        auto read = std::make_shared<KPConnectionNode>(KPNode::Uninitialised {});
        ASSERT_TRUE(read->initWithParentXMLElement(nullptr, *written, nullptr));
        EXPECT_EQ(read->targetRef(), target);
        EXPECT_EQ(read->targetLocation(),
            target.isEmpty() ? KPReferenceNode::LocationUnknown : KPReferenceNode::LocationBranch)
            << target.toStdString();
        EXPECT_EQ(read->subtype(), KPReferenceNode::SubtypeConnection);
        // Writing the read connection again must give identical text, so nothing was lost or newly
        // made up on the way.
        EXPECT_EQ(read->XMLElement()->XMLString(), written->XMLString()) << target.toStdString();
    }
}

// Both addresses end like file names, with .pdf and .csv, and are written as attachments. Reading
// must still recognise them as addresses and not turn them into file paths.
TEST_F(ReferenceFixture, WebAddressesOfAttachmentsReadBackAsAddresses)
{
    for (const QString &target : { QStringLiteral("https://example.com/plan.pdf"),
             QStringLiteral("ftp://example.com/files/data.csv") }) {
        auto ref = reference(target, 0);
        ref->setParentNode(document.get());
        const auto written = ref->XMLElement();
        const auto read = readReference(written->XMLString());
        EXPECT_EQ(read->targetRef(), target) << written->XMLString().toStdString();
        EXPECT_EQ(read->targetLocation(), KPReferenceNode::LocationURL);
        ref->setParentNode(nullptr);
    }
}

// Two references share one embedded file. Detaching the first leaves the data in place for the
// second; detaching the second, its last user, removes it.
TEST_F(ReferenceFixture, AnEmbeddedFileStaysWhileAnyReferenceUsesIt)
{
    const QString target = document->addInternalResource("shared", QStringLiteral("plan.txt"));
    auto first = reference(target, 5);
    auto second = reference(target, 5);
    first->setParentNode(document.get());
    second->setParentNode(document.get());

    first->setParentNode(nullptr);
    EXPECT_EQ(document->internalResourceForName(QStringLiteral("plan.txt")), QByteArray("shared"));
    EXPECT_EQ(second->targetData(), QByteArray("shared"));

    second->setParentNode(nullptr);
    EXPECT_FALSE(document->hasInternalResourceForName(QStringLiteral("plan.txt")));
    // The entry is also looked up by its full package path, so that it is gone under both names.
    EXPECT_TRUE(document->dataNamed(QStringLiteral("Resources/plan.txt")).isEmpty());
}
