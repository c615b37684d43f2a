/*
 * Reads and builds PresentationML shapes for a slide deck. XPath queries find shapes by name,
 * placeholder type, list style or link action, and small reader functions then take the text,
 * names, frames or relationship ids out of the elements found. A Slide queries one slide part and
 * resolves relationship targets against that part's folder, while slides() gives the slide parts
 * in presentation order. Some shape names are export tags: underscore-separated fields that are
 * decoded by position. Missing data mostly comes back as an empty value or a null pointer, so
 * results can be passed from one reader to the next.
 */
#include "office/QNPowerPointElements.h"

#include "core/OfficePartNames.h"
#include "foundation/system/KPStringPathExtension.h"
#include "foundation/text/DrawingMLText.h"
#include "office/KPIEOffice.h"
#include "office/QNOfficePackage.h"
#include "office/QNWordNamespaces.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

namespace QNPowerPointElements {

namespace {
namespace powerpointdetail {

    // Shared by the XPath prefix table, the attribute lookup and the shape builder, so that what
    // one writes the others can find.
    const QString relationshipsURI = QString::fromLatin1(QNWordNamespaces::kRelationships);

    // A null element and a missing attribute both give an empty string, so a failed lookup can be
    // passed in unchecked. Callers cannot tell a missing attribute from an empty one.
    QString attribute(const ElementPtr &element, const QString &name)
    {
        return element ? element->attributeValue(name).value_or(QString()) : QString();
    }

    ElementPtr last(const ElementList &list) { return list.isEmpty() ? nullptr : list.last(); }

    // When several nodes match, the last one wins; no match gives null.
    ElementPtr lastElement(const platform::XMLNode &context, const QString &xpath)
    {
        return last(elements(context, xpath));
    }

    QString relationshipAttribute(const ElementPtr &element, const QString &name)
    {
        if (!element)
            return {};
        // The namespace lookup works whatever prefix the document uses. The literal "r:" name
        // below is the fallback for an attribute that is not bound to that namespace, and it is
        // not tried when the first lookup finds an empty value.
        if (const auto value = element->attributeValue(name, relationshipsURI))
            return *value;
        return element->attributeValue(QStringLiteral("r:") + name).value_or(QString());
    }

    // The plain text of a text body's paragraphs.
    QString bodyText(const ElementPtr &body) { return body ? DrawingMLText::paragraphsToString(*body) : QString(); }

} // namespace powerpointdetail
} // namespace

using namespace powerpointdetail;

// XPath matches by namespace URI, so queries written with p, a and r also work on documents that
// declare other prefixes. A query using a prefix outside this table cannot be resolved.
const QHash<QString, QString> &prefixes()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("p"), QString::fromLatin1(kPresentationML) },
        { QStringLiteral("a"), QString::fromLatin1(QNWordNamespaces::kDrawingML) },
        { QStringLiteral("r"), relationshipsURI },
    };
    return table;
}

ElementList elements(const platform::XMLNode &context, const QString &xpath, platform::Error *outError)
{
    platform::Error error;
    ElementList result;
    for (const auto &node : context.nodesForXPath(xpath, &error, prefixes())) {
        // Nodes that are not elements, such as attributes or text, are dropped, so a query must
        // select elements to return anything.
        if (auto element = node->asElement())
            result.append(element);
    }
    // An error already held by the caller is kept, so one Error can be passed through several
    // queries and still report the first failure. Without outError a failed query goes unreported.
    if (!error.isNull() && outError && outError->isNull())
        *outError = error;
    return result;
}

// ---------------------------------------------------------------------------
// Export tags

namespace {
// A name without the tag prefix gives an empty list, which the size checks in the decoders below
// then reject. Fields are found by position, so an underscore inside one field shifts all those
// after it.
QStringList tagComponents(const QString &tag)
{
    return tag.startsWith(QLatin1String(PowerPointShapeNames::kTagPrefix)) ? tag.split(QLatin1Char('_')) : QStringList();
}
} // namespace

