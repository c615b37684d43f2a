#include "platform/Error.h"
#include "platform/StringsTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

// Every text an alert shows is written in the program's own words: a string
// key that reaches an alert unlooked-up, or is looked up in no table, shows
// as the key itself ("CitationCannonCreatedTitle"). The program's sources are
// read for their alerts' texts, the arguments of the alert panels and the
// texts and buttons of alert requests.

namespace {

const QString sourceRoot = QStringLiteral(ZT_SOURCE_DIR);

QSet<QString> tableKeys()
{
    QSet<QString> keys;
    QDirIterator tables(sourceRoot + QStringLiteral("/resources"), { QStringLiteral("*.strings") },
        QDir::Files, QDirIterator::Subdirectories);
    while (tables.hasNext()) {
        QFile file(tables.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        platform::Error error;
        const QVariantMap table = platform::StringsTable::parse(file.readAll(), &error);
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            keys.insert(it.key());
    }
    return keys;
}

// The text from an opening parenthesis (or from `from`) to its closing one,
// or to the statement's end; string literals are skipped whole.
QString extent(const QString &text, qsizetype from, bool toStatementEnd)
{
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            for (++i; i < text.size() && text.at(i) != u'"'; ++i) {
                if (text.at(i) == u'\\')
                    ++i;
            }
        } else if (c == u'(' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u'}') {
            if (--depth == 0 && !toStatementEnd)
                return text.mid(from, i - from + 1);
        } else if (c == u';' && depth <= 0) {
            return text.mid(from, i - from);
        }
    }
    return text.mid(from);
}

// A name made for a program to look up, not a text for a person: a word of
// letters joined by underscores or by capitals inside it, maybe beside a
// format placeholder.
bool looksLikeKey(QString literal)
{
    literal.remove(QRegularExpression(QStringLiteral("%(@|\\d+|l?[udsf])")));
    literal = literal.trimmed();
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    static const QRegularExpression joined(QStringLiteral("_|[a-z][A-Z]"));
    return word.match(literal).hasMatch() && joined.match(literal).hasMatch();
}

struct Finding
{
    QString where;
    QString key;
    bool bare = false;
};

QList<Finding> alertKeys(const QString &path, const QString &text)
{
    static const QRegularExpression panels(
        QStringLiteral("QNRun(Critical|Informational)?AlertPanel\\s*\\("));
    static const QRegularExpression requestTexts(
        QStringLiteral("\\b\\w+\\s*\\.\\s*(messageText|informativeText|buttons)\\s*="));
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    // What a literal is handed to: a string class, or the call before it.
    static const QRegularExpression stringClass(QStringLiteral(
        "(QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8)\\s*\\(\\s*$"));
    static const QRegularExpression call(QStringLiteral("([\\w:]+)\\s*\\(\\s*$"));
    static const QRegularExpression defaultText(
        QStringLiteral("^\\s*\\)?\\s*,\\s*(QStringLiteral\\s*\\(\\s*)?\""));
    QList<Finding> found;
    const auto scan = [&](const QString &part, qsizetype at) {
        const QString where = QStringLiteral("%1:%2").arg(QDir(sourceRoot).relativeFilePath(path),
            QString::number(text.left(at).count(u'\n') + 1));
        for (auto it = literal.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString key = m.captured(1);
            if (!looksLikeKey(key))
                continue;
            QString before = part.left(m.capturedStart());
            if (const auto wrapped = stringClass.match(before); wrapped.hasMatch())
                before.truncate(wrapped.capturedStart());
            const QString callee = call.match(before).captured(1);
            // A lookup with a default text of its own shows that text.
            if (callee.endsWith(QLatin1String("localizedString"))
                && defaultText.match(part.mid(m.capturedEnd())).hasMatch())
                continue;
            const bool bare = callee.isEmpty() || callee.contains(QLatin1String("AlertPanel"));
            found.append({ where, key, bare });
        }
    };
    for (auto it = panels.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype open = m.capturedEnd() - 1;
        scan(QStringLiteral("QNRunAlertPanel(") + extent(text, open, false).mid(1), open);
    }
    for (auto it = requestTexts.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        scan(QStringLiteral(" ") + extent(text, m.capturedEnd(), true), m.capturedStart());
    }
    return found;
}

} // namespace

TEST(AlertTexts, EveryKeyAnAlertShowsIsLookedUpInAStringsTable)
{
    const QSet<QString> keys = tableKeys();
    ASSERT_FALSE(keys.isEmpty()) << "the tables are read";
    QStringList faults;
    int alerts = 0;
    QDirIterator sources(sourceRoot + QStringLiteral("/src"), { QStringLiteral("*.cpp") },
        QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        alerts += int(text.count(QStringLiteral("AlertPanel(")));
        for (const Finding &finding : alertKeys(file.fileName(), text)) {
            if (finding.bare)
                faults << finding.where + QStringLiteral(": \"") + finding.key
                        + QStringLiteral("\" is shown as written, never looked up");
            else if (!keys.contains(finding.key))
                faults << finding.where + QStringLiteral(": \"") + finding.key
                        + QStringLiteral("\" is in no strings table");
        }
    }
    EXPECT_GT(alerts, 20) << "the sources were found";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The reading itself: what counts as a key, a lookup and a bare key.
TEST(AlertTexts, KeysLookupsAndBareKeysAreTold)
{
    const QString code = QStringLiteral(R"(
        QNRunAlertPanel(localized("CitationCannonCreatedTitle"), tr("Some text %1").arg(x),
            localized(QStringLiteral("OK")));
        request.messageText = QStringLiteral("Open_old_time_scale_title");
        request.informativeText = bundle.localizedString(QStringLiteral("ERROR_X"), QStringLiteral("Fallback"));
        request.buttons = { { withName(QStringLiteral("%@ Focused_Branch_Title")), 1 } };
    )");
    QStringList seen;
    for (const Finding &finding : alertKeys(sourceRoot + QStringLiteral("/src/x.cpp"), code))
        seen << finding.key + (finding.bare ? QStringLiteral(" bare") : QString());
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("CitationCannonCreatedTitle"),
            QStringLiteral("Open_old_time_scale_title bare"),
            QStringLiteral("%@ Focused_Branch_Title") }));
}
