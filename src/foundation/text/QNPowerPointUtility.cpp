#include "foundation/text/QNPowerPointUtility.h"

#include "foundation/text/DrawingMLText.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QList>
#include <cmath>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace {
namespace powerpointdetail {

    using platform::AttributedString;

    struct DocumentFree
    {
        void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
    };

    // The name as the markup spells it, prefix included: the wrapped text
    // bodies come with prefixes their small document may not declare.
    QString qualifiedName(const xmlNode *node)
    {
        const QString local = QString::fromUtf8(reinterpret_cast<const char *>(node->name));
        if (node->ns && node->ns->prefix)
            return QString::fromUtf8(reinterpret_cast<const char *>(node->ns->prefix))
                + QLatin1Char(':') + local;
        return local;
    }

    QList<xmlNode *> children(xmlNode *parent, const QString &name)
    {
        QList<xmlNode *> found;
        for (xmlNode *child = parent ? parent->children : nullptr; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE && qualifiedName(child) == name)
                found.append(child);
        }
        return found;
    }

    xmlNode *lastChild(xmlNode *parent, const QString &name)
    {
        const QList<xmlNode *> found = children(parent, name);
        return found.isEmpty() ? nullptr : found.last();
    }

    QString attribute(xmlNode *element, const char *name, bool *present = nullptr)
    {
        xmlChar *value
            = element ? xmlGetProp(element, reinterpret_cast<const xmlChar *>(name)) : nullptr;
        if (present)
            *present = value != nullptr;
        if (!value)
            return {};
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
        xmlFree(value);
        return text;
    }

    QString stringValue(xmlNode *element)
    {
        xmlChar *value = xmlNodeGetContent(element);
        if (!value)
            return {};
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
        xmlFree(value);
        return text;
    }

    AttributedString::Attributes runAttributes(xmlNode *properties)
    {
        AttributedString::Attributes attributes;
        if (!properties)
            return attributes;
        bool hasBold = false;
        bool hasItalic = false;
        bool hasSize = false;
        const QString bold = attribute(properties, "b", &hasBold);
        const QString italic = attribute(properties, "i", &hasItalic);
        const QString size = attribute(properties, "sz", &hasSize);
        const QString typeface
            = attribute(lastChild(properties, QStringLiteral("a:latin")), "typeface");
        if (hasBold || hasItalic || hasSize || !typeface.isEmpty()) {
            QFont font = QGuiApplication::font();
            if (!typeface.isEmpty())
                font.setFamily(typeface);
            if (hasSize)
                font.setPointSizeF(std::max(6.0, size.toDouble() / 100.0));
            if (hasBold)
                font.setBold(bold.toInt() != 0);
            if (hasItalic)
                font.setItalic(italic.toInt() != 0);
            attributes.insert(AttributedString::Font, font);
        }
        bool hasUnderline = false;
        const QString underline = attribute(properties, "u", &hasUnderline);
        if (hasUnderline)
            attributes.insert(AttributedString::Underline,
                underline.isEmpty() || underline == QLatin1String("none") ? 0 : 1);
        bool hasBaseline = false;
        const QString baseline = attribute(properties, "baseline", &hasBaseline);
        if (hasBaseline)
            attributes.insert(
                AttributedString::Superscript, int(std::nearbyint(baseline.toDouble() / 25000.0)));
        const QString colour
            = attribute(lastChild(lastChild(properties, QStringLiteral("a:solidFill")),
                            QStringLiteral("a:srgbClr")),
                "val");
        bool ok = false;
        const uint rgb = colour.toUInt(&ok, 16);
        if (colour.size() == 6 && ok)
            attributes.insert(AttributedString::ForegroundColor, QColor::fromRgb(rgb));
        return attributes;
    }

    void appendParagraph(xmlNode *paragraph, AttributedString &output)
    {
        const qsizetype start = output.length();
        xmlNode *paragraphProperties = lastChild(paragraph, QStringLiteral("a:pPr"));
        QString marker;
        if (xmlNode *bullet = lastChild(paragraphProperties, QStringLiteral("a:buChar"))) {
            marker = DrawingMLText::readableBullet(attribute(bullet, "char"),
                attribute(lastChild(paragraphProperties, QStringLiteral("a:buFont")), "typeface"));
            if (marker.isEmpty())
                marker = QString(QChar(0x2022));
        } else if (lastChild(paragraphProperties, QStringLiteral("a:buFont"))) {
            marker = QString(QChar(0x2022));
        }
        for (xmlNode *run : children(paragraph, QStringLiteral("a:r"))) {
            xmlNode *textElement = lastChild(run, QStringLiteral("a:t"));
            QString text = textElement ? stringValue(textElement) : QString();
            // A lone space is what parsers are quickest to drop.
            if (text.isEmpty() && textElement && textElement->children == nullptr
                && attribute(textElement, "space") == QLatin1String("preserve"))
                text = QStringLiteral(" ");
            if (text.isEmpty())
                continue;
            output.append(text, runAttributes(lastChild(run, QStringLiteral("a:rPr"))));
        }
        output.append(QStringLiteral("\n"));
        if (!marker.isEmpty())
            output.insert(AttributedString(QLatin1Char('\t') + marker + QLatin1Char('\t')), start);
    }

} // namespace powerpointdetail
} // namespace

namespace QNPowerPointUtility {

std::optional<platform::AttributedString> textFromWordMLDocument(const QByteArray &xml)
{
    using namespace powerpointdetail;
    if (xml.isEmpty())
        return std::nullopt;
    const std::unique_ptr<xmlDoc, DocumentFree> document(
        xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
            XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    xmlNode *root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    xmlNode *body = lastChild(root, QStringLiteral("w:body"));
    const QList<xmlNode *> bodies = children(body, QStringLiteral("p:txBody"));
    if (bodies.isEmpty())
        return std::nullopt;
    AttributedString text;
    for (xmlNode *textBody : bodies) {
        for (xmlNode *paragraph : children(textBody, QStringLiteral("a:p")))
            appendParagraph(paragraph, text);
    }
    return text;
}

} // namespace QNPowerPointUtility
