/*
 * Turns attributed text into Word RTF and back, with citation links carried as fields. Both
 * directions go through one codec, whose two functions mirror each other: one reads a field
 * instruction into a link, the other writes a link as an instruction. Apart from that, older RTF
 * that names a picture by path is searched as text, and the enclosing field is swapped for an
 * embedded PNG group. The hex helpers stand on their own.
 */
#include "foundation/text/WordRTFConverter.h"

#include "foundation/text/KPCitationURL.h"
#include "platform/RichTextRTF.h"
#include "platform/UserDefaults.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

namespace WordRTFConverter {

using platform::AttributedString;
using platform::RichTextRTF;

namespace {
    namespace wordrtfdetail {

        // Read once: a note saved twice in one run gets the same fields.
        bool citationFieldsLocked()
        {
            static const bool locked = !platform::UserDefaults::standard().boolValue(
                QStringLiteral("KPDisableCitationRTFLock"));
            return locked;
        }

        // An invalid link tells the codec's user that the instruction is no citation. A second
        // word starting with a backslash is a switch, so the source id is absent. With the words
        // CITATION, abc, \p, 12 and 14 the source is "abc" and the info "12 14".
        QVariant linkForInstruction(const QString &instruction)
        {
            const QStringList words = RichTextRTF::fieldArguments(instruction);
            if (words.size() < 2 || words.at(0).compare(u"CITATION", Qt::CaseInsensitive) != 0
                || words.at(1).isEmpty() || words.at(1).startsWith(u'\\'))
                return {};
            QStringList info;
            for (qsizetype i = 2; i < words.size(); ++i) {
                if (words.at(i).compare(u"\\p", Qt::CaseInsensitive) != 0)
                    continue;
                // Older notes wrote the pages bare, spaces and all, up to the
                // end or the next switch.
                if (++i < words.size())
                    info.append(words.at(i));
                // The word right after \p is taken whatever it starts with; the ones after it end
                // at the next switch. The break then leaves a second \p unread.
                for (++i; i < words.size() && !words.at(i).startsWith(u'\\'); ++i)
                    info.append(words.at(i));
                break;
            }
            return KPCitations::citationURLForSourceUIDCitationUIDInfo(
                words.at(1), QString(), info.join(u' '));
        }

        // Has three outcomes: nullopt for a link that is no citation, an empty field for a
        // citation link that cannot be taken apart, and otherwise the full instruction. The
        // citation id is not asked for, so it does not reach the RTF.
        std::optional<platform::RTFField> fieldForLink(const QVariant &link)
        {
            const QString text = link.typeId() == QMetaType::QUrl ? link.toUrl().scheme()
                                                                   : link.toString();
            if (!text.startsWith(KPCitations::KPCitationScheme, Qt::CaseInsensitive))
                return std::nullopt;
            QString source;
            QString info;
            if (!KPCitations::getSourceUIDCitationUIDInfo(link, &source, nullptr, &info))
                return platform::RTFField {}; // its text only
            QString instruction
                = QStringLiteral("CITATION ") + RichTextRTF::quotedFieldArgument(source);
            if (!info.isEmpty())
                instruction += QStringLiteral(" \\p ") + RichTextRTF::quotedFieldArgument(info);
            return platform::RTFField { instruction, citationFieldsLocked() };
        }

        QByteArray pngData(const QImage &image)
        {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return png;
        }

