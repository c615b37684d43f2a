#include "foundation/text/DrawingMLText.h"

#include "platform/XMLElement.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QTextListFormat>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace DrawingMLText {

namespace {
namespace drawingmldetail {

    using platform::AttributedString;
    using platform::XMLElement;
    using ElementPtr = std::shared_ptr<XMLElement>;

    struct UnderlineName
    {
        int style;
        const char *name;
    };
    // Several styles write the same name; the first of a name is what it reads as.
    constexpr UnderlineName underlines[] = {
        { 1, "sng" },
        { 2, "heavy" },
        { 9, "dbl" },
        { 257, "dotted" },
        { 258, "dottedHeavy" },
        { 265, "dottedHeavy" },
        { 513, "dash" },
        { 514, "dashHeavy" },
        { 521, "dashHeavy" },
        { 769, "dotDash" },
        { 770, "dotDashHeavy" },
        { 777, "dotDashHeavy" },
        { 1025, "dotDotDash" },
        { 1026, "dotDotDashHeavy" },
        { 1033, "dotDotDashHeavy" },
    };

    ElementPtr lastChild(const XMLElement *parent, QLatin1StringView name)
    {
        if (!parent)
            return nullptr;
        const auto found = parent->childElementsNamed(name, {}, Qt::CaseSensitive);
        return found.isEmpty() ? nullptr : found.last();
    }

