#pragma once

#include "app/KPOnlineService.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

// The account's web pages and the drive's files, as the online connection
// builds and fetches them: a page address is a path below one of the
// account's roots with a fresh single-use token as a query item, and a
// drive file comes from "/api/file/get?id=<id>" below the files root.
//
//     const QUrl page = KPOnlineDrive::pageAddress(root, QStringLiteral("/Desktop/ManageFiles"));
//     KPOnlineDrive::download(network, KPOnlineDrive::downloadAddress(filesRoot, id), bearer,
//         QStringLiteral("map.ztdx"), [](const KPOnlineDrive::Download &file) { ... });
namespace KPOnlineDrive {

// The path (absolute) in place of whatever path the root has; invalid when
// the root is no http or https address.
QUrl pageAddress(const QString &root, const QString &path);
// "/map/<id>", the id one path segment.
QUrl openOnlineFileAddress(const QString &root, const QString &fileId);
// "/api/file/get?id=<id>", the id one query value.
QUrl downloadAddress(const QString &root, const QString &fileId);
// The address with the token added as one more query item (the address's
// own query kept), every character but the unreserved ones percent-encoded.
QUrl addressWithToken(const QUrl &address, const QString &parameter, const QString &token);

// Asks for a single-use token, then answers the address with it as the
// parameter ("singleusetoken" when empty), or no address and the error.
using TokenRequest = std::function<void(std::function<void(const QString &token, const QString &error)>)>;
void makeSingleuseTokenURL(const TokenRequest &request, const QUrl &address, const QString &parameter,
    KPOnlineService::URLCompletion completion);

// Whether a request to the address may carry the account's bearer token:
// https, or http to this machine.
bool mayCarryToken(const QUrl &address);

// A file name a server suggested, fit to save under: its last path
// component without control characters; the fallback when that leaves
// nothing, "." or "..".
QString sanitizedFileName(const QString &suggested, const QString &fallback);
// The file name of a "Content-Disposition" header ("filename*=" preferred).
QString fileNameFromContentDisposition(const QByteArray &header);

struct Download
{
    QString fileName;
    QByteArray data;
    QString error; // empty when the file came
};
// Drive files are read into memory: larger ones are refused.
constexpr qint64 maximumDownloadSize = 256 * 1024 * 1024;
// GETs the file (with the bearer text when the address may carry it) and
// calls `done` once on the manager's thread: with the data only for status
// 200, under the server's sanitised name or the fallback.
void download(QNetworkAccessManager *network, const QUrl &address, const QString &bearer,
    const QString &fallbackName, std::function<void(const Download &)> done);

} // namespace KPOnlineDrive
