/*
 * Gives the reference tests a document with an undo manager, a temporary folder and helpers that
 * make files and references. A test builds its references with reference() and attaches them
 * itself; TearDown then destroys the extra documents and the main one.
 */
#pragma once

#include "foundation/zip/QNZipArchive.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ReferenceTestDocument = KPDocumentNode;

class ReferenceFixture : public ::testing::Test
{
protected:
    // The order of these members matters: `undo` is built from `center`, and makeDocument() passes
    // the address of `undo` to the document. Destruction runs in reverse, so the document's member
    // goes before both.
    platform::NotificationCenter center;
    platform::UndoManager undo { center };
    std::shared_ptr<ReferenceTestDocument> document = makeDocument();
    QTemporaryDir folder;

    std::shared_ptr<ReferenceTestDocument> makeDocument()
    {
        auto made = std::make_shared<ReferenceTestDocument>();
        made->setUndoManager(&undo);
        return made;
    }

    void TearDown() override
    {
        for (const auto &made : std::as_const(extraDocuments))
            made->destroy();
        document->destroy();
    }

    std::shared_ptr<ReferenceTestDocument> secondDocument()
    {
        // The list keeps the document so that TearDown can destroy it too; the caller needs no
        // cleanup of its own.
        extraDocuments.append(makeDocument());
        return extraDocuments.last();
    }

    // A file in the fixture's folder (made with its folders).
    QString writeFile(const QString &relativePath, const QByteArray &data)
    {
        const QString path = folder.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // The reference comes without a parent, so it belongs to no document until the test attaches
    // it.
    static std::shared_ptr<KPReferenceNode> reference(const QString &targetRef, qint32 subtype = 0)
    {
        auto made = std::make_shared<KPReferenceNode>();
        made->setSubtype(subtype);
        made->setTargetRef(targetRef);
        return made;
    }

    QList<std::shared_ptr<ReferenceTestDocument>> extraDocuments;
};
