/*
 * Creates, copies and deletes folder trees by recursion over std::filesystem, choosing the action
 * by the type of the path itself. The first failure ends the work and comes back as false; what
 * was done up to then stays.
 */
#include "foundation/system/ExtendedFileCreation.h"

#include <QDir>
#include <QFile>
#include <filesystem>

namespace ExtendedFileCreation {

namespace fs = std::filesystem;

namespace {
    namespace filecreationdetail {

        fs::path nativePath(const QString &path)
        {
            return fs::path(QFile::encodeName(path).toStdString());
        }

        // The type of the path itself, a link not followed.
        fs::file_type typeOf(const fs::path &path)
        {
            // With an error code a failed lookup does not throw but yields not_found or none.
            std::error_code error;
            return fs::symlink_status(path, error).type();
        }

        // A link whose target is gone is present too, as the link itself is looked at.
        bool isPresent(const fs::path &path)
        {
            const fs::file_type type = typeOf(path);
            return type != fs::file_type::not_found && type != fs::file_type::none;
        }

        bool copyTree(const fs::path &source, const fs::path &destination)
        {
            std::error_code error;
            switch (typeOf(source)) {
            case fs::file_type::not_found:
            case fs::file_type::none:
                return false;
            case fs::file_type::symlink:
                // Fails when something already stands at the destination.
                fs::copy_symlink(source, destination, error);
                return !error;
            case fs::file_type::directory:
                break;
            default:
                return fs::copy_file(source, destination, fs::copy_options::none, error) && !error;
            }
            // create_directories returns false for a folder that already exists, so presence is
            // tested first.
            if (!isPresent(destination) && !fs::create_directories(destination, error))
                return false;
            fs::directory_iterator entries(source, error);
            if (error)
                return false;
            for (const fs::directory_entry &entry : entries) {
                if (!copyTree(entry.path(), destination / entry.path().filename()))
                    return false;
            }
            return true;
        }

        bool removeTree(const fs::path &path)
        {
            const fs::file_type type = typeOf(path);
            if (type == fs::file_type::not_found)
                return true;
            std::error_code error;
            // A link to a folder has the type symlink, so it skips this branch and only the link
            // is removed.
            if (type == fs::file_type::directory) {
                fs::directory_iterator entries(path, error);
                if (error)
                    return false;
                for (const fs::directory_entry &entry : entries) {
                    if (!removeTree(entry.path()))
                        return false;
                }
            }
            // Folders must be empty by now, since fs::remove does not delete a filled one.
            return fs::remove(path, error) && !error;
        }

    } // namespace filecreationdetail
} // namespace

bool createPathComponentsForPath(const QString &path)
{
    // Empty parts are dropped, so "/a//b/" checks "/a" and then "/a/b". Without a leading slash
    // the path counts from the current folder.
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    QString prefix = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString &component : components) {
        prefix += component;
        // Presence is tested first because mkpath would fail on an existing file, which counts as
        // present here.
        if (!filecreationdetail::isPresent(filecreationdetail::nativePath(prefix))
            && !QDir().mkpath(prefix))
            return false;
        prefix += u'/';
    }
    return true;
}

bool recursiveCopyPath(const QString &source, const QString &destination)
{
    return filecreationdetail::copyTree(
        filecreationdetail::nativePath(source), filecreationdetail::nativePath(destination));
}

bool recursiveRemoveFileAtPath(const QString &path)
{
    return filecreationdetail::removeTree(filecreationdetail::nativePath(path));
}

} // namespace ExtendedFileCreation
