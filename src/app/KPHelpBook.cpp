/*
 * Serves help pages and puts together a support mail from the bundle, the system and the user's
 * settings. A search loads the index into a cache, finds matching words by bisection and turns
 * their references into pages. For support, the facts from SystemFacts::current go through
 * supportInfo to become report lines, and composeSupportMail joins such lines into a mail body,
 * adds subject, log files and recipient, and starts the desktop's mail tool. Texts and addresses
 * are looked up in the bundle's string tables, so both can differ by language.
 */
#include "app/KPHelpBook.h"

#include "foundation/system/NSWorkspaceEx.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace KPHelpBook {

const char *const supportMailAddress = "support@zentaly.org";
const char *const supportPageAddress = "https://zentaly.org/support";
const char *const homePageAddress = "https://zentaly.org";
const char *const helpIndexAddress = "https://zentaly.org/help";

namespace {

QString localized(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}

// Lowers the case and strips everything but letters from both ends, keeping what stands between:
// "2 Gantt-Charts!" becomes "gantt-charts". Text without a letter gives an empty term.
QString trimmedTerm(const QString &text)
{
    const QString lower = text.toLower();
    qsizetype first = 0;
    qsizetype last = lower.size();
    while (first < last && !lower.at(first).isLetter())
        ++first;
    while (last > first && !lower.at(last - 1).isLetter())
        --last;
    return lower.mid(first, last - first);
}

// Fills every "%@" with the same value, unlike fillFormat, which takes one value for each place.
QString format(const char *pattern, const QString &value)
{
    return QString::fromLatin1(pattern).replace(QStringLiteral("%@"), value);
}

} // namespace

QString folder()
{
    const QString resources = platform::Bundle::main().resourcePath();
    if (resources.isEmpty())
        return {};
    const QString help = QDir(resources).filePath(QStringLiteral("Help"));
    // An empty result means there is no help folder; pagePath and the index loading both test for
    // it.
    return QFileInfo(help).isDir() ? help : QString();
}

QString pagePath(const QString &page)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    const QString name = page.isEmpty() ? QStringLiteral("index") : page;
    // Page names come from links and the search; they never leave the folder.
    if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    const QString path = QDir(dir).filePath(name + QStringLiteral(".html"));
    return QFileInfo(path).isFile() ? path : QString();
}

// Looks the term up in an index whose "words" are arrays of a word followed by its page
// references, and whose "pages" are arrays of two strings that become an Item. The words must be
// sorted in QString order, or the bisection misses matches. The result is never empty.
QList<Item> search(const QJsonObject &index, const QString &text, int limit)
{
    QList<Item> results;
    const QString term = trimmedTerm(text);
    const QJsonArray pages = index.value(QStringLiteral("pages")).toArray();
    const QJsonArray words = index.value(QStringLiteral("words")).toArray();
    const auto wordAt = [&](qsizetype i) { return words.at(i).toArray().at(0).toString(); };
    // Terms under three letters are not looked up and lead to the contents page below.
    if (index.value(QStringLiteral("version")).toInt() == 1 && term.size() >= 3
        && !pages.isEmpty() && !words.isEmpty()) {
        qsizetype m = 0;
        qsizetype h = words.size();
        qsizetype found = -1;
        while (m < h) {
            // Looks at the middle of the half-open range from m to h. With "chart", "plan" and
            // "task" and the term "planning", m is 0 and h is 3, so i is 1 and "plan" is tested
            // first.
            const qsizetype i = m + 1 < h ? m + (h - m) / 2 : m;
            const QString word = wordAt(i);
            // Matches in both directions: "plan" finds "planning" as a longer word, and "planning"
            // finds "plan" as a shorter one.
            if (word.startsWith(term) || term.startsWith(word)) {
                found = i;
                break;
            }
            if (word < term)
                m = i + 1;
            else
                h = i;
        }
        if (found >= 0) {
            // The bisection stops at any match, not the first. Sorted words with a common
            // beginning stand side by side, so walking both ways from there collects the rest.
            qsizetype low = found;
            while (low > 0 && wordAt(low - 1).startsWith(term))
                --low;
            qsizetype high = found;
            while (high + 1 < words.size() && wordAt(high + 1).startsWith(term))
                ++high;
            QList<qint64> references;
            for (qsizetype i = low; i <= high; ++i) {
                const QJsonArray entry = words.at(i).toArray();
                // Starts at 1 because element 0 is the word itself.
                for (qsizetype r = 1; r < entry.size(); ++r)
                    references.append(entry.at(r).toInteger());
            }
            // The last three digits of a reference are the page's position and the digits above
            // them decide the order. Sorted downwards, 5012 comes before 3004, giving page 12 and
            // then page 4.
            std::sort(references.begin(), references.end(), std::greater<>());
            // A negative limit counts as 0. References skipped below for lack of a page still use
            // up the limit, so fewer results can come back.
            const qsizetype count = qMin<qsizetype>(qMax(limit, 0), references.size());
            for (qsizetype r = 0; r < count; ++r) {
                const qint64 page = references.at(r) % 1000;
                if (page < 0 || page >= pages.size())
                    continue;
                const QJsonArray entry = pages.at(page).toArray();
                results.append({ entry.at(0).toString(), entry.at(1).toString() });
            }
        }
    }
    // Reached for short terms, an index of another version and searches without a match, so a
    // caller always has something to show.
    if (results.isEmpty())
        results.append({ QStringLiteral("toc"), localized("Zentaly Help") });
    return results;
}