    // [start, end) of each paragraph without its terminator.
    QList<std::pair<qsizetype, qsizetype>> paragraphRanges(const QString &text)
    {
        QList<std::pair<qsizetype, qsizetype>> ranges;
        qsizetype start = 0;
        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2029)) {
                ranges.append({ start, i });
                if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                start = ++i;
            } else {
                ++i;
            }
        }
        if (start < text.size())
            ranges.append({ start, text.size() });
        return ranges;
    }

    void appendText(XMLElement &run, const QString &text)
    {
        const auto element = run.addElement(QStringLiteral("a:t"));
        element->setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        if (!text.isEmpty())
            element->setStringValue(text);
    }

    QString hexColour(const QColor &colour)
    {
        const QColor rgb = colour.toRgb();
        const auto channel = [](float value) { return int(value * 255.0f); };
        return QStringLiteral("%1%2%3")
            .arg(channel(rgb.redF()), 2, 16, QLatin1Char('0'))
            .arg(channel(rgb.greenF()), 2, 16, QLatin1Char('0'))
            .arg(channel(rgb.blueF()), 2, 16, QLatin1Char('0'))
            .toUpper();
    }

    void fillRunProperties(
        XMLElement &properties, const AttributedString::Attributes &attributes, const LinkMaker &makeLink)
    {
        const QVariant font = attributes.value(AttributedString::Font);
        if (font.canConvert<QFont>()) {
            const QFont value = font.value<QFont>();
            if (value.bold())
                properties.setAttribute(QStringLiteral("b"), QStringLiteral("1"));
            if (value.italic())
                properties.setAttribute(QStringLiteral("i"), QStringLiteral("1"));
            if (AttributedString::namesSize(value))
                properties.setAttribute(QStringLiteral("sz"),
                    QString::number(quint32(std::lround(std::max(0.0, value.pointSizeF()) * 100))));
        }
        if (attributes.contains(AttributedString::Underline))
            properties.setAttribute(QStringLiteral("u"),
                underlineName(attributes.value(AttributedString::Underline).toInt()));
        if (attributes.contains(AttributedString::Superscript))
            properties.setAttribute(QStringLiteral("baseline"),
                QString::number(attributes.value(AttributedString::Superscript).toInt() * 25000));
        const QVariant colour = attributes.value(AttributedString::ForegroundColor);
        if (colour.canConvert<QColor>() && colour.value<QColor>().isValid()) {
            properties.addElement(QStringLiteral("a:solidFill"))
                ->addChildElement(QStringLiteral("a:srgbClr"),
                    { { QStringLiteral("val"), hexColour(colour.value<QColor>()) } });
        }
        if (font.canConvert<QFont>() && !font.value<QFont>().family().isEmpty())
            properties.addChildElement(QStringLiteral("a:latin"),
                { { QStringLiteral("typeface"), font.value<QFont>().family() } });
        const QVariant link = attributes.value(AttributedString::Link);
        const QString target = link.metaType() == QMetaType::fromType<QUrl>()
            ? link.toUrl().toString(QUrl::FullyEncoded)
            : link.toString();
        if (!target.isEmpty() && makeLink) {
            const QString id = makeLink(target);
            if (!id.isEmpty())
                properties.addChildElement(QStringLiteral("a:hlinkClick"), { { QStringLiteral("r:id"), id } });
        }
    }

    AttributedString::Attributes runAttributes(const XMLElement *properties, const LinkResolver &resolveLink)
    {
        AttributedString::Attributes attributes;
        if (!properties)
            return attributes;
        const auto bold = properties->attributeValue(QStringLiteral("b"));
        const auto italic = properties->attributeValue(QStringLiteral("i"));
        const auto size = properties->attributeValue(QStringLiteral("sz"));
        const auto latin = lastChild(properties, QLatin1StringView("a:latin"));
        const auto typeface = latin ? latin->attributeValue(QStringLiteral("typeface")) : std::nullopt;
        if (bold || italic || size || typeface) {
            QFont font = QGuiApplication::font();
            if (typeface && !typeface->isEmpty())
                font.setFamily(*typeface);
            if (size) {
                const double points = size->toDouble() / 100.0;
                font.setPointSizeF(std::isfinite(points) ? std::clamp(points, 6.0, 4000.0) : 6.0);
            }
            if (bold)
                font.setBold(bold->toInt() != 0);
            if (italic)
                font.setItalic(italic->toInt() != 0);
            attributes.insert(AttributedString::Font, font);
        }
        if (const auto underline = properties->attributeValue(QStringLiteral("u")))
            attributes.insert(AttributedString::Underline, underlineStyle(*underline));
        if (const auto baseline = properties->attributeValue(QStringLiteral("baseline"))) {
            // Outside values are held to what a text can show, so no number overflows.
            const double steps = std::nearbyint(baseline->toDouble() / 25000.0);
            attributes.insert(AttributedString::Superscript, std::isfinite(steps) ? int(std::clamp(steps, -100.0, 100.0)) : 0);
        }
        const auto fill = lastChild(properties, QLatin1StringView("a:solidFill"));
        const auto srgb = lastChild(fill.get(), QLatin1StringView("a:srgbClr"));
        if (const auto value = srgb ? srgb->attributeValue(QStringLiteral("val")) : std::nullopt) {
            // Number parsing would also take a sign or an "0x" prefix.
            const bool hexDigits = value->size() == 6
                && std::all_of(value->cbegin(), value->cend(), [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); });
            const uint rgb = hexDigits ? value->toUInt(nullptr, 16) : 0;
            if (hexDigits)
                attributes.insert(AttributedString::ForegroundColor, QColor::fromRgb(QRgb(rgb)));
        }
        const auto click = lastChild(properties, QLatin1StringView("a:hlinkClick"));
        if (const auto id = click ? click->attributeValue(QStringLiteral("r:id")) : std::nullopt) {
            const QString target = resolveLink ? resolveLink(*id) : QString();
            if (!target.isEmpty())
                attributes.insert(AttributedString::Link, target);
        }
        return attributes;
    }

} // namespace drawingmldetail
} // namespace

using namespace drawingmldetail;

QString underlineName(int style)
{
    for (const auto &entry : underlines) {
        if (entry.style == style)
            return QString::fromLatin1(entry.name);
    }
    return QStringLiteral("none");
}

int underlineStyle(const QString &name)
{
    for (const auto &entry : underlines) {
        if (name == QLatin1String(entry.name))
            return entry.style;
    }
    return 0;
}

void appendParagraphs(const QString &text, XMLElement &parent)
{
    for (const auto &[start, end] : paragraphRanges(text)) {
        const auto run = parent.addElement(QStringLiteral("a:p"))->addElement(QStringLiteral("a:r"));
        appendText(*run, text.mid(start, end - start));
    }
}

