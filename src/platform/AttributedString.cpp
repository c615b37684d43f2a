#include "platform/AttributedString.h"

#include "platform/Assertion.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace platform {

const QString AttributedString::Font = QStringLiteral("Font");
const QString AttributedString::ForegroundColor = QStringLiteral("ForegroundColor");
const QString AttributedString::BackgroundColor = QStringLiteral("BackgroundColor");
const QString AttributedString::Underline = QStringLiteral("Underline");
const QString AttributedString::Strikethrough = QStringLiteral("Strikethrough");
const QString AttributedString::Link = QStringLiteral("Link");
const QString AttributedString::Paragraph = QStringLiteral("Paragraph");
const QString AttributedString::Attachment = QStringLiteral("Attachment");

namespace {
    namespace attributeddetail {

        bool isParagraphBreak(QChar c)
        {
            return c == u'\n' || c == QChar::ParagraphSeparator;
        }

        QTextCharFormat charFormat(const AttributedString::Attributes &attributes)
        {
            QTextCharFormat format;
            if (const QVariant font = attributes.value(AttributedString::Font); font.isValid()) {
                const QFont f = font.value<QFont>();
                format.setFontFamilies(QStringList { f.family() });
                if (f.pointSizeF() > 0)
                    format.setFontPointSize(f.pointSizeF());
                format.setFontWeight(f.weight());
                format.setFontItalic(f.italic());
            }
            if (const QVariant color = attributes.value(AttributedString::ForegroundColor);
                color.isValid())
                format.setForeground(color.value<QColor>());
            if (const QVariant color = attributes.value(AttributedString::BackgroundColor);
                color.isValid())
                format.setBackground(color.value<QColor>());
            if (attributes.value(AttributedString::Underline).toInt() != 0)
                format.setFontUnderline(true);
            if (attributes.value(AttributedString::Strikethrough).toInt() != 0)
                format.setFontStrikeOut(true);
            if (const QVariant link = attributes.value(AttributedString::Link); link.isValid()) {
                format.setAnchor(true);
                format.setAnchorHref(link.typeId() == QMetaType::QUrl
                        ? link.toUrl().toString(QUrl::FullyEncoded)
                        : link.toString());
            }
            return format;
        }

        AttributedString::Attributes attributes(const QTextCharFormat &format)
        {
            AttributedString::Attributes result;
            if (format.hasProperty(QTextFormat::FontFamilies)
                || format.hasProperty(QTextFormat::FontPointSize)
                || format.hasProperty(QTextFormat::FontWeight)
                || format.hasProperty(QTextFormat::FontItalic)) {
                QFont font;
                const QStringList families = format.fontFamilies().toStringList();
                if (!families.isEmpty())
                    font.setFamily(families.constFirst());
                if (format.hasProperty(QTextFormat::FontPointSize))
                    font.setPointSizeF(format.fontPointSize());
                font.setWeight(QFont::Weight(format.fontWeight()));
                font.setItalic(format.fontItalic());
                result.insert(AttributedString::Font, font);
            }
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                result.insert(AttributedString::ForegroundColor, format.foreground().color());
            if (format.hasProperty(QTextFormat::BackgroundBrush))
                result.insert(AttributedString::BackgroundColor, format.background().color());
            if (format.fontUnderline())
                result.insert(AttributedString::Underline, 1);
            if (format.fontStrikeOut())
                result.insert(AttributedString::Strikethrough, 1);
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                result.insert(AttributedString::Link, QUrl(format.anchorHref()));
            return result;
        }

        QTextBlockFormat blockFormat(const AttributedString::Attributes &attributes)
        {
            QTextBlockFormat format;
            const QVariant value = attributes.value(AttributedString::Paragraph);
            if (!value.canConvert<ParagraphStyle>())
                return format;
            const auto style = value.value<ParagraphStyle>();
            format.setAlignment(style.alignment);
            format.setLeftMargin(style.headIndent);
            format.setTextIndent(style.firstLineHeadIndent - style.headIndent);
            format.setTopMargin(style.paragraphSpacingBefore);
            format.setBottomMargin(style.paragraphSpacing);
            return format;
        }

        void insertParagraphStyle(
            AttributedString::Attributes &attributes, const QTextBlockFormat &format)
        {
            ParagraphStyle style;
            if (format.hasProperty(QTextFormat::BlockAlignment))
                style.alignment = format.alignment();
            style.headIndent = format.leftMargin();
            style.firstLineHeadIndent = format.leftMargin() + format.textIndent();
            style.paragraphSpacingBefore = format.topMargin();
            style.paragraphSpacing = format.bottomMargin();
            if (style != ParagraphStyle {})
                attributes.insert(AttributedString::Paragraph, QVariant::fromValue(style));
        }

    } // namespace attributeddetail
} // namespace

AttributedString::AttributedString(const QString &text, const Attributes &attributes)
{
    append(text, attributes);
}

AttributedString::Attributes AttributedString::attributesAtIndex(qsizetype index) const
{
    ZT_ASSERT_PARAM(index >= 0 && index < length());
    const auto run = std::upper_bound(_runs.cbegin(), _runs.cend(), index,
        [](qsizetype position, const Run &r) { return position < r.location; });
    return std::prev(run)->attributes;
}