QString nameFromKPExportTag(const QString &tag)
{
    const QStringList components = tagComponents(tag);
    if (components.size() <= 2)
        return {};
    const QString &name = components.at(2);
    // "ButtonStar" becomes "Star", but a bare "Button" is kept because cutting it would leave no
    // name.
    return name.startsWith(QLatin1String("Button")) && name.size() > 6 ? name.mid(6) : name;
}

QSize sizeFromKPExportTag(const QString &tag)
{
    const QStringList c = tagComponents(tag);
    // The kind in field 3 decides where the size is. A branch tag has no offset, so
    // "branch_120_80" from field 3 on gives 120 by 80.
    if (c.size() > 5 && c.at(3) == QLatin1String("branch"))
        return QSize(c.at(4).toInt(), c.at(5).toInt());
    // Here the offset comes before the size: "floating_10_20_120_80" from field 3 on gives 120 by
    // 80, and offsetFromKPExportTag reads 10, 20 from the same tag. A field that is not a number
    // reads as 0.
    if (c.size() >= 8 && (c.at(3) == QLatin1String("floating") || c.at(3) == QLatin1String("Comment")))
        return QSize(c.at(6).toInt(), c.at(7).toInt());
    // The default QSize is invalid (-1, -1), so a tag without a size differs from one that states
    // 0 by 0.
    return {};
}

QPoint offsetFromKPExportTag(const QString &tag)
{
    const QStringList c = tagComponents(tag);
    if (c.size() >= 8 && (c.at(3) == QLatin1String("floating") || c.at(3) == QLatin1String("Comment")))
        return QPoint(c.at(4).toInt(), c.at(5).toInt());
    // The default QPoint is (0, 0), so a tag without an offset looks the same as one placed at the
    // origin.
    return {};
}

// ---------------------------------------------------------------------------
// Geometry and text shapes

QRect shapeRect(const platform::XMLElement &shape)
{
    const auto offset = lastElement(shape, QStringLiteral("p:spPr/a:xfrm/a:off"));
    const auto extent = lastElement(shape, QStringLiteral("p:spPr/a:xfrm/a:ext"));
    if (!offset || !extent)
        return {};
    const auto x = offset->attributeValue(QStringLiteral("x"));
    const auto y = offset->attributeValue(QStringLiteral("y"));
    const auto cx = extent->attributeValue(QStringLiteral("cx"));
    const auto cy = extent->attributeValue(QStringLiteral("cy"));
    // A frame with any value missing gives a null rectangle instead of one with zeros filled in.
    if (!x || !y || !cx || !cy)
        return {};
    return QRect(x->toInt(), y->toInt(), cx->toInt(), cy->toInt());
}

void setShapeRect(platform::XMLElement &shape, const QRectF &rect)
{
    const auto properties = lastElement(shape, QStringLiteral("p:spPr"));
    // A shape without p:spPr is left unchanged; createTextShape adds an empty one so that its
    // shapes can be placed here.
    if (!properties)
        return;
    auto frame = lastElement(*properties, QStringLiteral("a:xfrm"));
    if (!frame)
        frame = properties->addElement(QStringLiteral("a:xfrm"));
    // When both are missing, a:off is created before a:ext, the order the DrawingML schema
    // requires.
    auto offset = lastElement(*frame, QStringLiteral("a:off"));
    if (!offset)
        offset = frame->addElement(QStringLiteral("a:off"));
    auto extent = lastElement(*frame, QStringLiteral("a:ext"));
    if (!extent)
        extent = frame->addElement(QStringLiteral("a:ext"));
    // The cast drops the fraction and forces plain digits. As a double, 9144000 would be written
    // "9.144e+06", which is not a valid coordinate.
    offset->setAttribute(QStringLiteral("x"), QString::number(qint64(rect.x())));
    offset->setAttribute(QStringLiteral("y"), QString::number(qint64(rect.y())));
    extent->setAttribute(QStringLiteral("cx"), QString::number(qint64(rect.width())));
    extent->setAttribute(QStringLiteral("cy"), QString::number(qint64(rect.height())));
}

