/*
 * Copies the entries of an archive out, either below a folder on disk or into a second archive.
 * Both routes walk items() in order and fetch contents through dataByPath(), so an entry that
 * cannot be decoded is logged and skipped while the rest goes on. On the way to disk a name has to
 * pass a check of its text and then a check of the links already on disk before anything is
 * created for it. Making a cleaned archive builds on the archive route, after a scan of the header
 * sizes has shown that it is needed.
 */
#include "foundation/zip/QNZipArchiveCopyFiles.h"

#include "foundation/zip/QNZipArchive.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
namespace zipcopydetail {

    // Names that could only be meant to escape the target folder.
    bool isUnsafeName(const QString &name)
    {
        if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
            || name.contains(QChar(0)))
            return true;
        // A colon in second place marks a drive, so both "C:/x" and the drive-relative "C:x" are
        // refused.
        if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
            return true;
        // Whole components are compared: "a/../b" is refused, while "a..b/c" passes.
        const QStringList components = name.split(QLatin1Char('/'));
        return components.contains(QStringLiteral(".."));
    }

    // A path below root stays inside it when its deepest existing ancestor does
    // after resolving links: a link planted in the folder must not redirect writes.
    bool staysInside(const QString &canonicalRoot, const QString &path)
    {
        if (canonicalRoot.isEmpty())
            return true;
        QFileInfo info(path);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to stop
        // there instead of climbing past it. Its canonical path is then empty and fails the test
        // below.
        while (!info.exists() && !info.isSymLink()) {
            const QString parent = info.absolutePath();
            if (parent == info.absoluteFilePath())
                return false;
            info = QFileInfo(parent);
        }
        const QString resolved = info.canonicalFilePath();
        // The added slash keeps siblings out: with root "/tmp/out", "/tmp/outside/a" shares the
        // prefix but is not inside.
        return resolved == canonicalRoot || resolved.startsWith(canonicalRoot + QLatin1Char('/'));
    }

    void refuse(const QString &name, const char *reason)
    {
        qWarning().noquote() << "ZipFile: not unpacking" << name << "-" << reason;
    }

} // namespace zipcopydetail
} // namespace

namespace QNZipArchiveCopyFiles {

void copyFilesToFolder(const QNZipArchive &archive, const QString &folder)
{
    using namespace zipcopydetail;
    const QDir root(folder);
    const QString canonicalRoot = QFileInfo(folder).canonicalFilePath();
    for (const QNZipArchiveItem &item : archive.items()) {
        const QString &name = item.name();
        if (item.isSymbolicLink()) {
            refuse(name, "symbolic link");
            continue;
        }
        if (isUnsafeName(name)) {
            refuse(name, "name leaves the folder");
            continue;
        }
        const QString target = root.filePath(name);
        // A link as the target itself is refused even when it points inside the root, because
        // opening it would write to the file it leads to.
        if (!staysInside(canonicalRoot, target) || QFileInfo(target).isSymLink()) {
            refuse(name, "path leads through a link");
            continue;
        }
        if (item.isFolder()) {
            root.mkpath(name);
            continue;
        }
        platform::Error error;
        // Decoding comes before the file is opened, since opening truncates: a damaged entry
        // leaves an existing file as it was.
        const QByteArray contents = archive.dataByPath(name, &error);
        if (!error.isNull()) {
            refuse(name, "damaged");
            continue;
        }
        // Most zip tools write no records for folders: an entry's folders are
        // made as its path needs them (inside the target, as checked above).
        const QString parent = QFileInfo(name).path();
        // path() gives "a/b" for "a/b/c.xml" and "." for a bare "c.xml", which needs no folder.
        if (parent != QLatin1String(".") && !root.mkpath(parent)) {
            refuse(name, "its folder cannot be made");
            continue;
        }
        QFile file(target);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(contents);
    }
}

void copyFilesToArchive(const QNZipArchive &archive, QNZipArchive &target)
{
    for (const QNZipArchiveItem &item : archive.items()) {
        if (item.isFolder())
            continue;
        platform::Error error;
        const QByteArray contents = archive.dataByPath(item.name(), &error);
        if (!error.isNull())
            qWarning().noquote() << "ZipFile: not copying" << item.name() << "- damaged";
        else if (!contents.isEmpty())
            target.setDataForFilePath(contents, item.name());
    }
}

bool hasEmptyFiles(const QNZipArchive &archive)
{
    return std::any_of(
        archive.items().cbegin(), archive.items().cend(), [](const QNZipArchiveItem &item) {
            // Both sizes count: an empty file that was deflated still has 2 stored bytes, so its
            // compressed size alone would not show it.
            const auto &sizes = item.fileHeader().DataDescriptor;
            return !item.isFolder() && (sizes.CompressedSize == 0 || sizes.UncompressedSize == 0);
        });
}

std::unique_ptr<QNZipArchive> cleanArchive(const QNZipArchive &archive)
{
    if (!hasEmptyFiles(archive))
        return nullptr;
    auto clean = std::make_unique<QNZipArchive>();
    clean->setCompressionLevel(archive.compressionLevel());
    // The copy goes by decoded contents, not header sizes, and also leaves out folder entries and
    // damaged files.
    copyFilesToArchive(archive, *clean);
    return clean;
}

} // namespace QNZipArchiveCopyFiles