        // The number after a control word in the field, at most six digits.
        int twipsAfter(const QString &field, QLatin1StringView word)
        {
            const qsizetype at = field.indexOf(word);
            if (at < 0)
                return 1000;
            // The cap of six digits keeps the number within an int. From "sslinkpictw2400\x" it
            // takes "2400\x", counts four digits and returns 2400; a word with no digit behind it
            // gives 1000.
            const QString digits = field.mid(at + word.size(), 6);
            qsizetype count = 0;
            while (count < digits.size() && digits.at(count).isDigit())
                ++count;
            return count > 0 ? digits.left(count).toInt() : 1000;
        }

    } // namespace wordrtfdetail
} // namespace

using namespace wordrtfdetail;

const platform::RTFFieldCodec &citationFieldCodec()
{
    static const platform::RTFFieldCodec codec { linkForInstruction, fieldForLink };
    return codec;
}

QByteArray wordRTFWithDocumentAttributes(const AttributedString &text)
{
    return RichTextRTF::rtfFromAttributedString(text, citationFieldCodec());
}

AttributedString attributedStringFromWordRTFData(const QByteArray &rtf, platform::Error *outError)
{
    return RichTextRTF::attributedStringFromRTF(rtf, citationFieldCodec(), outError);
}

QString hexStringWithData(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

// Skipped characters do not count towards the even length: "4A 6f" gives two bytes, while "0x4A"
// leaves the three digits 04a and gives nullopt. Text without digits gives an empty array, not
// nullopt.
std::optional<QByteArray> dataFromHexString(const QString &text)
{
    QByteArray digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.toLower().unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f'))
            digits.append(char(u));
    }
    if (digits.size() % 2 != 0)
        return std::nullopt;
    return QByteArray::fromHex(digits);
}

QByteArray WordRTFTagForImage(const QImage &image, QSize twips)
{
    if (image.isNull())
        return {};
    return RichTextRTF::pictureGroupForImageData(pngData(image), twips);
}

QByteArray replaceIncludePathWithWordImage(
    const QByteArray &rtf, const QString &path, const QImage &image)
{
    if (path.isEmpty() || image.isNull())
        return rtf;
    // Latin-1 keeps every byte in place, so positions in the text are
    // positions in the data.
    QString text = QString::fromLatin1(rtf);
    // RTF may be wrapped at any column, and a break inside the path or the field's fixed text
    // would hide it from the searches below.
    text.remove(u'\r');
    text.remove(u'\n');
    QString needle = path;
    // Each backslash of the path becomes four: the field instruction doubles it, and RTF escaping
    // doubles it again.
    needle.replace(u'\\', QStringLiteral("\\\\\\\\"));
    const QLatin1StringView opening("\\fldinst INCLUDEPICTURE ");
    qsizetype pathAt = text.indexOf(needle, 0, Qt::CaseInsensitive);
    if (pathAt < 0) {
        // A note the converter wrote names its picture by the file's name
        // alone, where the picture's handle keeps its place in the package.
        const QString name = path.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
        // The name must follow the opening directly and end at a space, so "pic.png" does not
        // match "mypic.png". When the path is a bare name, the first search has already covered
        // it.
        const qsizetype fieldAt = name == path
            ? -1
            : text.indexOf(opening + name + QLatin1Char(' '), 0, Qt::CaseInsensitive);
        if (fieldAt < 0)
            return rtf;
        pathAt = fieldAt + opening.size();
        needle = name;
    }
    // From the opening, three steps back over "{" reach the group around the whole field, matching
    // the three levels that the closing text ends. A start of 0 becomes -1 by hand, because
    // lastIndexOf takes a position of -1 as the last character.
    qsizetype start = text.lastIndexOf(opening, pathAt);
    for (int braces = 0; braces < 3 && start >= 0; ++braces)
        start = start == 0 ? -1 : text.lastIndexOf(u'{', start - 1);
    const QLatin1StringView closing(" \\\\d}{\\fldrslt}}}");
    const qsizetype closingAt = text.indexOf(closing, pathAt + needle.size());
    if (start < 0 || closingAt < 0)
        return rtf;
    const qsizetype end = closingAt + closing.size();
    const QString field = text.mid(start, end - start);
    const QSize twips(twipsAfter(field, QLatin1StringView("sslinkpictw")),
        twipsAfter(field, QLatin1StringView("sslinkpicth")));
    const QByteArray group = WordRTFTagForImage(image, twips);
    if (!group.isEmpty())
        text.replace(start, end - start, QString::fromLatin1(group));
    return text.toLatin1();
}

} // namespace WordRTFConverter