QRectF footerShapeRect(int column, int row, float y, float dpi)
{
    // The column step equals the box width, so columns touch: column 2 starts at 14.12 before
    // conversion. Rows step by 0.71, so row 2 starts 1.42 down. y is added after the conversion
    // and must already be in EMU.
    return QRectF(KPIEOffice::emuFromSm(float(column) * 7.06f, dpi), KPIEOffice::emuFromSm(float(row) * 0.71f, dpi) + y,
        KPIEOffice::emuFromSm(7.06f, dpi), KPIEOffice::emuFromSm(1.8f, dpi));
}

// Builds a text box, or a placeholder when textBox is false; type and index are used only for the
// placeholder. The returned shape has no frame yet, so setShapeRect has to follow if it needs its
// own position.
ElementPtr createTextShape(Ids &ids, const platform::AttributedString &text, const QString &name, const QString &type,
    unsigned index, bool textBox)
{
    auto shape = platform::XMLElement::create(QStringLiteral("p:sp"), QString::fromLatin1(kPresentationML));
    shape->addNamespace(QStringLiteral("a"), QString::fromLatin1(QNWordNamespaces::kDrawingML));
    shape->addNamespace(QStringLiteral("r"), relationshipsURI);
    const auto nonVisual = shape->addElement(QStringLiteral("p:nvSpPr"));
    // The counter is raised before use, so shapes built with the same Ids get different ids and
    // the counter holds the last one given out.
    nonVisual->addChildElement(QStringLiteral("p:cNvPr"),
        { { QStringLiteral("id"), QString::number(++ids.shape) }, { QStringLiteral("name"), name } });
    const auto shapeProperties = nonVisual->addElement(QStringLiteral("p:cNvSpPr"));
    if (textBox)
        shapeProperties->setAttribute(QStringLiteral("txBox"), QStringLiteral("1"));
    else
        shapeProperties->addChildElement(QStringLiteral("a:spLocks"), { { QStringLiteral("noGrp"), QStringLiteral("1") } });
    const auto properties = nonVisual->addElement(QStringLiteral("p:nvPr"));
    if (!textBox)
        properties->addChildElement(QStringLiteral("p:ph"),
            { { QStringLiteral("type"), type }, { QStringLiteral("idx"), QString::number(index) } });
    shape->addElement(QStringLiteral("p:spPr"));
    const auto body = shape->addElement(QStringLiteral("p:txBody"));
    body->addElement(QStringLiteral("a:bodyPr"));
    // Readers take a text body with its own list style and unbulleted
    // paragraphs for a bullet list; the notes would be read as sub-topics.
    if (name != QLatin1String(PowerPointShapeNames::kBranchNotes))
        body->addElement(QStringLiteral("a:lstStyle"));
    DrawingMLText::appendParagraphs(text, *body);
    // Read back, so that the shape's own elements are in their namespaces
    // and queries on it (its frame, its text) find them.
    const auto parsed = platform::XMLDocument::fromData(shape->XMLString().toUtf8());
    // If the text cannot be parsed back, the shape as built is returned, so the caller still gets
    // an element.
    if (!parsed || !parsed->rootElement())
        return shape;
    ElementPtr root = parsed->rootElement();
    // The parsed document is local to this function, so the root is taken out of it before being
    // handed over.
    root->detach();
    return root;
}

// ---------------------------------------------------------------------------
// Shape readers

QString paragraphText(const platform::XMLElement &paragraph)
{
    // Only the last run is read: a paragraph with the runs "Go to " and "Topic" gives "Topic".
    const auto text = lastElement(paragraph, QStringLiteral("a:r/a:t"));
    return text ? text->stringValue() : QString();
}

QString paragraphLinkId(const platform::XMLElement &paragraph)
{
    return relationshipAttribute(lastElement(paragraph, QStringLiteral("a:r/a:rPr/a:hlinkClick")), QStringLiteral("id"));
}

