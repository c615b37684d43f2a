#include "html/render/KPHTMLHelper.h"

#include "platform/Bundle.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QUrl>

namespace KPHTMLHelper {

QString getHTMLRepresentationForColor(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("#000000");
    const QColor rgb = color.toRgb();
    const auto component = [](float value) {
        return QStringLiteral("%1").arg(int(qBound(0.0f, value, 1.0f) * 255), 2, 16, QLatin1Char('0'));
    };
    return QLatin1Char('#') + component(rgb.redF()) + component(rgb.greenF()) + component(rgb.blueF());
}

std::optional<QColor> getColorForHTMLRepresentation(const QString &code)
{
    if (code.size() != 7 && code.size() != 9)
        return std::nullopt;
    const QString digits = code.mid(1);
    const bool withAlpha = digits.size() == 8;
    const auto pair = [&digits](int index) { return digits.mid(index, 2).toInt(nullptr, 16); };
    const int offset = withAlpha ? 2 : 0;
    QColor color;
    color.setRgb(pair(offset), pair(offset + 2), pair(offset + 4), withAlpha ? pair(0) : 255);
    return color;
}

QString fontKey(const QFont &font)
{
    return font.family() + QChar(0x1F) + QString::number(font.pointSizeF()) + QChar(0x1F)
           + QString::number(font.weight()) + QChar(font.italic() ? u'i' : u'n') + QChar(0x1F);
}

QString getTextEllipsesForText(const QString &text, const std::optional<QFont> &font, int maxWidth)
{
    if (text.isEmpty())
        return text;
    QFont used = QGuiApplication::font();
    used.setPointSize(10);
    const QFont &measured = font ? *font : used;
    // Every page of a run measures the same navigation texts again: they
    // are measured once (main thread only, the cache is bounded).
    static QHash<QString, QString> cache;
    const QString key = fontKey(measured) + QString::number(maxWidth) + QChar(0x1F) + text;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    if (cache.size() > 8192)
        cache.clear();
    const QFontMetricsF metrics(measured);
    const QString collapsed = text.simplified();
    QString result = collapsed;
    if (metrics.horizontalAdvance(collapsed) >= maxWidth) {
        // The longest prefix within the limit; prefix widths only grow.
        const double limit = maxWidth - 10;
        qsizetype low = 0;
        qsizetype high = collapsed.size();
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(collapsed.left(middle)) <= limit)
                low = middle;
            else
                high = middle - 1;
        }
        const qsizetype kept = qMin<qsizetype>(qMax<qsizetype>(low, 8), collapsed.size());
        result = collapsed.left(kept) + QChar(0x2026);
    }
    cache.insert(key, result);
    return result;
}

QString stringByReplacingInvalidCharacters(const QString &text)
{
    static const QString allowed = QStringLiteral("!@#$^*()-+=_{}[];.");
    QString result = text;
    for (QChar &c : result) {
        if (!c.isLetter() && !c.isDigit() && !allowed.contains(c))
            c = QLatin1Char('_');
    }
    return result;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString cssString(const QString &text)
{
    QString quoted;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c.category() == QChar::Other_Control)
            continue;
        else
            quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString linkTarget(const KPHTMLRenderContext &context, const QString &linkId)
{
    if (context.isPreView()) {
        QString text = platform::Bundle::main().localizedString(
            QStringLiteral("ALERTNOLINKSINPREVIEW"), QStringLiteral("Links are not followed in the preview."),
            QStringLiteral("HTMLExportRes"));
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return QStringLiteral("javascript:alert('%1');").arg(text);
    }
    const QString name = context.fileNameForLinkId(linkId);
    const QByteArray encoded = QUrl::toPercentEncoding(name, "/!$()*+,;=:@-._~");
    return encoded.isEmpty() ? name : QString::fromLatin1(encoded);
}

} // namespace KPHTMLHelper