void appendParagraphs(const AttributedString &text, XMLElement &parent, const LinkMaker &makeLink)
{
    const QString &string = text.string();
    for (const auto &[start, end] : paragraphRanges(string)) {
        const auto paragraph = parent.addElement(QStringLiteral("a:p"));
        if (start == end) {
            const auto properties = paragraph->addElement(QStringLiteral("a:endParaRPr"));
            if (start < string.size())
                fillRunProperties(*properties, text.attributesAtIndex(start), makeLink);
            continue;
        }
        for (const auto &run : text.runs()) {
            const qsizetype from = std::max(start, run.location);
            const qsizetype to = std::min(end, run.location + run.length);
            if (from >= to)
                continue;
            const auto element = paragraph->addElement(QStringLiteral("a:r"));
            fillRunProperties(*element->addElement(QStringLiteral("a:rPr")), run.attributes, makeLink);
            appendText(*element, string.mid(from, to - from));
        }
    }
}

QString readableBullet(const QString &character, const QString &typeface)
{
    static const QStringList symbolFonts { QStringLiteral("Wingdings"), QStringLiteral("Wingdings 2"),
        QStringLiteral("Wingdings 3"), QStringLiteral("Webdings"), QStringLiteral("Symbol"),
        QStringLiteral("Marlett"), QStringLiteral("MT Extra") };
    const bool privateUse = std::any_of(character.cbegin(), character.cend(),
        [](QChar c) { return c.category() == QChar::Other_PrivateUse; });
    if (privateUse || symbolFonts.contains(typeface.trimmed(), Qt::CaseInsensitive))
        return QString(QChar(0x2022));
    return character;
}

void appendParagraph(const XMLElement &paragraph, AttributedString &output, const LinkResolver &resolveLink)
{
    const qsizetype start = output.length();
    platform::ParagraphStyle style;
    QString marker;
    const auto properties = lastChild(&paragraph, QLatin1StringView("a:pPr"));
    if (const auto bullet = lastChild(properties.get(), QLatin1StringView("a:buChar"))) {
        const auto font = lastChild(properties.get(), QLatin1StringView("a:buFont"));
        marker = readableBullet(bullet->attributeValue(QStringLiteral("char")).value_or(QString()),
            font ? font->attributeValue(QStringLiteral("typeface")).value_or(QString()) : QString());
        style.listStyle = marker.isEmpty() ? QTextListFormat::ListCircle : QTextListFormat::ListDisc;
        if (marker.isEmpty())
            marker = QString(circleBullet);
    } else if (lastChild(properties.get(), QLatin1StringView("a:buFont"))) {
        style.listStyle = QTextListFormat::ListCircle;
        marker = QString(circleBullet);
    }
    if (style.listStyle != 0)
        style.listLevel = 1;

    for (const auto &run : paragraph.childElementsNamed(QLatin1StringView("a:r"), {}, Qt::CaseSensitive)) {
        const auto textElement = lastChild(run.get(), QLatin1StringView("a:t"));
        QString text = textElement ? textElement->stringValue() : QString();
        // A lone space is what parsers are quickest to drop.
        if (text.isEmpty() && textElement && textElement->XMLString() == QLatin1String("<a:t> </a:t>"))
            text = QStringLiteral(" ");
        if (text.isEmpty())
            continue;
        output.append(text, runAttributes(lastChild(run.get(), QLatin1StringView("a:rPr")).get(), resolveLink));
    }
    output.append(QStringLiteral("\n"));
    if (style.listStyle != 0)
        output.insert(AttributedString(QLatin1Char('\t') + marker + QLatin1Char('\t')), start);
    output.addAttribute(AttributedString::Paragraph, QVariant::fromValue(style), start, output.length() - start);
}

AttributedString paragraphsToText(const XMLElement &element, const LinkResolver &resolveLink)
{
    AttributedString text;
    for (const auto &paragraph : element.childElementsNamed(QLatin1StringView("a:p"), {}, Qt::CaseSensitive))
        appendParagraph(*paragraph, text, resolveLink);
    return text;
}

QString paragraphsToString(const XMLElement &element)
{
    QStringList paragraphs;
    for (const auto &paragraph : element.childElementsNamed(QLatin1StringView("a:p"), {}, Qt::CaseSensitive))
        paragraphs.append(paragraph->stringValue());
    return paragraphs.join(QLatin1Char('\n'));
}

} // namespace DrawingMLText