QList<Item> search(const QString &text, int limit)
{
    // Kept for the life of the process once read. A missing, unreadable or differently versioned
    // file leaves it empty, and the next search tries again.
    static QJsonObject index;
    if (index.isEmpty() && !folder().isEmpty()) {
        QFile file(QDir(folder()).filePath(QStringLiteral("index.json")));
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject read = QJsonDocument::fromJson(file.readAll()).object();
            if (read.value(QStringLiteral("version")).toInt() == 1)
                index = read;
        }
    }
    return search(index, text, limit);
}

SystemFacts SystemFacts::current()
{
    SystemFacts facts;
    facts.osVersion = QSysInfo::prettyProductName() + QStringLiteral(" (")
        + QSysInfo::kernelVersion() + QLatin1Char(')');
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
        // totalram counts units of mem_unit bytes, so 4194304 units of 4096 make 17179869184
        // bytes. Widening to 64 bits comes before the multiplication, which could otherwise
        // overflow where long has 32 bits.
        facts.memory = quint64(info.totalram) * info.mem_unit;
        facts.uptimeSeconds = info.uptime;
    }
    // Counts the configured processors, while the next line takes the number of threads Qt finds
    // ideal, which can be lower.
    facts.processorCount = int(sysconf(_SC_NPROCESSORS_CONF));
    facts.activeProcessorCount = QThread::idealThreadCount();
    facts.cpuType = NSWorkspaceEx::CPUType();
    facts.platform = NSWorkspaceEx::platform();
    return facts;
}

// The order here is the order of the settings in the report.
const QStringList &reportedSettings()
{
    static const QStringList keys { QStringLiteral("KPEffortDriven"),
        QStringLiteral("KPScrollOptimization"), QStringLiteral("KPCurrencyMode"),
        QStringLiteral("KPActiveSuggestions"), QStringLiteral("KPProjectDaysPerMonth"),
        QStringLiteral("KPApplyLastStyle"), QStringLiteral("KPQuickStartFolder"),
        QStringLiteral("KPUserTemplatesFolder"), QStringLiteral("KPTaskScheduleMode"),
        QStringLiteral("KPNewDocumentAction"), QStringLiteral("KPProjectHoursPerDay"),
        QStringLiteral("KPShowTemplateChooserOnStart"), QStringLiteral("KPUserCustomStylesFolder"),
        QStringLiteral("KPDontShowTemplateChooser"), QStringLiteral("KPDurationUnit"),
        QStringLiteral("KPProjectHoursPerWeek"), QStringLiteral("KPAudioNoteType"),
        QStringLiteral("KPCaptureSysScreenshots"), QStringLiteral("KPLeftSideInspector"),
        QStringLiteral("LastZTStyle_gantt"), QStringLiteral("KPDefaultDocumentScale"),
        QStringLiteral("KPLegendCurrentTypeItem"), QStringLiteral("KPCheckForUpdateOnStart"),
        QStringLiteral("KPCurrencyDecimalDigits"), QStringLiteral("ai_disabled"),
        QStringLiteral("task_sync_disabled"), QStringLiteral("suggestions_disabled"),
        QStringLiteral("simple_ui") };
    return keys;
}

