#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class KPFilterNode;
namespace platform {
struct Error;
} // namespace platform

// Power filter files (".ztpf"): one named filter of a document, exchanged
// with other documents. The file is an XML document whose "PowerFilter"
// root holds the filter's element:
//
//     platform::Error error;
//     auto filter = KPPowerFilterFile::readFile(path, &error);   // fresh ids throughout
//     if (!filter)
//         report(error);
//     KPPowerFilterFile::writeFile(*filter, path, &message);
//
// Files come from outside: they are refused above maximumBytes before being
// read, parsed leniently under the program's XML input rules, and every node
// of a filter read gets a new id, so a file imported twice never puts one id
// into a document twice. Main thread only.
class KPPowerFilterFile
{
public:
    static constexpr qint64 maximumBytes = qint64(4) << 20;
    static const QString fileExtension; // "ztpf"

    // The filter the bytes hold, its nodes with new ids; none and *error
    // filled when the bytes are no XML, too large, or hold no filter.
    static std::shared_ptr<KPFilterNode> filterFromData(
        const QByteArray &data, platform::Error *error);
    static std::shared_ptr<KPFilterNode> readFile(const QString &path, platform::Error *error);

    // The file's bytes for the filter; empty when it cannot be written.
    static QByteArray dataForFilter(KPFilterNode &filter);
    // Replaces the file at once or not at all; false with *error on failure.
    static bool writeFile(KPFilterNode &filter, const QString &path, QString *error);

    // Gives the filter and every filter below it a new id.
    static void renewIds(KPFilterNode &filter);
};