ElementList connections(const platform::XMLElement &shape)
{
    // The predicate selects paragraphs, so one with several jump runs is returned once. Read each
    // with paragraphText and paragraphLinkId.
    return elements(shape,
        QStringLiteral("p:txBody/a:p[a:r/a:rPr/a:hlinkClick[@action='%1']]").arg(QLatin1String(kSlideJumpAction)));
}

QString commentText(const platform::XMLElement &shape)
{
    return bodyText(lastElement(shape, QStringLiteral("p:txBody")));
}

QString shapeName(const platform::XMLElement &shape)
{
    // The union covers text shapes and pictures, so one reader serves both.
    return attribute(lastElement(shape, QStringLiteral("p:nvSpPr/p:cNvPr | p:nvPicPr/p:cNvPr")), QStringLiteral("name"));
}

QString imageRelationId(const platform::XMLElement &picture)
{
    return relationshipAttribute(lastElement(picture, QStringLiteral("p:blipFill/a:blip")), QStringLiteral("embed"));
}

QString imageName(const platform::XMLElement &picture)
{
    return attribute(lastElement(picture, QStringLiteral("p:nvPicPr/p:cNvPr")), QStringLiteral("name"));
}

QString imageDescription(const platform::XMLElement &picture)
{
    return attribute(lastElement(picture, QStringLiteral("p:nvPicPr/p:cNvPr")), QStringLiteral("descr"));
}

QString mediaAttachmentRelationId(const platform::XMLElement &picture)
{
    // A video picture also has a blip, its still image, so the video link is tried first and the
    // image is used only when there is none.
    const QString video =
        relationshipAttribute(lastElement(picture, QStringLiteral("p:nvPicPr/p:nvPr/a:videoFile")), QStringLiteral("link"));
    return video.isEmpty() ? imageRelationId(picture) : video;
}

QString buttonName(const platform::XMLElement &shape)
{
    // With several runs or paragraphs, the text of the last run is taken as the name.
    const auto text = lastElement(shape, QStringLiteral("p:txBody/a:p/a:r/a:t"));
    return text ? text->stringValue() : QString();
}

QString buttonRelationId(const platform::XMLElement &shape)
{
    // This link sits on the shape itself, not on a text run as in paragraphLinkId.
    return relationshipAttribute(lastElement(shape, QStringLiteral("p:nvSpPr/p:cNvPr/a:hlinkClick")), QStringLiteral("id"));
}