QString fillFormat(QString format, const QStringList &values)
{
    qsizetype at = 0;
    for (const QString &value : values) {
        at = format.indexOf(QStringLiteral("%@"), at);
        if (at < 0)
            break;
        format.replace(at, 2, value);
        // Moves past the inserted value, so a "%@" inside it is not taken for the next place: "%@
        // version %@" with "A%@" and "2" gives "A%@ version 2". Values left over are dropped, and
        // places left over stay as they are.
        at += value.size();
    }
    return format;
}

QString appInfoString()
{
    const platform::Bundle &bundle = platform::Bundle::main();
    // Values go in by position, so a translated pattern must keep the order of name, short version
    // and bundle version. The empty last value clears the fourth place.
    return fillFormat(bundle.localizedString(QStringLiteral("%@ version %@ (%@) %@")),
        { bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName")).toString(),
            bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString(),
            bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString(),
            QString() });
}

QStringList supportInfo(const SystemFacts &facts)
{
    const QString rule(40, QLatin1Char('='));
    QStringList lines { localized("Please provide a detailed description"),
        QStringLiteral("System Information"), rule };
    lines << format("OS Version = %@", facts.osVersion)
          << format("Memory = %@", QString::number(facts.memory));
    // Whole days are dropped and only the time within the day is written: 100000 seconds leave
    // 13600, which gives 03:46:40.
    const qint64 day = facts.uptimeSeconds % 86400;
    lines << format("Uptime = %@",
        QString::asprintf("%02d:%02d:%02d", int(day / 3600), int(day / 60 % 60), int(day % 60)));
    lines << format("Processor Count = %@", QString::number(facts.processorCount))
          << format("Active Processor Count = %@", QString::number(facts.activeProcessorCount))
          << format("CPU Type = %@", facts.cpuType) << format("Platform = %@", facts.platform)
          << appInfoString() << facts.webViewVersions
          << platform::Bundle::main().bundleIdentifier();

    // A name such as "de_DE" is split at the underscore into "de" and "DE"; a name without one,
    // such as "C", leaves the country empty.
    const QLocale locale;
    const QString name = locale.name();
    lines << format("Locale Identifier = %@", name)
          << format("Language Code = %@", name.section(QLatin1Char('_'), 0, 0))
          << format("Country Code = %@", name.section(QLatin1Char('_'), 1, 1))
          << format("Metric System = %@",
                 locale.measurementSystem() == QLocale::MetricSystem ? QStringLiteral("YES")
                                                                     : QStringLiteral("NO"))
          << format("Decimal Separator = %@", locale.decimalPoint())
          << format("Grouping Separator = %@", locale.groupSeparator())
          << format("Currency Symbol = %@", locale.currencySymbol()) << rule;
    // Weeks are counted from Sunday as 1; a week starting on Monday follows
    // the ISO rule of four days in the first week.
    const int firstDay = int(locale.firstDayOfWeek()) % 7 + 1;
    // Qt numbers the days from Monday as 1 to Sunday as 7, so the remainder plus one gives 1 for
    // Sunday, 2 for Monday and 7 for Saturday.
    lines << QStringLiteral("Calendar Identifier = gregorian")
          << format("First Weekday = %@", QString::number(firstDay))
          << format("First Week Days = %@",
                 QString::number(locale.firstDayOfWeek() == Qt::Monday ? 4 : 1))
          << rule;
    const platform::UserDefaults &defaults = platform::UserDefaults::standard();
    for (const QString &key : reportedSettings()) {
        const QVariant value = defaults.object(key);
        // "(null)" marks a setting without a value and keeps it apart from one set to an empty
        // string, which leaves nothing after the equals sign.
        lines << key + QStringLiteral(" = ")
                + (value.isValid() ? value.toString() : QStringLiteral("(null)"));
    }
    return lines;
}

