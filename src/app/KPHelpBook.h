#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The local help pages and the support report. The pages are HTML files in
// the "Help" resource folder with a word index ("index.json"); nothing here
// reaches the network.
namespace KPHelpBook {

struct Item
{
    QString filename;
    QString title;
    bool operator==(const Item &other) const = default;
};

// The "Help" resource folder; empty when the bundle holds none.
QString folder();
// The page's file, or empty when the folder has no such page. Empty names
// mean "index".
QString pagePath(const QString &page);

// Looks the term up in a parsed index (version 1): pages of every word that
// starts with the term, highest references first, at most `limit` of them.
// A term of fewer than three letters, or no match, gives the single "toc"
// item.
QList<Item> search(const QJsonObject &index, const QString &text, int limit);
// The same over the shipped index, read once.
QList<Item> search(const QString &text, int limit);

// What the system reports about itself in a support request.
struct SystemFacts
{
    QString osVersion;
    quint64 memory = 0;
    qint64 uptimeSeconds = 0;
    int processorCount = 0;
    int activeProcessorCount = 0;
    QString cpuType;
    QString platform;
    // The hosted pages' bundles: name, copy and build, one text each.
    QStringList webViewVersions;
    static SystemFacts current();
};

// The settings a support report lists, in order.
const QStringList &reportedSettings();
// "<name> version <short> (<build>) ".
QString appInfoString();
// The body of a support report: the placeholder line, system, program
// (with the hosted pages' versions), locale, calendar and settings blocks.
QStringList supportInfo(const SystemFacts &facts);
// Log files of the program's data folder.
QList<QUrl> logFiles();

// The support address for a language: the localized one when the bundle
// speaks the language, else a mailbox of its own for the languages support
// answers in.
QString supportRecipient(const QString &languageCode, bool bundleHasLanguage);
QString supportSubject();

// The format with each "%@" replaced by the next value, in order.
QString fillFormat(QString format, const QStringList &values);

// An address of the "urls" table by its default.
QString url(const QString &defaultAddress);
extern const char *const supportMailAddress;
extern const char *const supportPageAddress;
extern const char *const homePageAddress;
extern const char *const helpIndexAddress;

} // namespace KPHelpBook

namespace KPHelpBook {
// Opens an address with the desktop's handler ("xdg-open" when installed).
bool openAddress(const QString &address);
// Composes the support e-mail with "xdg-email": the report as body, logs
// as attachments. False when the desktop has no mail composer.
bool composeSupportMail(const QStringList &report);
} // namespace KPHelpBook
