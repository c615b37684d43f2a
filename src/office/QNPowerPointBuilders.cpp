/*
 * Builds slide XML from named templates and adds whole slides and layouts to a presentation
 * package. The shape and paragraph builders fill a template and return a detached element, or null
 * when the template cannot be filled; addShape() then puts a shape into a slide's tree. Ids
 * carries the running numbers from call to call, so one object should serve all shapes that must
 * not share an id. addLayout() and addSlide() create the new part, link it by relationships and
 * enter it in the list of the master or the presentation. Edited documents go back to their part
 * through store().
 */
#include "office/QNPowerPointElements.h"

#include "core/OfficePartNames.h"
#include "office/KPExportXMLTemplateManager.h"
#include "office/KPIEOffice.h"
#include "office/QNOfficePackage.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QFileInfo>
#include <QImage>
#include <cmath>

namespace QNPowerPointElements {

namespace {
namespace builderdetail {

    QString qs(const char *text) { return QString::fromUtf8(text); }

    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole path;
    // "/ppt/slides/slide3.xml" gives "slide3.xml".
    QString fileName(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

    // Used on query results: no match becomes null, and of several matches the last in the list
    // wins.
    ElementPtr lastOf(const ElementList &list) { return list.isEmpty() ? nullptr : list.last(); }


    // The edited document stays the part's parsed XML, written out once at save.
    void store(QNOfficePackagePart &part, const platform::XMLDocumentPtr &document) { part.setXMLPartDocument(document); }

    // Decodes the picture to learn its pixel size. Bytes that Qt cannot decode give an invalid
    // size, which isEmpty() reports as empty, and fitted() relies on that.
    QSizeF imageSize(QNOfficePackagePart &part)
    {
        const QImage image = QImage::fromData(part.data());
        return image.isNull() ? QSizeF() : QSizeF(image.size());
    }

    // The rectangle's aspect made the picture's, the origin kept.
    QRectF fitted(QRectF rect, const QSizeF &picture)
    {
        // Also guards the divisions below, since an empty rectangle or picture has a side that may
        // be zero.
        if (picture.isEmpty() || rect.isEmpty())
            return rect;
        // Height-to-width ratio of the rectangle over that of the picture. A 400x400 rectangle and
        // a 200x100 picture give 1 / 0.5 = 2, so the height drops to 200; a 400x100 rectangle and
        // a 100x100 picture give 0.25, so the width drops to 100. Whichever side is too long
        // shrinks, so the result stays inside the old rectangle.
        const double m = (rect.height() / rect.width()) / (picture.height() / picture.width());
        if (m > 1)
            rect.setHeight(rect.height() / m);
        else
            rect.setWidth(rect.width() * m);
        return rect;
    }

    // The cast drops the fraction and also keeps the number in plain digits: QString::number() on
    // a double would write 9144000 as "9.144e+06".
    QString truncated(double value) { return QString::number(qint64(value)); }

    // Values for the size and offset placeholders that the picture, video and link box templates
    // share. Nothing is converted here, so the rectangle must already be in the file's units; a
    // default QRectF gives four zeros.
    QList<std::pair<QString, QString>> frame(const QRectF &rect)
    {
        return { { QStringLiteral("__CX__EXT__"), truncated(rect.width()) },
            { QStringLiteral("__CY__EXT__"), truncated(rect.height()) },
            { QStringLiteral("__X__OFF__"), truncated(rect.x()) }, { QStringLiteral("__Y__OFF__"), truncated(rect.y()) } };
    }

    // The number after the stem in the file names of the parts of that type.
    int nextNumber(const QNOfficePackage &package, const char *contentType, qsizetype stemLength)
    {
        // With stemLength 11, "slideLayout12.xml" leaves "12.xml" and then 12. A name with no
        // number there counts as 0, gaps are not filled, and a package without such parts gives 1.
        int largest = 0;
        for (QNOfficePackagePart *part : package.partsForContentType(qs(contentType)))
            largest = std::max(largest, fileName(part->partPath()).mid(stemLength).section(QLatin1Char('.'), 0, 0).toInt());
        return largest + 1;
    }

    // An id one above the largest of the list's children, at least floor + 1.
    qint64 nextId(const platform::XMLElement &list, qint64 floor)
    {
        // A child whose id is missing or not a number counts as 0, so an entry just added without
        // an id does not disturb the result. With floor 255 an empty list gives 256, and one
        // holding 256 and 300 gives 301.
        qint64 largest = floor;
        for (const auto &child : list.childElements())
            largest = std::max(largest, child->attributeValue(QStringLiteral("id")).value_or(QString()).toLongLong());
        return largest + 1;
    }

    // Where a list element goes among the root's children: before the first
    // of the later elements the schema orders after it, else at the end.
    int positionBefore(const platform::XMLElement &root, const QStringList &laterNames)
    {
        const auto children = root.childElements();
        for (const auto &child : children) {
            // Local names are compared, so the list holds names without the "p:" prefix and the
            // document may use another prefix.
            if (laterNames.contains(child->localName()))
                return child->index();
        }
        return root.childCount();
    }

    // Parses the named template afresh on each call. A missing template, text that does not parse
    // and a document without a root all end in the same error and null, so a caller that gets a
    // document can use its root.
    platform::XMLDocumentPtr resourceDocument(const QString &name, platform::Error *outError)
    {
        const auto text = KPExportXMLTemplateManager::sharedManager().templateNamed(name);
        auto document = text ? platform::XMLDocument::fromData(text->toUtf8(), platform::XMLDocument::Tidy) : nullptr;
        if (!document || !document->rootElement()) {
            platform::setError(outError, QStringLiteral("QNPowerPointUtility"), 1,
                QStringLiteral("failed to load PPTX_Transform/%1").arg(name), QString());
            return nullptr;
        }
        return document;
    }

} // namespace builderdetail
} // namespace

using namespace builderdetail;

// verbatim names the placeholders whose value is itself markup, as in linkParagraph(); the other
// values are plain text.
ElementPtr shapeFromTemplate(
    const QString &name, const QList<std::pair<QString, QString>> &values, const QSet<QString> &verbatim)
{
    const auto document = KPExportXMLTemplateManager::sharedManager().filledTemplate(name, values, verbatim);
    if (!document)
        return nullptr;
    ElementPtr element = document->rootElement();
    // Cut loose from the template's document, so that the element can be added to a slide's tree
    // on its own.
    element->detach();
    return element;
}

// The counter is raised before use: ids.shape holds the last id given out, not the next free one.
ElementPtr createTemplateTextShape(Ids &ids, const QString &text, const QString &name, const QString &type, unsigned index)
{
    return shapeFromTemplate(QStringLiteral("PPTTextShape.xml"),
        { { QStringLiteral("__TEXT__SHAPE__ID__"), QString::number(++ids.shape) },
            { QStringLiteral("__TEXT__SHAPE__NAME__"), name }, { QStringLiteral("__TEXT__SHAPE__CONTENT__"), text },
            { QStringLiteral("__TEXT__SHAPE__TYPE__NAME__"), type },
            { QStringLiteral("__TEXT__SHAPE__TYPE__INDEX__"), QString::number(index) } });
}

namespace {
// Matches only shapes directly under the shape tree; those nested in a group are not found. A
// layout whose XML cannot be read gives an empty list, the same as one without shapes.
ElementList layoutShapes(QNOfficePackagePart &layout)
{
    const auto document = layout.XMLPartDocument();
    return document ? elements(*document, QStringLiteral("/p:sldLayout/p:cSld/p:spTree/p:sp")) : ElementList();
}

// The layout's placeholders of that type (and index, unless negative), in
// document order. Compared in code: a type read from a document never
// becomes part of a query.
ElementList placeholdersOf(QNOfficePackagePart &layout, const QString &type, int index)
{
    ElementList found;
    for (const auto &shape : layoutShapes(layout)) {
        const auto placeholder = lastOf(elements(*shape, QStringLiteral("p:nvSpPr/p:nvPr/p:ph")));
        // A missing type attribute reads as an empty string, so an empty type finds the
        // placeholders that state none.
        if (!placeholder || placeholder->attributeValue(QStringLiteral("type")).value_or(QString()) != type)
            continue;
        // Compared as text: a placeholder without idx matches no index, not even 0.
        if (index >= 0 && placeholder->attributeValue(QStringLiteral("idx")).value_or(QString()) != QString::number(index))
            continue;
        found.append(shape);
    }
    return found;
}
} // namespace

// When several placeholders fit, the last in document order is taken.
ElementPtr layoutShapeByType(QNOfficePackagePart &layout, const QString &type, int index)
{
    return lastOf(placeholdersOf(layout, type, index));
}

// The negative index switches the index test off.
ElementList layoutShapesByType(QNOfficePackagePart &layout, const QString &type)
{
    return placeholdersOf(layout, type, -1);
}

ElementPtr layoutShapeById(QNOfficePackagePart &layout, const QString &shapeId)
{
    return lastShapeWithProperty(layoutShapes(layout), QStringLiteral("id"), shapeId);
}

ElementPtr layoutShapeByName(QNOfficePackagePart &layout, const QString &name)
{
    return lastShapeWithProperty(layoutShapes(layout), QStringLiteral("name"), name);
}

// A null shape is accepted and leaves the slide untouched, so a builder's result can be passed in
// unchecked. The shape is appended, and since the order in the tree is the drawing order, it lies
// on top of those already there.
void addShape(QNOfficePackagePart &slide, const ElementPtr &shape)
{
    const auto document = slide.XMLPartDocument();
    const auto tree = document ? lastOf(elements(*document, QStringLiteral("//p:cSld/p:spTree"))) : nullptr;
    if (!tree || !shape)
        return;
    tree->addChild(shape);
    store(slide, document);
}

// Adds the play entries for one video to the slide's timing tree. shapeId must be the id of the
// video's shape in this slide, as createVideoShape() hands it out through outShapeId. A slide
// without timing first gets the template's skeleton; later videos join the same list.
void addVideoTiming(QNOfficePackagePart &slide, int shapeId)
{
    const auto document = slide.XMLPartDocument();
    if (!document || !document->rootElement())
        return;
    ElementPtr timing = lastOf(elements(*document, QStringLiteral("/p:sld/p:timing")));
    if (!timing) {
        timing = shapeFromTemplate(QStringLiteral("PPTVideoTiming.xml"), {});
        if (!timing)
            return;
        document->rootElement()->addChild(timing);
        // Queried again below, so the snippet's names resolve in the slide.
        store(slide, document);
        // The second round finds the timing element just added, skips this branch and goes on to
        // fill the list.
        addVideoTiming(slide, shapeId);
        return;
    }
    const auto list = lastOf(elements(*timing, QStringLiteral("p:tnLst/p:par/p:cTn/p:childTnLst")));
    QList<std::pair<QString, QString>> values { { QStringLiteral("__VIDEO__SPID__"), QString::number(shapeId) } };
    // Six ids derived from the shape id: shape 7 gets 70 to 75 and shape 8 gets 80 to 85, so two
    // videos with different shape ids cannot clash here. The product is taken in 64 bits so that a
    // large shape id does not overflow.
    for (int i = 0; i <= 5; ++i)
        values.append({ QStringLiteral("__VIDEO__SEQ__ID%1__").arg(i), QString::number(qint64(shapeId) * 10 + i) });
    const auto items = shapeFromTemplate(QStringLiteral("PPTVideoTimingItem.xml"), values);
    if (!list || !items)
        return;
    // The template's root only holds the entries together; its children are what the list needs.
    for (const auto &child : items->childElements())
        list->addChild(child);
    store(slide, document);
}

// Here rect is in pixels and is converted with dpi, unlike the overload that takes its frame from
// the layout. The picture keeps its own size unless it is too big for rect, and it sits at rect's
// origin rather than centred.
ElementPtr createImageShape(Ids &ids, const QString &relationshipID, QNOfficePackagePart &imagePart,
    const QString &name, const QString &description, const QRectF &rect, float dpi)
{
    QSizeF size = imageSize(imagePart);
    // How many times the picture exceeds the rectangle on its worse side. An 800x600 picture in a
    // 400x400 rectangle gives max(2, 1.5) = 2 and becomes 400x300. A value of 1 or less changes
    // nothing, so small pictures are not enlarged, and an empty rectangle sets no limit.
    const double r = rect.isEmpty() || size.isEmpty()
        ? 0
        : std::max(size.width() / rect.width(), size.height() / rect.height());
    if (r > 1)
        size /= r;
    // Rounded to a whole number, because the format stores sizes and offsets as integers.
    auto emu = [dpi](double pixels) { return QString::number(qint64(std::round(KPIEOffice::emuFromPixel(float(pixels), dpi)))); };
    return shapeFromTemplate(QStringLiteral("PPTPictureShape.xml"),
        { { QStringLiteral("__PICTURE__ID__"), QString::number(++ids.shape) }, { QStringLiteral("__PICTURE__NAME__"), name },
            { QStringLiteral("__PICTURE__DESCRIPTION__"), description },
            { QStringLiteral("__IMAGE__PART__RELATIONSHIP__ID__"), relationshipID },
            { QStringLiteral("__CX__EXT__"), emu(size.width()) }, { QStringLiteral("__CY__EXT__"), emu(size.height()) },
            { QStringLiteral("__X__OFF__"), emu(rect.x()) }, { QStringLiteral("__Y__OFF__"), emu(rect.y()) } });
}

namespace {
// The place the slide's layout reserves for a picture, shrunk to the picture's proportions.
// Without a layout or a "pic" placeholder the result is empty, and frame() then writes zeros for
// size and offset.
QRectF pictureFrame(QNOfficePackagePart &slide, QNOfficePackagePart &picturePart)
{
    QNOfficePackagePart *layout = Slide(slide).slideLayout();
    const auto placeholder = layout ? layoutShapeByType(*layout, QStringLiteral("pic")) : nullptr;
    return placeholder ? fitted(QRectF(shapeRect(*placeholder)), imageSize(picturePart)) : QRectF();
}
} // namespace

// relationshipID must belong to this slide, because an r:id is looked up in the relationships of
// the part that contains it. The shape is only returned; addShape() puts it in the slide.
ElementPtr createImageShape(Ids &ids, QNOfficePackagePart &slide, const QString &relationshipID,
    QNOfficePackagePart &imagePart, const QString &name, const QString &description)
{
    QList<std::pair<QString, QString>> values { { QStringLiteral("__PICTURE__ID__"), QString::number(++ids.shape) },
        { QStringLiteral("__PICTURE__NAME__"), name }, { QStringLiteral("__PICTURE__DESCRIPTION__"), description },
        { QStringLiteral("__IMAGE__PART__RELATIONSHIP__ID__"), relationshipID } };
    values += frame(pictureFrame(slide, imagePart));
    return shapeFromTemplate(QStringLiteral("PPTPictureShape.xml"), values);
}

// The frame comes from the preview picture, since that is the image shown in the slide. The three
// relationship ids must all belong to this slide.
ElementPtr createVideoShape(Ids &ids, QNOfficePackagePart &slide, const QString &videoRelationshipID,
    const QString &previewRelationshipID, QNOfficePackagePart &previewPart, const QString &name,
    const QString &description, const QString &mediaRelationshipID, int *outShapeId)
{
    // Kept in a variable because the caller needs the very same id for addVideoTiming(). It is
    // handed out before the template is filled, so check the returned element too.
    const int shapeId = ++ids.shape;
    if (outShapeId)
        *outShapeId = shapeId;
    QList<std::pair<QString, QString>> values { { QStringLiteral("__PICTURE__ID__"), QString::number(shapeId) },
        { QStringLiteral("__VIDEO__ID__"), videoRelationshipID }, { QStringLiteral("__VIDEO__ID2__"), mediaRelationshipID },
        { QStringLiteral("__PICTURE__NAME__"), name }, { QStringLiteral("__PICTURE__DESCRIPTION__"), description },
        { QStringLiteral("__IMAGE__PART__RELATIONSHIP__ID__"), previewRelationshipID } };
    values += frame(pictureFrame(slide, previewPart));
    return shapeFromTemplate(QStringLiteral("PPTVideoShape.xml"), values);
}

// Uses two counters, one for the shape and one for the button number in the template. The external
// relationship is made on the slide first, because its new id goes into the template.
ElementPtr createButtonShape(Ids &ids, QNOfficePackagePart &slide, const QString &target, const QString &text)
{
    const QString shapeId = QString::number(++ids.shape);
    const QString buttonId = QString::number(++ids.button);
    const QNOfficePackageRelationship link = slide.createRelationshipForTarget(
        target, QNOfficePackageRelationship::External, qs(OfficePartNames::kRelationshipType_Hyperlink));
    return shapeFromTemplate(QStringLiteral("PPTButton.xml"),
        { { QStringLiteral("__TEXT__SHAPE__ID__"), shapeId }, { QStringLiteral("__BUTTON__ID__"), buttonId },
            { QStringLiteral("__BUTTON__TEXT__"), text }, { QStringLiteral("__BUTTON__LINK__ID__"), link.relationshipID } });
}

// Makes an empty-handed box for links, directly below the layout's body placeholder with index 1
// and of the same size; the paragraphs come from the two paragraph builders below.
ElementPtr createHyperlinkTextBox(Ids &ids, QNOfficePackagePart &slide)
{
    QNOfficePackagePart *layout = Slide(slide).slideLayout();
    const auto body = layout ? layoutShapeByType(*layout, QStringLiteral("body"), 1) : nullptr;
    QRectF rect = body ? QRectF(shapeRect(*body)) : QRectF();
    // moveTop() shifts the rectangle and keeps its height: a body at y 100 with height 300 gives a
    // box at y 400, still 300 high.
    rect.moveTop(rect.y() + rect.height());
    QList<std::pair<QString, QString>> values { { QStringLiteral("__TEXT_SHAPE__ID__"), QString::number(++ids.shape) } };
    values += frame(rect);
    return shapeFromTemplate(QStringLiteral("PPTAttachedLink.xml"), values);
}

namespace {
ElementPtr linkParagraph(const QString &relationshipID, const QString &text, const QString &action)
{
    // The whole attribute is built here, not just its value, so that a link without an action gets
    // no action attribute at all instead of an empty one. Its quotes must survive as markup, hence
    // the verbatim set below; the action itself is not escaped, so it must be valid attribute
    // text.
    const QString attribute = action.isEmpty() ? QString() : QStringLiteral("action=\"%1\"").arg(action);
    return shapeFromTemplate(QStringLiteral("PPTLinkTextBoxItem.xml"),
        { { QStringLiteral("__LINK__ID__"), relationshipID }, { QStringLiteral("__LINK__TEXT__"), text },
            { QStringLiteral("__ACTION__ATTRIBUTE__"), attribute } },
        { QStringLiteral("__ACTION__ATTRIBUTE__") });
}
} // namespace

// Types 1 and 2 add the file action to the link; any other value gives a plain link. Each call
// makes a relationship on the slide, so the paragraph belongs in that slide only.
ElementPtr createHyperlinkParagraph(QNOfficePackagePart &slide, const QString &target, const QString &text, int hyperlinkType)
{
    const QNOfficePackageRelationship link = slide.createRelationshipForTarget(
        target, QNOfficePackageRelationship::External, qs(OfficePartNames::kRelationshipType_Hyperlink));
    return linkParagraph(link.relationshipID, text,
        hyperlinkType == 1 || hyperlinkType == 2 ? QStringLiteral("ppaction://hlinkfile") : QString());
}

// slideTarget is relative to the slide's own folder, for example "slide3.xml" for a neighbour. The
// link needs both halves: the relationship names the slide and the action makes the click a jump
// within the show.
ElementPtr createInternalHyperlinkParagraph(QNOfficePackagePart &slide, const QString &slideTarget, const QString &text)
{
    const QNOfficePackageRelationship link = slide.createRelationshipForTarget(
        slideTarget, QNOfficePackageRelationship::Internal, qs(OfficePartNames::kRelationshipType_PPT_Slide));
    return linkParagraph(link.relationshipID, text, qs(kSlideJumpAction));
}

// Creates the layout part, links it and the master to each other, and lists it in the master. The
// master's XML is read first, so a master that cannot be read returns null before anything is
// created.
QNOfficePackagePart *addLayout(QNOfficePackage &package, const platform::XMLDocument &layout, QNOfficePackagePart &master)
{
    const auto masterDocument = master.XMLPartDocument();
    const auto masterRoot = masterDocument ? masterDocument->rootElement() : nullptr;
    if (!masterRoot)
        return nullptr;
    // 11 is the length of "slideLayout", the stem before the number.
    const QString file = QStringLiteral("slideLayout%1.xml")
                             .arg(nextNumber(package, OfficePartNames::kContentType_Openxmlformats_Presentationml_SlideLayout, 11));
    QNOfficePackagePart *part = package.createPartWithPath(QStringLiteral("/ppt/slideLayouts/") + file,
        qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_SlideLayout), layout.XMLData());
    // Targets are relative to the folder of the part that owns the relationship, hence the "../".
    // The id made here is used again for the list entry below.
    const QNOfficePackageRelationship relationship = master.createRelationshipForTarget(
        QStringLiteral("../slideLayouts/") + file, QNOfficePackageRelationship::Internal,
        qs(OfficePartNames::kRelationshipType_PPT_SlideLayout));
    part->createRelationshipForTarget(QStringLiteral("../slideMasters/") + fileName(master.partPath()),
        QNOfficePackageRelationship::Internal, qs(OfficePartNames::kRelationshipType_PPT_SlideMaster));
    platform::Error error;
    ElementPtr list = lastOf(elements(*masterDocument, QStringLiteral("/p:sldMaster/p:sldLayoutIdLst"), &error));
    // A failed query also yields no list. Without this test it would pass for a master that has
    // none, and a second list would be inserted.
    if (!error.isNull())
        return nullptr;
    if (!list) {
        list = platform::XMLElement::create(QStringLiteral("p:sldLayoutIdLst"), qs(kPresentationML));
        // The schema fixes the order of the master's children, so the new list goes before the
        // first of these that is present.
        masterRoot->insertChild(list, positionBefore(*masterRoot,
            { QStringLiteral("transition"), QStringLiteral("timing"), QStringLiteral("hf"), QStringLiteral("txStyles"),
                QStringLiteral("extLst") }));
    }
    auto entry = list->addElement(QStringLiteral("p:sldLayoutId"));
    // The first layout in an empty list gets 2147483649. The id exceeds the range of a 32-bit
    // signed int, so it has to stay in 64 bits.
    entry->setAttribute(QStringLiteral("id"), QString::number(nextId(*list, 2147483648LL)));
    entry->setAttribute(QStringLiteral("r:id"), relationship.relationshipID);
    store(master, masterDocument);
    return part;
}

// Adds a slide with its notes page, and a notes master if the package has none. The presentation
// and the notes template are both read before the first part is created, so failing there leaves
// the package as it was. ids may be null; when given, its slide counters are used and updated.
QNOfficePackagePart *addSlide(QNOfficePackage &package, const platform::XMLDocument &slide, QNOfficePackagePart &layout,
    platform::Error *outError, Ids *ids)
{
    QNOfficePackagePart *presentation = package.partForPath(QStringLiteral("/ppt/presentation.xml"));
    const auto document = presentation ? presentation->XMLPartDocument() : nullptr;
    const auto presentationRoot = document ? document->rootElement() : nullptr;
    if (!presentationRoot) {
        platform::setError(outError, QStringLiteral("QNPowerPointUtility"), 2,
            QStringLiteral("The presentation part cannot be read."), QString());
        return nullptr;
    }
    const auto notesSlideSource = resourceDocument(QStringLiteral("notesSlide1.xml"), outError);
    if (!notesSlideSource)
        return nullptr;
    // A counter above 0 is trusted and saves scanning the parts for each new slide, so it must not
    // lag behind the numbers already in use. Otherwise the parts are scanned: slide1, slide2 and
    // slide7 lead to 8. The 5 is the length of "slide".
    const int n = ids && ids->slide > 0
        ? ids->slide + 1
        : nextNumber(package, OfficePartNames::kContentType_Openxmlformats_Presentationml_Slide, 5);
    if (ids)
        ids->slide = n;
    const QString file = QStringLiteral("slide%1.xml").arg(n);
    QNOfficePackagePart *part = package.createPartWithPath(QStringLiteral("/ppt/slides/") + file,
        qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_Slide), slide.XMLData());
    const QNOfficePackageRelationship slideRelationship = presentation->createRelationshipForTarget(
        QStringLiteral("slides/") + file, QNOfficePackageRelationship::Internal, qs(OfficePartNames::kRelationshipType_PPT_Slide));

