/*
 * Reads typed values from the attributes of an XML element and writes them back as text. Apart
 * from the plain string reader, the attribute readers treat an empty attribute like an absent one
 * and return the caller's default. What they do with text that doesn't parse differs from reader
 * to reader. The attribute writers format their value and all end in
 * setStringValueURIForAttribute, which replaces line breaks; setStringValue writes the element's
 * own text instead and keeps them.
 */
#include "foundation/KPCustomXMLAttributes.h"

#include "foundation/graphics/ColorStrings.h"
#include "foundation/text/NumberScanning.h"

#include "platform/Assertion.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace KPCustomXMLAttributes {

namespace {
    namespace codecdetail {

        // The attribute's text, or nullopt when it is absent or empty.
        std::optional<QString> text(const XMLElement &element, const QString &name)
        {
            auto value = element.attributeValue(name);
            if (!value || value->isEmpty())
                return std::nullopt;
            return value;
        }

        // found tells a real 0 from text without digits, which also leaves value at 0.
        struct LeadingInteger
        {
            bool found = false;
            qint64 value = 0;
        };

        // Leading blanks, an optional sign and digits; saturated at the 64-bit limits.
        LeadingInteger leadingInteger(const QString &text)
        {
            qsizetype i = 0;
            while (i < text.size() && text.at(i).isSpace())
                ++i;
            bool negative = false;
            if (i < text.size()
                && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
                negative = text.at(i++) == QLatin1Char('-');
            LeadingInteger result;
            quint64 magnitude = 0;
            // A negative number may reach 2^63, one more than a positive one.
            const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                           : quint64(std::numeric_limits<qint64>::max());
            for (; i < text.size() && text.at(i) >= QLatin1Char('0')
                 && text.at(i) <= QLatin1Char('9');
                 ++i) {
                result.found = true;
                const quint64 digit = quint64(text.at(i).unicode() - '0');
                // The test comes before the multiplication, so the product can't overflow. With
                // 922337203685477580 read and an 8 to come, (limit - 8) / 10 is ...579, which is
                // smaller, so the result is the limit. Once there, further digits keep it there.
                magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
            }
            // Negating while still unsigned lets 2^63 become the smallest qint64 without signed
            // overflow.
            result.value = negative ? qint64(0 - magnitude) : qint64(magnitude);
            return result;
        }

        qint32 saturated32(qint64 value)
        {
            // Clamps instead of dropping high bits: 3000000000 becomes 2147483647.
            return qint32(std::clamp<qint64>(
                value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
        }

        QList<double> numbers(const QString &text, int count)
        {
            // Text that asciiBytes can't convert is passed on as a null pointer. Callers index the
            // result up to count - 1, so the list has to hold at least count numbers.
            const auto ascii = NumberScanning::asciiBytes(text);
            return NumberScanning::scanNumberList(ascii ? ascii->constData() : nullptr, count, 0.0);
        }

        bool isLineBreak(QChar c)
        {
            const char16_t u = c.unicode();
            // Covers line feed, vertical tab, form feed and carriage return, then next line and
            // the Unicode line and paragraph separators.
            return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
        }

    } // namespace codecdetail
} // namespace

std::shared_ptr<XMLElement> firstElementForName(const XMLElement &element, const QString &name)
{
    return element.firstElementForName(name);
}

QString stringValueForAttribute(
    const XMLElement &element, const QString &name, const QString &value)
{
    // An attribute that is present but empty gives the empty string here, not the default.
    return element.attributeValue(name).value_or(value);
}

qint32 intValueForAttribute(const XMLElement &element, const QString &name, qint32 value)
{
    const auto text = codecdetail::text(element, name);
    // The default stands in only for absent or empty text. Text without leading digits, such as
    // "abc", gives 0, and trailing characters are ignored, so "12px" gives 12.
    return text ? codecdetail::saturated32(codecdetail::leadingInteger(*text).value) : value;
}

qint64 integerValueForAttribute(const XMLElement &element, const QString &name, qint64 value)
{
    const auto text = codecdetail::text(element, name);
    return text ? codecdetail::leadingInteger(*text).value : value;
}

quint32 unsignedIntValueForAttribute(const XMLElement &element, const QString &name, quint32 value)
{
    // The default passes through qint64 and back unchanged. A number outside the range isn't
    // clamped but keeps its low 32 bits, so "-1" reads as 4294967295.
    return quint32(longLongValueForAttribute(element, name, qint64(value)));
}

qint64 longLongValueForAttribute(const XMLElement &element, const QString &name, qint64 value)
{
    const auto text = codecdetail::text(element, name);
    if (!text)
        return value;
    const auto number = codecdetail::leadingInteger(*text);
    // Unlike integerValueForAttribute, text without digits falls back to the default here.
    return number.found ? number.value : value;
}

bool boolValueForAttribute(const XMLElement &element, const QString &name, bool value)
{
    const auto text = codecdetail::text(element, name);
    if (!text)
        return value;
    const QString lower = text->toLower();
    // Any non-zero leading number counts as true, so "2" and "-1" do as well.
    if (lower == QLatin1String("yes") || lower == QLatin1String("true")
        || codecdetail::leadingInteger(lower).value != 0)
        return true;
    // False needs one of these exact words. Other text, such as "maybe" or "00", gives the
    // default.
    if (lower == QLatin1String("0") || lower == QLatin1String("no")
        || lower == QLatin1String("false"))
        return false;
    return value;
}

float floatValueForAttribute(const XMLElement &element, const QString &name, float value)
{
    const auto text = codecdetail::text(element, name);
    return text ? float(codecdetail::numbers(*text, 1).at(0)) : value;
}

float doubleValueForAttribute(const XMLElement &element, const QString &name, double value)
{
    const auto text = codecdetail::text(element, name);
    // The word "inf" in any case stands for "use the default".
    if (!text || text->compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0)
        return float(value);
    const auto ascii = NumberScanning::asciiBytes(*text);
    // Text that can't be turned into ASCII gives 0, not the default.
    if (!ascii)
        return 0.0f;
    return float(NumberScanning::strtodC(ascii->constData()));
}

QPointF pointValueForAttribute(const XMLElement &element, const QString &name, const QPointF &value)
{
    const auto text = codecdetail::text(element, name);
    if (!text)
        return value;
    const auto v = codecdetail::numbers(*text, 2);
    return { v[0], v[1] };
}

QSizeF sizeValueForAttribute(const XMLElement &element, const QString &name, const QSizeF &value)
{
    const auto text = codecdetail::text(element, name);
    if (!text)
        return value;
    const auto v = codecdetail::numbers(*text, 2);
    return { v[0], v[1] };
}

QRectF rectValueForAttribute(const XMLElement &element, const QString &name, const QRectF &value)
{
    const auto text = codecdetail::text(element, name);
    if (!text)
        return value;
    // The order is x, y, width, height, the same as setRectValueForAttribute writes.
    const auto v = codecdetail::numbers(*text, 4);
    return { v[0], v[1], v[2], v[3] };
}

QColor colorValueForAttribute(const XMLElement &element, const QString &name, const QColor &value)
{
    const auto text = codecdetail::text(element, name);
    return text ? NSColorFromString(*text) : value;
}

void setStringValueURIForAttribute(
    XMLElement &element, const QString &value, const QString &URI, const QString &name)
{
    const QString &attributeName = name;
    ZT_ASSERT_PARAM(!attributeName.isEmpty());
    QString text = value;
    // Works on a copy and replaces character by character, so the length stays the same: a
    // carriage return and line feed pair becomes two spaces.
    for (QChar &c : text) {
        if (codecdetail::isLineBreak(c))
            c = QLatin1Char(' ');
    }
    element.setAttribute(name, text, URI);
}

void setStringValueForAttribute(XMLElement &element, const QString &value, const QString &name)
{
    setStringValueURIForAttribute(element, value, QString(), name);
}

void setNotEmptyStringValueForAttribute(
    XMLElement &element, const QString &value, const QString &name)
{
    // With an empty value nothing is called, so an attribute already there under this name keeps
    // its old value.
    if (!value.isEmpty())
        setStringValueForAttribute(element, value, name);
}

void setIntValueForAttribute(XMLElement &element, qint32 value, const QString &name)
{
    setStringValueForAttribute(element, QString::number(value), name);
}

void setIntegerValueForAttribute(XMLElement &element, qint64 value, const QString &name)
{
    setStringValueForAttribute(element, QString::number(value), name);
}

void setUnsignedIntValueForAttribute(XMLElement &element, quint32 value, const QString &name)
{
    setStringValueForAttribute(element, QString::number(value), name);
}

void setBoolValueForAttribute(XMLElement &element, bool value, const QString &name)
{
    // boolValueForAttribute reads both digits back without needing its default.
    setStringValueForAttribute(element, value ? QStringLiteral("1") : QStringLiteral("0"), name);
}

QString floatText(float value)
{
    QString text = NumberScanning::formatC("%.4f", double(value));
    // Text without a point, such as "inf" or "nan", has no decimals to trim. The check also keeps
    // the loop below from eating the zeros of a whole number.
    if (!text.contains(QLatin1Char('.')))
        return text;
    // 1.5 goes from "1.5000" to "1.5". 100 goes from "100.0000" to "100.", where the loop stops at
    // the point, and then to "100". Values too small for four decimals, such as 0.00001, end as
    // "0".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

void setFloatValueForAttribute(XMLElement &element, float value, const QString &name)
{
    setStringValueForAttribute(element, floatText(value), name);
}

void setDoubleValueForAttribute(XMLElement &element, double value, const QString &name)
{
    // Writes the fewest digits that still read back as the same double, so no precision is lost in
    // the text, unlike the four decimals of floatText.
    setStringValueForAttribute(
        element, QString::number(value, 'g', QLocale::FloatingPointShortest), name);
}

void setPointValueForAttribute(XMLElement &element, const QPointF &value, const QString &name)
{
    // Coordinates are rounded to whole numbers, so (10.2, 19.8) is stored as "10,20" and the
    // fractions don't come back on reading. The sizes and rectangles below are rounded the same
    // way.
    setStringValueForAttribute(
        element, NumberScanning::formatC("%.0f,%.0f", value.x(), value.y()), name);
}

void setSizeValueForAttribute(XMLElement &element, const QSizeF &value, const QString &name)
{
    setStringValueForAttribute(
        element, NumberScanning::formatC("%.0f,%.0f", value.width(), value.height()), name);
}

void setRectValueForAttribute(XMLElement &element, const QRectF &value, const QString &name)
{
    setStringValueForAttribute(element,
        NumberScanning::formatC(
            "%.0f,%.0f,%.0f,%.0f", value.x(), value.y(), value.width(), value.height()),
        name);
}

void setColorValueForAttribute(XMLElement &element, const QColor &value, const QString &name)
{
    setStringValueForAttribute(element, NSStringFromColor(value), name);
}

void setStringValue(XMLElement &element, const QString &text)
{
    QString literal = text;
    // The Unicode line and paragraph separators become ordinary line feeds, so the text keeps its
    // line structure, while attributes get spaces.
    literal.replace(QChar(0x2028), QLatin1Char('\n')).replace(QChar(0x2029), QLatin1Char('\n'));
    element.setStringValue(literal);
}

} // namespace KPCustomXMLAttributes