QStringList bulletList(const platform::XMLElement &shape)
{
    QString text = commentText(shape);
    // Only outer blank lines are removed; inner ones stay as empty entries, so "\nA\n\nB\n" gives
    // "A", "" and "B". Empty text gives a list holding one empty string, not an empty list.
    while (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------
// Slides

Slide::Slide(QNOfficePackagePart &part) : _part(part)
{
    const auto document = part.XMLPartDocument();
    // The root stays null when the part has no XML document.
    _root = document ? document->rootElement() : nullptr;
}

// Relationship targets are relative to the folder of the part that owns them:
// "../media/image1.png" in a slide under ppt/slides means ppt/media/image1.png.
QString Slide::resolvedPath(const QString &target) const
{
    const QString folder = QString::fromStdString(OfficePartNames::folderOfPartName(_part.partPath().toStdString()));
    return KPStringPathExtension::stringByStandardizingPathForBasePath(target, folder);
}

QNOfficePackagePart *Slide::slideLayout() const
{
    const auto layouts =
        _part.relationshipsForType(QString::fromLatin1(OfficePartNames::kRelationshipType_PPT_SlideLayout));
    return layouts.isEmpty() ? nullptr : _part.package()->partForPath(resolvedPath(layouts.last().targetPath));
}

// Returns the target as stored, which suits outside links; to reach a part it must still go
// through resolvedPath.
QString Slide::pathForRelationId(const QString &relationshipID) const
{
    const QNOfficePackageRelationship *relationship = _part.relationshipForID(relationshipID);
    return relationship ? relationship->targetPath : QString();
}

// An unknown id, an empty target and a part that is not in the package all give empty data, the
// same as a part with no content.
QByteArray Slide::dataForRelationId(const QString &relationshipID) const
{
    const QString target = pathForRelationId(relationshipID);
    if (target.isEmpty())
        return {};
    QNOfficePackagePart *part = _part.package()->partForPath(resolvedPath(target));
    return part ? part->data() : QByteArray();
}

QString Slide::slideTitle() const
{
    return bodyText(last(query(QStringLiteral("//p:sp[p:nvSpPr/p:nvPr/p:ph/@type='title']/p:txBody"))));
}

QString Slide::slideName() const
{
    return attribute(last(query(QStringLiteral("//p:cSld"))), QStringLiteral("name"));
}

// Shapes with the exporter's own list name take precedence, and the guess by formatting runs only
// when there are none. exported is set to true but never to false, so the caller must initialise
// it.
ElementList Slide::bulletShapes(bool &exported) const
{
    const ElementList own = query(QStringLiteral("//p:sp[p:nvSpPr/p:cNvPr/@name='%1']").arg(QLatin1String(kBulletListName)));
    if (!own.isEmpty()) {
        exported = true;
        return own;
    }
    // Shapes a writer names itself (its notes, its tagged items, the title)
    // are never another program's bullet list: their text would be lost.
    return query(QStringLiteral(
        "//p:sp[p:txBody/a:lstStyle and p:txBody/a:p/a:pPr[a:buClr or a:buNone or a:buFontTx]"
        " and not(starts-with(p:nvSpPr/p:cNvPr/@name,'%1')) and not(p:nvSpPr/p:cNvPr/@name='%2')"
        " and not(p:nvSpPr/p:cNvPr/@name='%3') and not(p:nvSpPr/p:nvPr/p:ph/@type='title')]")
            .arg(QLatin1String(PowerPointShapeNames::kTagPrefix), QLatin1String(PowerPointShapeNames::kBranchNotes),
                QLatin1String(PowerPointShapeNames::kMapPreviewTitle)));
}

namespace {
// The shapes of that element whose names are export tags of the kind.
QString taggedQuery(const QString &element, const char *kind)
{
    // Pictures and text shapes keep their name under different parents, so the path depends on the
    // element.
    const QString name = element == QLatin1String("p:pic") ? QStringLiteral("p:nvPicPr/p:cNvPr/@name")
                                                           : QStringLiteral("p:nvSpPr/p:cNvPr/@name");
    // The underscores around the kind make it match a whole field, so a longer word that merely
    // contains the kind is not taken.
    return QStringLiteral("//%1[starts-with(%2,'%3') and contains(%2,'_%4_')]")
        .arg(element, name, QLatin1String(PowerPointShapeNames::kTagPrefix), QLatin1String(kind));
}
} // namespace

ElementPtr Slide::branchImage() const
{
    return last(query(taggedQuery(QStringLiteral("p:pic"), PowerPointShapeNames::kBranchPictureKind)));
}

ElementList Slide::floatingImages() const
{
    return query(taggedQuery(QStringLiteral("p:pic"), PowerPointShapeNames::kFloatingPictureKind));
}

ElementList Slide::floatingComments() const
{
    return query(taggedQuery(QStringLiteral("p:sp"), PowerPointShapeNames::kFloatingCommentKind));
}

ElementList Slide::connectionShapes() const
{
    // Returns whole shapes; connections() then picks out the jumping paragraphs of each.
    return query(QStringLiteral("//p:sp[p:nvSpPr/p:cNvPr/@name='%1' and .//a:hlinkClick[@action='%2']]")
                     .arg(QLatin1String(kLinkTextBoxName), QLatin1String(kSlideJumpAction)));
}

ElementList Slide::attachments() const
{
    // A box may hold jumps and outside links together: the links are its
    // paragraphs that do not jump.
    return query(QStringLiteral("//p:sp[p:nvSpPr/p:cNvPr/@name='%1']"
                                "/p:txBody/a:p[a:r/a:rPr/a:hlinkClick/@r:id and not(a:r/a:rPr/a:hlinkClick[@action='%2'])]")
                     .arg(QLatin1String(kLinkTextBoxName), QLatin1String(kSlideJumpAction)));
}

ElementList Slide::buttons() const
{
    // A jump anywhere inside the shape rules it out, even when its name has the button prefix.
    return query(QStringLiteral("//p:sp[starts-with(p:nvSpPr/p:cNvPr/@name,'%1') and not(.//a:hlinkClick[@action='%2'])]")
                     .arg(QLatin1String(kButtonPrefix), QLatin1String(kSlideJumpAction)));
}

ElementList Slide::mediaAttachments() const
{
    return query(QStringLiteral("//p:pic[p:nvPicPr/p:cNvPr/@descr='%1']").arg(QLatin1String(kAttachmentDescription)));
}

ElementList Slide::wildMediaAttachments() const
{
    // not(@descr='...') also holds when the attribute is absent; != would be false there and would
    // lose pictures without a description.
    return query(QStringLiteral("//p:pic[not(p:nvPicPr/p:cNvPr/@descr='%1') and not(starts-with(p:nvPicPr/p:cNvPr/@name,'%2'))]")
                     .arg(QLatin1String(kAttachmentDescription), QLatin1String(PowerPointShapeNames::kTagPrefix)));
}

ElementList Slide::wildAttachments() const
{
    // Wider than wildMediaAttachments: pictures named with an export tag are included.
    return query(QStringLiteral("//p:pic[not(p:nvPicPr/p:cNvPr/@descr='%1')]").arg(QLatin1String(kAttachmentDescription)));
}

ElementPtr lastShapeWithProperty(const ElementList &shapes, const QString &name, const QString &value)
{
    ElementPtr found;
    for (const auto &shape : shapes) {
        // A shape without the attribute reads as empty, so an empty value would match it. The
        // comparison is by text, and among duplicates the last shape wins.
        if (attribute(lastElement(*shape, QStringLiteral("p:nvSpPr/p:cNvPr")), name) == value)
            found = shape;
    }
    return found;
}

ElementPtr Slide::slideShapeById(const QString &shapeId) const
{
    // Looks only at direct children of the shape tree, so shapes inside groups are not found,
    // unlike with the "//" queries above.
    return lastShapeWithProperty(query(QStringLiteral("p:cSld/p:spTree/p:sp")), QStringLiteral("id"), shapeId);
}

ElementPtr Slide::slideShapeByName(const QString &name) const
{
    return lastShapeWithProperty(query(QStringLiteral("p:cSld/p:spTree/p:sp")), QStringLiteral("name"), name);
}

QList<QNOfficePackagePart *> slides(QNOfficePackage &package, QNOfficePackagePart &presentation)
{
    QList<QNOfficePackagePart *> result;
    const auto document = presentation.XMLPartDocument();
    if (!document)
        return result;
    const QString folder = QString::fromStdString(OfficePartNames::folderOfPartName(presentation.partPath().toStdString()));
    // The id list defines the order of the slides; part names do not.
    for (const auto &id : elements(*document, QStringLiteral("/p:presentation/p:sldIdLst/p:sldId"))) {
        // p:sldId carries both a plain id and r:id. Only the second names a relationship, so the
        // plain attribute reader would return the wrong value here.
        const QNOfficePackageRelationship *relationship =
            presentation.relationshipForID(relationshipAttribute(id, QStringLiteral("id")));
        // Entries that lead to no part are skipped, so the result can be shorter than the list and
        // its indexes need not match it.
        if (!relationship)
            continue;
        if (QNOfficePackagePart *slide = package.partForPath(
                KPStringPathExtension::stringByStandardizingPathForBasePath(relationship->targetPath, folder)))
            result.append(slide);
    }
    return result;
}

} // namespace QNPowerPointElements
