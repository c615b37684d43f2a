/*
 * Works on paths as plain text, without touching the disk, and checks or cleans up names and
 * addresses. Paths are split into components, changed as lists and joined again, so doubled and
 * trailing slashes disappear on the way.
 */
#include "foundation/system/KPStringPathExtension.h"

#include <QRegularExpression>
#include <QStringList>

namespace KPStringPathExtension {

namespace {
    namespace pathdetail {

        // An absolute path keeps this as its first component, which tells it from a relative one.
        const QString root = QStringLiteral("/");

        // "/a/b" → ["/", "a", "b"]; "a/b/" → ["a", "b"].
        QStringList components(const QString &path)
        {
            QStringList result;
            if (path.startsWith(QLatin1Char('/')))
                result.append(root);
            for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
                result.append(part);
            return result;
        }

        QString join(const QStringList &parts)
        {
            if (parts.isEmpty())
                return {};
            // A plain join would give "//a/b" for ["/", "a", "b"].
            if (parts.first() == root)
                return root + parts.mid(1).join(QLatin1Char('/'));
            return parts.join(QLatin1Char('/'));
        }

        const QString forbidden = QStringLiteral("<>:\"/\\|?*");

        // Format characters, such as the soft hyphen, are invisible but not white space to
        // isSpace(), so the category is tested as well.
        bool isBlank(QChar c)
        {
            const auto category = c.category();
            return c.isSpace() || category == QChar::Other_Control
                || category == QChar::Other_Format;
        }

    } // namespace pathdetail
} // namespace

bool isMMCPath(const QString &text)
{
    return text.startsWith(QLatin1String("mmc:"));
}

bool isLocalPath(const QString &text)
{
    return text.startsWith(QLatin1String("local:"));
}

QString stringByStandardizingPathForBasePath(const QString &path, const QString &base)
{
    const QStringList parts = pathdetail::components(path);
    if (parts.isEmpty())
        return base;
    QStringList result = pathdetail::components(base);
    for (const QString &part : parts) {
        // A leading slash is ignored: "/a" on the base "/docs" gives "/docs/a".
        if (part == pathdetail::root)
            continue;
        if (part == QLatin1String("..")) {
            // "../media/a.png" on "/docs/x" drops "x" and gives "/docs/media/a.png". At the root,
            // or with nothing left, ".." has no effect.
            if (!result.isEmpty() && result.last() != pathdetail::root)
                result.removeLast();
        } else {
            result.append(part);
        }
    }
    return pathdetail::join(result);
}

QString stringByGeneratingRelativePathForBasePath(const QString &path, const QString &base)
{
    const QStringList target = pathdetail::components(path);
    const QStringList from = pathdetail::components(base);
    qsizetype i = 0;
    // Whole components are compared, so "/doc" is no prefix of "/docs".
    while (i < target.size() && i < from.size() && target.at(i) == from.at(i))
        ++i;
    if (i == target.size())
        return {};
    QStringList result;
    // One step up for each base folder outside the common part: from "/docs/x" to
    // "/docs/media/a.png" one ".." leaves "x", and "media/a.png" follows.
    for (qsizetype up = i; up < from.size(); ++up)
        result.append(QStringLiteral(".."));
    result.append(target.mid(i));
    return result.join(QLatin1Char('/'));
}

bool isValidAsEmail(const QString &text)
{
    // Static, so the pattern is built once. It asks for at least one dot after the "@" and a last
    // label of two to four letters.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Z0-9a-z\\._%+-]+@([A-Za-z0-9-]+\\.)+[A-Za-z]{2,4}$"));
    return pattern.match(text).hasMatch();
}

QString stringByReplacingLineEndingsWithSpace(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        if (pathdetail::isBlank(c)) {
            // The space is only noted here and written before the next visible character. Blanks
            // at the start are not noted and those at the end never written: " a\n\tb " becomes "a
            // b".
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace)
            result.append(QLatin1Char(' '));
        pendingSpace = false;
        result.append(c);
    }
    return result;
}

bool containsForbiddenCharacters(const QString &text)
{
    return std::any_of(
        text.cbegin(), text.cend(), [](QChar c) { return pathdetail::forbidden.contains(c); });
}

QString sanitizeFilename(const QString &text)
{
    QString result = text;
    // One character for one, so the length stays: "a/b:c" becomes "a_b_c".
    for (QChar &c : result) {
        if (pathdetail::forbidden.contains(c))
            c = QLatin1Char('_');
    }
    return result;
}

} // namespace KPStringPathExtension
