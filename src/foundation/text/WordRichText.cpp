/*
 * Builds a .docx in memory in two stages. The text first becomes Word RTF, which the core converts
 * to an XML element whose children are serialized one after another. That markup is then set
 * between a fixed document start and end and zipped with the two small parts that let a reader
 * find it. Failure at any stage before zipping gives an empty array.
 */
#include "foundation/text/WordRichText.h"

#include "foundation/text/WordRTFConverter.h"
#include "foundation/zip/QNZipArchive.h"

#include "core/CLArray.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLData.h"
#include "core/CLRTFUtility.h"
#include "core/CLString.h"
#include "core/XMLElement.h"

#include <exception>

namespace {
namespace wordexportdetail {

    // The override gives the main part its own type, as the default for "xml" would make it plain
    // XML. Part names here begin with a slash, the zip entry's name does not.
    const char contentTypes[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "</Types>";

    const char packageRelationships[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
          "</Relationships>";

    // The body markup is pasted in as text, so a namespace prefix it uses without declaring must
    // be bound here. The two elements left open are closed by documentEnd.
    const char documentStart[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<w:document "
          "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
          "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
          "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
          "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
          "<w:body>";

    const char documentEnd[] = "</w:body></w:document>";

    // The paragraphs and tables of the RTF as markup, or empty.
    QByteArray bodyMarkup(const QByteArray &rtf)
    {
        CLAutoreleasePoolScope pool;
        CLData *data = CLData::dataWithBytesLength(rtf.constData(), size_t(rtf.size()));
        XMLElement *converted = nullptr;
        // An exception from the core ends here and becomes an empty result, so callers need to
        // handle just one sign of failure.
        try {
            converted = CLRTFUtility::wordProcessingFromRTFData(data, nullptr);
        } catch (const std::exception &) {
            return {};
        }
        if (!converted)
            return {};
        QByteArray markup;
        CLArray *children = converted->children();
        for (size_t i = 0; i < children->count(); ++i) {
            auto *child = static_cast<XMLNode *>(children->objectAtIndex(i));
            // The markup comes retained, not autoreleased.
            if (CLString *text = child->XMLString()) {
                // The append copies the bytes, so the markup outlives both the release and the
                // pool.
                markup += text->UTF8String();
                text->release();
            }
        }
        return markup;
    }

} // namespace wordexportdetail
} // namespace

namespace WordRichText {

QByteArray wordParagraphsFromAttributtedString(const platform::AttributedString &text)
{
    using namespace wordexportdetail;
    const QByteArray rtf = WordRTFConverter::wordRTFWithDocumentAttributes(text);
    if (rtf.isEmpty())
        return {};
    const QByteArray body = bodyMarkup(rtf);
    // An empty body is a failure only when there was text to convert; an empty text goes on and
    // yields a document with an empty body.
    if (body.isEmpty() && !text.isEmpty())
        return {};
    QNZipArchive archive;
    // The entry names are fixed by the package format and must agree with the part name and target
    // in the constants above.
    archive.setDataForFilePath(QByteArray(contentTypes), QStringLiteral("[Content_Types].xml"));
    archive.setDataForFilePath(QByteArray(packageRelationships), QStringLiteral("_rels/.rels"));
    archive.setDataForFilePath(QByteArray(documentStart) + body + QByteArray(documentEnd),
        QStringLiteral("word/document.xml"));
    return archive.getZipData();
}

} // namespace WordRichText