    platform::Error error;
    ElementPtr list = lastOf(elements(*presentationRoot, QStringLiteral("p:sldIdLst"), &error));
    // As in addLayout(), a failed query must not be mistaken for a missing list.
    if (!error.isNull()) {
        platform::setError(outError, QStringLiteral("QNPowerPointUtility"), 3,
            QStringLiteral("The presentation's slide list cannot be read."), error.localizedDescription);
        return nullptr;
    }
    if (!list) {
        list = platform::XMLElement::create(QStringLiteral("p:sldIdLst"), qs(kPresentationML));
        // After the master list and the notes master list, when there are.
        int position = 0;
        // The later match wins: with the master list at 0 and the notes master list at 1 the new
        // list goes to 2. With neither it becomes the first child.
        for (const auto &child : presentationRoot->childElements()) {
            if (child->localName() == QLatin1String("sldMasterIdLst") || child->localName() == QLatin1String("notesMasterIdLst"))
                position = child->index() + 1;
        }
        presentationRoot->insertChild(list, position);
    }
    auto entry = list->addElement(QStringLiteral("p:sldId"));
    // This number is separate from the one in the file name. Without a counter it is one above the
    // largest id in the list, and at least 256; the entry just added has no id yet and counts as
    // 0.
    const qint64 id = ids && ids->slideListId > 0 ? ids->slideListId + 1 : nextId(*list, 255);
    if (ids)
        ids->slideListId = id;
    entry->setAttribute(QStringLiteral("id"), QString::number(id));
    entry->setAttribute(QStringLiteral("r:id"), slideRelationship.relationshipID);

