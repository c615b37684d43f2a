/*
 * Turns a filter into the bytes of an exchange file and back. Reading checks the size, parses the
 * XML, builds the filter from it and renews its ids; readFile() only fetches the bytes and leaves
 * the rest to filterFromData(). Writing goes through dataForFilter(), whose empty result means
 * there is nothing to save.
 */
#include "inspectors/KPPowerFilterFile.h"

#include "model/KPFilterNode.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/SaveFile.h"
#include "platform/XMLDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace powerfilterfiledetail {

const QString domain = QStringLiteral("KPPowerFilterFile");

QString localized(const QString &text)
{
    return platform::Bundle::main().localizedString(text);
}

void fail(platform::Error *error, int code, const QString &text)
{
    platform::setError(error, domain, code, text, text);
}

} // namespace powerfilterfiledetail

const QString KPPowerFilterFile::fileExtension = QStringLiteral("ztpf");

std::shared_ptr<KPFilterNode> KPPowerFilterFile::filterFromData(
    const QByteArray &data, platform::Error *error)
{
    using namespace powerfilterfiledetail;
    // Checked here as well as in readFile(), since callers may pass bytes from elsewhere. The
    // limit itself is allowed: 4194304 bytes pass and 4194305 do not.
    if (data.size() > maximumBytes) {
        fail(error, 2, localized(QStringLiteral("The file is too large to be a filter file.")));
        return nullptr;
    }
    platform::Error parseError;
    const auto document
        = platform::XMLDocument::fromData(data, platform::XMLDocument::Tidy, &parseError);
    if (!document) {
        // The parser's own error is handed on unchanged, and only if the caller asked for one.
        if (error)
            *error = parseError;
        return nullptr;
    }
    auto filter = KPFilterNode::filterWithPowerFilterDocument(*document);
    if (!filter) {
        // The text is the one users of older versions know, spaces and all.
        fail(error, 1, localized(QStringLiteral("Any filers  weren't found.")));
        return nullptr;
    }
    renewIds(*filter);
    return filter;
}

std::shared_ptr<KPFilterNode> KPPowerFilterFile::readFile(
    const QString &path, platform::Error *error)
{
    using namespace powerfilterfiledetail;
    QFile file(path);
    // The size is checked before a byte is read, so a huge file costs nothing.
    if (QFileInfo(path).size() > maximumBytes) {
        fail(error, 2, localized(QStringLiteral("The file is too large to be a filter file.")));
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, 3, file.errorString());
        return nullptr;
    }
    // Reads at most one byte beyond the limit. A file that grew after the size check then arrives
    // as 4194305 bytes and is refused by filterFromData(), without being read to its end.
    const QByteArray data = file.read(maximumBytes + 1);
    // read() may return the part it got before a failure, so the error state is checked and not
    // the length.
    if (file.error() != QFileDevice::NoError) {
        fail(error, 3, file.errorString());
        return nullptr;
    }
    return filterFromData(data, error);
}

QByteArray KPPowerFilterFile::dataForFilter(KPFilterNode &filter)
{
    const auto document = filter.filterPowerDocument();
    return document ? document->XMLData(platform::XMLNode::PrettyPrint) : QByteArray();
}

bool KPPowerFilterFile::writeFile(KPFilterNode &filter, const QString &path, QString *error)
{
    const QByteArray data = dataForFilter(filter);
    QSaveFile file(path);
    // The order matters: empty data stops the chain before the file is opened, and a short write
    // stops it before the commit, so in both cases an existing file keeps its content.
    const bool written = !data.isEmpty() && file.open(QIODevice::WriteOnly)
        && file.write(data) == data.size() && platform::commitSaveFile(file);
    if (!written && error)
        *error = data.isEmpty() ? QStringLiteral("The filter has nothing to write.")
                                : file.errorString();
    return written;
}

void KPPowerFilterFile::renewIds(KPFilterNode &filter)
{
    // Takes the filter first and then descends, so nested filters of any depth are reached.
    filter.resetUniqueId();
    for (const auto &child : filter.filters())
        renewIds(*child);
}
