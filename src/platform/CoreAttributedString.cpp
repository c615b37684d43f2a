/*
 * Converts attributed text between the core library's objects and AttributedString, whose ranges
 * count in different units. Both directions build the same offset table from the QString: fromCore
 * indexes it to get from code points to UTF-16 offsets, and toCore searches it to get back. One
 * pair of helpers translates the attributes of a single run, each the mirror of the other. Objects
 * made for the core are autoreleased, so toCore needs a pool in place on the calling thread.
 */
#include "platform/CoreAttributedString.h"

#include "core/CLAttributedString.h"
#include "core/CLFont.h"
#include "core/CLMutableAttributedString.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLString.h"

#include <QFont>
#include <QUrl>
#include <vector>

namespace platform {

namespace {
    namespace coreattributeddetail {

        // The UTF-16 offset of every code point, and of the end.
        std::vector<qsizetype> codePointOffsets(const QString &text)
        {
            // For “a😀b” the table is 0, 1, 3, 4: three code points and the end. An unpaired
            // surrogate counts as a code point of its own. The table has at least one element,
            // even for empty text.
            std::vector<qsizetype> offsets;
            offsets.reserve(size_t(text.size()) + 1);
            for (qsizetype i = 0; i < text.size(); ++i) {
                offsets.push_back(i);
                if (text.at(i).isHighSurrogate() && i + 1 < text.size()
                    && text.at(i + 1).isLowSurrogate())
                    ++i;
            }
            offsets.push_back(text.size());
            return offsets;
        }

        AttributedString::Attributes attributes(CLDictionary *dictionary)
        {
            AttributedString::Attributes result;
            if (!dictionary)
                return result;
            // The dynamic casts let an entry of an unexpected class pass like an absent one.
            if (auto *font = dynamic_cast<CLFont *>(dictionary->objectForKey(CLFontAttributeName))) {
                QFont value;
                if (CLString *name = font->fontName())
                    value.setFamily(QString::fromUtf8(name->UTF8String()));
                // QFont accepts only sizes above zero; otherwise its default size stays.
                if (font->pointSize() > 0)
                    value.setPointSizeF(font->pointSize());
                value.setBold(font->_traits & CLFont::Bold);
                value.setItalic(font->_traits & CLFont::Italic);
                result.insert(AttributedString::Font, value);
            }
            // Any nonzero style becomes 1, so the kind of underline is not kept.
            if (auto *underline
                = dynamic_cast<CLNumber *>(dictionary->objectForKey(CLUnderlineStyleAttributeName));
                underline && underline->intValue() != 0)
                result.insert(AttributedString::Underline, 1);
            if (auto *link = dynamic_cast<CLString *>(dictionary->objectForKey(CLLinkAttributeName)))
                result.insert(AttributedString::Link, QString::fromUtf8(link->UTF8String()));
            return result;
        }

        CLMutableDictionary *coreAttributes(const AttributedString::Attributes &attributes)
        {
            CLMutableDictionary *result = CLMutableDictionary::alloc()->init()->autorelease();
            if (const QVariant value = attributes.value(AttributedString::Font); value.isValid()) {
                const QFont font = value.value<QFont>();
                CLFont *core = CLFont::alloc()
                                   ->initWithNameSize(CLString::stringWithUTF8String(
                                                          font.family().toUtf8().constData()),
                                       float(font.pointSizeF()))
                                   ->autorelease();
                // The initializer takes only name and size, so the traits are set on the object
                // afterwards.
                core->_traits = (font.bold() ? CLFont::Bold : 0) | (font.italic() ? CLFont::Italic : 0);
                result->setObjectForKey(core, CLFontAttributeName);
            }
            if (attributes.value(AttributedString::Underline).toInt() != 0)
                result->setObjectForKey(CLNumber::numberWithInt(1), CLUnderlineStyleAttributeName);
            if (const QVariant link = attributes.value(AttributedString::Link); link.isValid()) {
                // A QUrl goes over percent-encoded, anything else as its plain text. fromCore
                // hands the link back as a QString in both cases.
                const QString text = link.typeId() == QMetaType::QUrl
                    ? link.toUrl().toString(QUrl::FullyEncoded)
                    : link.toString();
                result->setObjectForKey(
                    CLString::stringWithUTF8String(text.toUtf8().constData()), CLLinkAttributeName);
            }
            return result;
        }

    } // namespace coreattributeddetail
} // namespace

using namespace coreattributeddetail;

AttributedString CoreAttributedString::fromCore(CLAttributedString *text)
{
    AttributedString result;
    if (!text || !text->string())
        return result;
    const QString string = QString::fromUtf8(text->string()->UTF8String());
    const std::vector<qsizetype> offsets = codePointOffsets(string);
    // The last table element is the end, not a code point, hence the minus one. Taking the smaller
    // count keeps offsets[end] inside the table even if the two lengths disagree.
    const size_t count = std::min(text->length(), offsets.size() - 1);
    size_t index = 0;
    while (index < count) {
        CLRange range {};
        CLDictionary *dictionary = text->attributesAtIndexEffectiveRange(index, &range);
        // The effective range may start before index and reach past count. With index 2, range 0
        // to 5 and count 4, the piece ends at 4. The index + 1 guarantees progress when the range
        // is empty.
        const size_t end = std::min(count, std::max(index + 1, range.location + range.length));
        // In “a😀b” the piece from code point 1 to 2 becomes mid(1, 2), which keeps the surrogate
        // pair whole.
        result.append(string.mid(offsets[index], offsets[end] - offsets[index]), attributes(dictionary));
        index = end;
    }
    return result;
}

CLAttributedString *CoreAttributedString::toCore(const AttributedString &text)
{
    const QString &string = text.string();
    CLString *core = CLString::stringWithUTF8String(string.toUtf8().constData());
    CLMutableAttributedString *result
        = CLMutableAttributedString::alloc()->initWithString(core)->autorelease();
    const std::vector<qsizetype> offsets = codePointOffsets(string);
    // Code point index of each UTF-16 offset that starts one.
    const auto codePoint = [&offsets](qsizetype offset) {
        // The binary search relies on the table being ascending. An offset inside a surrogate pair
        // goes to the next code point: in 0, 1, 3, 4 the offset 2 gives index 2. A run ending
        // there takes the whole character in, and one starting there leaves it out.
        return size_t(std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin());
    };
    result->beginEditing();
    for (const AttributedString::Run &run : text.runs()) {
        const size_t from = codePoint(run.location);
        const size_t to = codePoint(run.location + run.length);
        result->setAttributesRange(coreAttributes(run.attributes), CLMakeRange(from, to - from));
    }
    result->endEditing();
    return result;
}

} // namespace platform