    part->createRelationshipForTarget(QStringLiteral("../slideLayouts/") + fileName(layout.partPath()),
        QNOfficePackageRelationship::Internal, qs(OfficePartNames::kRelationshipType_PPT_SlideLayout));

    const QString notesMasterPath = QStringLiteral("/ppt/notesMasters/notesMaster1.xml");
    // Looks for the path and for the content type, so an existing notes master under another name
    // also prevents a new one. When slides are added in a row, only the first can get past this
    // test.
    if (!package.partForPath(notesMasterPath)
        && package.partsForContentType(qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_NotesMaster)).isEmpty()) {
        const auto master = resourceDocument(QStringLiteral("notesMaster1.xml"), outError);
        if (!master)
            return nullptr;
        QNOfficePackagePart *notesMaster = package.createPartWithPath(notesMasterPath,
            qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_NotesMaster), master->XMLData());
        notesMaster->createRelationshipForTarget(QStringLiteral("../theme/theme1.xml"), QNOfficePackageRelationship::Internal,
            qs(OfficePartNames::kRelationshipType_PPT_Theme));
        // The presentation must both have this relationship and name its id in the notes master
        // list built below.
        const QNOfficePackageRelationship masterRelationship =
            presentation->createRelationshipForTarget(QStringLiteral("notesMasters/notesMaster1.xml"),
                QNOfficePackageRelationship::Internal, qs(OfficePartNames::kRelationshipType_PPT_NotesMaster));
        auto masterList = platform::XMLElement::create(QStringLiteral("p:notesMasterIdLst"), qs(kPresentationML));
        masterList->addChildElement(QStringLiteral("p:notesMasterId"), { { QStringLiteral("r:id"), masterRelationship.relationshipID } });
        // Right after the slide masters, before the slides.
        presentationRoot->insertChild(masterList, list->index());
    }

    // The notes page takes the slide's number, so slide8.xml goes with notesSlide8.xml.
    const QString notesFile = QStringLiteral("notesSlide%1.xml").arg(n);
    QNOfficePackagePart *notes = package.createPartWithPath(QStringLiteral("/ppt/notesSlides/") + notesFile,
        qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_NotesSlide), notesSlideSource->XMLData());
    notes->createRelationshipForTarget(QStringLiteral("../notesMasters/notesMaster1.xml"), QNOfficePackageRelationship::Internal,
        qs(OfficePartNames::kRelationshipType_PPT_NotesMaster));
    // Slide and notes page refer to each other, so each can be found from the other; this is the
    // notes side and the next call the slide side.
    notes->createRelationshipForTarget(
        QStringLiteral("../slides/") + file, QNOfficePackageRelationship::Internal, qs(OfficePartNames::kRelationshipType_PPT_Slide));
    part->createRelationshipForTarget(QStringLiteral("../notesSlides/") + notesFile, QNOfficePackageRelationship::Internal,
        qs(OfficePartNames::kRelationshipType_PPT_NotesSlide));
    // Done once at the end, so that it covers both the slide entry and a notes master list added
    // above.
    store(*presentation, document);
    return part;
}

} // namespace QNPowerPointElements