void AttributedString::append(const QString &text, const Attributes &attributes)
{
    if (text.isEmpty())
        return;
    _runs.append(Run { _string.size(), text.size(), attributes });
    _string += text;
    mergeRuns();
}

void AttributedString::append(const AttributedString &other)
{
    const qsizetype offset = _string.size();
    for (const Run &run : other._runs)
        _runs.append(Run { run.location + offset, run.length, run.attributes });
    _string += other._string;
    mergeRuns();
}

AttributedString AttributedString::attributedSubstring(qsizetype location, qsizetype length) const
{
    ZT_ASSERT_PARAM(location >= 0 && length >= 0 && location + length <= this->length());
    AttributedString result;
    const qsizetype end = location + length;
    for (const Run &run : _runs) {
        const qsizetype from = std::max(run.location, location);
        const qsizetype to = std::min(run.location + run.length, end);
        if (from < to)
            result.append(_string.mid(from, to - from), run.attributes);
    }
    return result;
}

void AttributedString::deleteCharacters(qsizetype location, qsizetype length)
{
    ZT_ASSERT_PARAM(location >= 0 && length >= 0 && location + length <= this->length());
    AttributedString result = attributedSubstring(0, location);
    result.append(attributedSubstring(location + length, this->length() - location - length));
    *this = std::move(result);
}

void AttributedString::insert(const AttributedString &text, qsizetype location)
{
    ZT_ASSERT_PARAM(location >= 0 && location <= length());
    AttributedString result = attributedSubstring(0, location);
    result.append(text);
    result.append(attributedSubstring(location, length() - location));
    *this = std::move(result);
}

qsizetype AttributedString::splitAt(qsizetype position)
{
    for (qsizetype i = 0; i < _runs.size(); ++i) {
        Run &run = _runs[i];
        if (run.location == position)
            return i;
        if (position < run.location + run.length) {
            Run tail { position, run.location + run.length - position, run.attributes };
            run.length = position - run.location;
            _runs.insert(i + 1, tail);
            return i + 1;
        }
    }
    return _runs.size();
}

void AttributedString::mergeRuns()
{
    for (qsizetype i = _runs.size() - 1; i > 0; --i) {
        if (_runs.at(i - 1).attributes == _runs.at(i).attributes) {
            _runs[i - 1].length += _runs.at(i).length;
            _runs.removeAt(i);
        }
    }
}

template <typename Change>
void AttributedString::changeRange(qsizetype location, qsizetype length, Change change)
{
    ZT_ASSERT_PARAM(location >= 0 && length >= 0 && location + length <= this->length());
    if (length == 0)
        return;
    const qsizetype first = splitAt(location);
    const qsizetype end = splitAt(location + length);
    for (qsizetype i = first; i < end; ++i)
        change(_runs[i].attributes);
    mergeRuns();
}

void AttributedString::setAttributes(
    const Attributes &attributes, qsizetype location, qsizetype length)
{
    changeRange(location, length, [&](Attributes &current) { current = attributes; });
}

void AttributedString::addAttribute(
    const QString &name, const QVariant &value, qsizetype location, qsizetype length)
{
    changeRange(location, length, [&](Attributes &current) { current.insert(name, value); });
}

void AttributedString::removeAttribute(const QString &name, qsizetype location, qsizetype length)
{
    changeRange(location, length, [&](Attributes &current) { current.remove(name); });
}

std::unique_ptr<QTextDocument> AttributedString::toTextDocument() const
{
    using namespace attributeddetail;
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    if (!_string.isEmpty())
        cursor.setBlockFormat(blockFormat(attributesAtIndex(0)));
    for (const Run &run : _runs) {
        const QTextCharFormat format = charFormat(run.attributes);
        qsizetype start = run.location;
        const qsizetype end = run.location + run.length;
        for (qsizetype i = start; i < end; ++i) {
            if (!isParagraphBreak(_string.at(i)))
                continue;
            cursor.insertText(_string.mid(start, i - start), format);
            const Attributes next = i + 1 < length() ? attributesAtIndex(i + 1) : Attributes {};
            cursor.insertBlock(blockFormat(next), format);
            start = i + 1;
        }
        cursor.insertText(_string.mid(start, end - start), format);
    }
    return document;
}

AttributedString AttributedString::fromTextDocument(const QTextDocument &document)
{
    using namespace attributeddetail;
    AttributedString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            Attributes run = attributes(fragment.fragment().charFormat());
            insertParagraphStyle(run, block.blockFormat());
            result.append(fragment.fragment().text(), run);
        }
        // A paragraph break's own format is kept as the next block's format.
        if (const QTextBlock next = block.next(); next.isValid()) {
            Attributes paragraphBreak = attributes(next.charFormat());
            insertParagraphStyle(paragraphBreak, block.blockFormat());
            result.append(QStringLiteral("\n"), paragraphBreak);
        }
    }
    return result;
}

} // namespace platform