QList<QUrl> logFiles()
{
    QList<QUrl> logs;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QDir dir(QDir(base).filePath(platform::Bundle::main().bundleIdentifier()));
    const auto entries = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The suffix is what follows the last dot, in either case: "a.LOG" is taken and "a.log.1"
        // is not. Subfolders are not searched.
        if (entry.suffix().toLower() == QLatin1String("log") && entry.exists())
            logs.append(QUrl::fromLocalFile(entry.absoluteFilePath()));
    }
    return logs;
}

QString url(const QString &defaultAddress)
{
    // The address is its own key in the "urls" table, so changing one of the address constants
    // also changes the entry that is looked up.
    return platform::Bundle::main().localizedString(
        defaultAddress, defaultAddress, QStringLiteral("urls"));
}

QString supportRecipient(const QString &languageCode, bool bundleHasLanguage)
{
    const QString address = QString::fromLatin1(supportMailAddress);
    static const QStringList ownMailboxes { QStringLiteral("en"), QStringLiteral("de"),
        QStringLiteral("fr"), QStringLiteral("da") };
    // Applies only when the bundle lacks the language and the list has it. The code goes directly
    // before the address, so "de" leads to the mailbox "desupport"; it must be the bare language,
    // as "de_DE" would not be in the list.
    if (!bundleHasLanguage && ownMailboxes.contains(languageCode))
        return languageCode + address;
    return url(address);
}

QString supportSubject()
{
    return platform::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName")).toString()
        + QLatin1Char(' ') + localized("Support Request");
}

} // namespace KPHelpBook

#include <QDesktopServices>
#include "foundation/system/QNDesktopTool.h"

namespace KPHelpBook {

bool openAddress(const QString &address)
{
    const platform::Bundle &bundle = platform::Bundle::main();
    // Qt's own way of opening the address is tried only when starting xdg-open returns false.
    return QNDesktopTool::start(QStringLiteral("xdg-open"), { address },
               bundle.localizedString(QStringLiteral("The page could not be opened.")),
               bundle.localizedString(
                   QStringLiteral("Install a web browser and make it the desktop's default one.")))
        || QDesktopServices::openUrl(QUrl(address));
}

bool composeSupportMail(const QStringList &report)
{
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    const QString resources = platform::Bundle::main().resourcePath();
    // The bundle has the language when its resources hold a folder named after it, such as
    // "de.lproj" for the locale "de_DE".
    const bool speaks = !resources.isEmpty()
        && QFileInfo(QDir(resources).filePath(language + QStringLiteral(".lproj"))).isDir();
    QStringList arguments { QStringLiteral("--subject"), supportSubject(), QStringLiteral("--body"),
        report.join(QLatin1Char('\n')) };
    // Each log file gets an --attach of its own, and the recipient follows last because xdg-email
    // takes addresses after its options.
    for (const QUrl &log : logFiles())
        arguments << QStringLiteral("--attach") << log.toLocalFile();
    arguments << supportRecipient(language, speaks);
    const platform::Bundle &bundle = platform::Bundle::main();
    return QNDesktopTool::start(QStringLiteral("xdg-email"), arguments,
        bundle.localizedString(QStringLiteral("The e-mail could not be written.")),
        bundle.localizedString(
            QStringLiteral("Install a mail program and make it the desktop's default one.")));
}

} // namespace KPHelpBook
