/*
 * Turns colours, fonts, texts and link ids into the pieces of HTML and CSS that page renderers put
 * together. The two functions that measure text, textExtent and getTextEllipsesForText, share
 * static tables kept per font: measuresFor finds the table of a font, and advanceIn looks a width
 * up there or measures and stores it. linkTarget turns a link id into an address, which depends on
 * whether the context is a preview.
 */
#include "html/render/KPHTMLHelper.h"

#include "platform/AttributedString.h"
#include "platform/Bundle.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <unordered_map>

QString KPHTMLRenderContext::encodedFileNameForLinkId(const QString &linkId) const
{
    const QString name = fileNameForLinkId(linkId);
    const QByteArray encoded = QUrl::toPercentEncoding(name, "/!$()*+,;=:@-._~");
    return encoded.isEmpty() ? name : QString::fromLatin1(encoded);
}

namespace KPHTMLHelper {

QString getHTMLRepresentationForColor(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("#000000");
    const QColor rgb = color.toRgb();
    const auto component = [](float value) {
        // The product is cut to an integer, not rounded: 0.5 * 255 is 127.5, so the pair is "7f".
        // Padding to two digits keeps the code at seven characters, 5 giving "05".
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
    // With nine characters the first pair is the alpha, so the colour starts two digits later:
    // "#80ff0000" gives alpha 128, red 255, green 0 and blue 0. A pair that does not parse as
    // hexadecimal counts as 0.
    const int offset = withAlpha ? 2 : 0;
    QColor color;
    color.setRgb(pair(offset), pair(offset + 2), pair(offset + 4), withAlpha ? pair(0) : 255);
    return color;
}

namespace {

// What tells fonts apart when measuring: family, size, weight, slant.
QString fontKey(const QFont &font)
{
    // The separator keeps the family from running into the point size and the size into the
    // weight, so two different fonts cannot join up to the same key.
    return font.family() + QChar(0x1F) + QString::number(font.pointSizeF()) + QChar(0x1F)
           + QString::number(font.weight()) + QChar(font.italic() ? u'i' : u'n') + QChar(0x1F);
}

// Measurements of one font. Every page of a run measures the same
// navigation texts again (titles as links, in bars and in the trail), so
// each text is shaped once; the tables are bounded. They hold no font
// object: fonts must not outlive the application object.
struct FontMeasures
{
    qreal height = 0;
    QHash<QString, qreal> advances;
    QHash<std::pair<int, QString>, QString> fitted;
};

constexpr qsizetype kMaxMeasures = 1 << 16;

// Main thread only. Fonts of one key are measured alike; the last font
// asked for is found without making its key.
FontMeasures &measuresFor(const QFont &font)
{
    struct Fonts
    {
        std::unordered_map<QString, std::unique_ptr<FontMeasures>> byKey;
        QString family;
        qreal pointSize = 0;
        int weight = 0;
        bool italic = false;
        FontMeasures *last = nullptr;
    };
    static Fonts fonts;
    // The family is compared last, so a change of size, weight or slant is noticed without
    // comparing strings.
    if (fonts.last && font.pointSizeF() == fonts.pointSize && font.weight() == fonts.weight
        && font.italic() == fonts.italic && font.family() == fonts.family)
        return *fonts.last;
    const QString key = fontKey(font);
    auto found = fonts.byKey.find(key);
    if (found == fonts.byKey.end()) {
        // Clearing destroys the table that last points to; last is set again below before anything
        // reads it. For the same reason a caller must not keep a returned reference across a call
        // for another font.
        if (fonts.byKey.size() > 64)
            fonts.byKey.clear();
        auto measures = std::make_unique<FontMeasures>();
        measures->height = QFontMetricsF(font).height();
        found = fonts.byKey.emplace(key, std::move(measures)).first;
    }
    fonts.family = font.family();
    fonts.pointSize = font.pointSizeF();
    fonts.weight = font.weight();
    fonts.italic = font.italic();
    fonts.last = found->second.get();
    return *fonts.last;
}

// The font must be the one the measures were fetched for, since widths are stored under the text
// alone.
qreal advanceIn(FontMeasures &measures, const QFont &font, const QString &text)
{
    if (const auto found = measures.advances.constFind(text); found != measures.advances.constEnd())
        return *found;
    // The whole table is dropped rather than single entries; a text that is needed again is simply
    // measured again.
    if (measures.advances.size() > kMaxMeasures)
        measures.advances.clear();
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    measures.advances.insert(text, advance);
    return advance;
}

} // namespace

// The height belongs to the font, so an empty text has width 0 but still a full line height.
QSizeF textExtent(const QFont &font, const QString &text)
{
    FontMeasures &measures = measuresFor(font);
    return {advanceIn(measures, font, text), measures.height};
}

QString getTextEllipsesForText(const QString &text, const std::optional<QFont> &font, int maxWidth)
{
    if (text.isEmpty())
        return text;
    QFont used;
    if (!font) {
        used = QGuiApplication::font();
        used.setPointSize(10);
    }
    const QFont &measured = font ? *font : used;
    FontMeasures &measures = measuresFor(measured);
    const std::pair<int, QString> key(maxWidth, text);
    if (const auto found = measures.fitted.constFind(key); found != measures.fitted.constEnd())
        return *found;
    if (measures.fitted.size() > kMaxMeasures)
        measures.fitted.clear();
    const QString collapsed = text.simplified();
    QString result = collapsed;
    // A text exactly as wide as the limit is cut too.
    if (advanceIn(measures, measured, collapsed) >= maxWidth) {
        // The longest prefix within the limit; prefix widths only grow and
        // are never negative, so below zero no prefix fits.
        const QFontMetricsF metrics(measured);
        const double limit = maxWidth - 10;
        qsizetype low = 0;
        qsizetype high = limit < 0 ? 0 : collapsed.size();
        while (low < high) {
            // Rounding up is what ends the loop: with low 3 and high 4 the middle is 4, and either
            // branch closes the gap. Rounded down it would be 3, and low = middle would repeat for
            // ever.
            const qsizetype middle = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(collapsed.left(middle)) <= limit)
                low = middle;
            else
                high = middle - 1;
        }
        // At least 8 characters stay even if they are wider than the limit, but never more than
        // there are: low 3 of 20 characters keeps 8, low 3 of 5 keeps all 5. The ellipsis follows
        // in both cases.
        const qsizetype kept = qMin<qsizetype>(qMax<qsizetype>(low, 8), collapsed.size());
        result = collapsed.left(kept) + QChar(0x2026);
    }
    measures.fitted.insert(key, result);
    return result;
}

QString stringByReplacingInvalidCharacters(const QString &text)
{
    static const QString allowed = QStringLiteral("!@#$^*()-+=_{}[];.");
    QString result = text;
    // The loop sees UTF-16 units, so a character outside the basic plane becomes two underscores
    // and the length stays the same.
    for (QChar &c : result) {
        if (!c.isLetter() && !c.isDigit() && !allowed.contains(c))
            c = QLatin1Char('_');
    }
    return result;
}

QString stringByReplacingLineEndingsBySpace(const QString &text)
{
    QString result = text;
    // The longer endings go first, so that a blank before a line end is not doubled: "a \r\nb"
    // becomes "a b". With "\r\n" first it would keep two blanks.
    for (const char *ending : {" \r\n", "\r\n", " \n", "\n"})
        result.replace(QLatin1String(ending), QLatin1String(" "));
    return result;
}

QString getCSSRepresentationForTextAttributes(const QVariantMap &attributes)
{
    using platform::AttributedString;
    const QFont font = attributes.value(AttributedString::Font).value<QFont>();
    const bool underlined = attributes.value(AttributedString::Underline).toInt() != 0;
    // The normal values are written out as well, so that italic or bold inherited from an
    // enclosing element does not carry over.
    return QStringLiteral("color: %1;\n").arg(getHTMLRepresentationForColor(
               attributes.value(AttributedString::ForegroundColor).value<QColor>()))
        + (underlined ? QStringLiteral("text-decoration: underline;\n") : QStringLiteral("text-decoration: none;\n"))
        + (font.italic() ? QStringLiteral("font-style: italic;\n") : QStringLiteral("font-style: normal;\n"))
        + (font.bold() ? QStringLiteral("font-weight: bold;\n") : QStringLiteral("font-weight: normal;\n"));
}

QString escaped(const QString &text)
{
    // Most titles and values hold nothing to escape.
    const auto special = [](QChar c) {
        return c == u'<' || c == u'>' || c == u'&' || c == u'"' || c == u'\'';
    };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    // The apostrophe is replaced last; done earlier, the ampersand of its entity would be escaped
    // again.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString cssString(const QString &text)
{
    QString quoted;
    for (const QChar c : text) {
        // Quotes and backslashes get a backslash; angle brackets and control characters are
        // dropped, as a line break would end the CSS string and a closing style tag the whole
        // style element.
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
        // Backslashes are doubled before the quotes are escaped, otherwise the backslash added for
        // a quote would be doubled too. The result is script text, not yet HTML, so it still has
        // to be escaped for an attribute.
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return QStringLiteral("javascript:alert('%1');").arg(text);
    }
    return context.encodedFileNameForLinkId(linkId);
}

} // namespace KPHTMLHelper
