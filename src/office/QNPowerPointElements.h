#pragma once

#include "core/PowerPointShapeNames.h"
#include "platform/AttributedString.h"
#include "platform/XMLElement.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <memory>

class QNOfficePackage;
class QNOfficePackagePart;

namespace platform {
struct Error;
class XMLDocument;
class XMLElement;
class XMLNode;
} // namespace platform

// The PresentationML layer of the native PowerPoint reader: queries over a
// presentation, its slides and shapes, the geometry of shapes, text shapes
// built from DrawingML text, and the "_KP_" shape names by which the native
// writer tags what it exports. The tag names are the converter's: both
// PowerPoint paths read and write one vocabulary.
namespace QNPowerPointElements {

using ElementPtr = std::shared_ptr<platform::XMLElement>;
using ElementList = QList<ElementPtr>;

inline constexpr const char *kPresentationML = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr const char *kSlideJumpAction = "ppaction://hlinksldjump";
inline constexpr const char *kBulletListName = PowerPointShapeNames::kBulletList;
inline constexpr const char *kLinkTextBoxName = PowerPointShapeNames::kLinkTextBox;
inline constexpr const char *kButtonPrefix = PowerPointShapeNames::kButtonPrefix;
inline constexpr const char *kAttachmentDescription = PowerPointShapeNames::kAttachmentDescription;
inline constexpr const char *kMapPreviewSlideName = PowerPointShapeNames::kMapPreviewSlide;

// Prefixes p, a and r for XPath expressions.
const QHash<QString, QString> &prefixes();
// Nodes of an XPath expression; an error fills *outError (when not already
// filled) and gives none.
ElementList elements(const platform::XMLNode &context, const QString &xpath, platform::Error *outError = nullptr);

// Export tags "_KP_<name>_<kind>_<numbers>".
QString nameFromKPExportTag(const QString &tag);
QSize sizeFromKPExportTag(const QString &tag);
QPoint offsetFromKPExportTag(const QString &tag);

// Shape ids (from 101) and button ids (from 51) of one writer run.
struct Ids
{
    int shape = 100;
    int button = 50;
    // The number of the last slide part added and its id in the
    // presentation's list, once one was.
    int slide = 0;
    qint64 slideListId = 0;
};

// The shape's frame in EMU; zero when any value is missing.
QRect shapeRect(const platform::XMLElement &shape);
void setShapeRect(platform::XMLElement &shape, const QRectF &rect);
QRectF footerShapeRect(int column, int row, float y, float dpi);
// A placeholder shape of that type and index holding the text; as a text
// box it has no placeholder mark.
ElementPtr createTextShape(Ids &ids, const platform::AttributedString &text, const QString &name,
    const QString &type, unsigned index, bool textBox);

// Paragraph and shape readers.
QString paragraphText(const platform::XMLElement &paragraph);
QString paragraphLinkId(const platform::XMLElement &paragraph);
ElementList connections(const platform::XMLElement &shape);
QString commentText(const platform::XMLElement &shape);
QString shapeName(const platform::XMLElement &shape);
QString imageRelationId(const platform::XMLElement &picture);
QString imageName(const platform::XMLElement &picture);
QString imageDescription(const platform::XMLElement &picture);
QString mediaAttachmentRelationId(const platform::XMLElement &picture);
QString buttonName(const platform::XMLElement &shape);
QString buttonRelationId(const platform::XMLElement &shape);
QStringList bulletList(const platform::XMLElement &shape);

// One slide part and its document.
class Slide
{
public:
    explicit Slide(QNOfficePackagePart &part);

    QNOfficePackagePart &part() const { return _part; }
    ElementPtr root() const { return _root; }

    QNOfficePackagePart *slideLayout() const;
    QString pathForRelationId(const QString &relationshipID) const;
    QByteArray dataForRelationId(const QString &relationshipID) const;
    QString slideTitle() const;
    QString slideName() const;
    // The writer's bullet list when there is one (exported set), else shapes with bullets.
    ElementList bulletShapes(bool &exported) const;
    ElementPtr branchImage() const;
    ElementList floatingImages() const;
    ElementList floatingComments() const;
    ElementList connectionShapes() const;
    ElementList attachments() const;
    ElementList buttons() const;
    ElementList mediaAttachments() const;
    ElementList wildMediaAttachments() const;
    // Every picture that is no attachment of the writer's, tagged or not.
    ElementList wildAttachments() const;
    // The last shape of the slide's shape tree with that id or name.
    ElementPtr slideShapeById(const QString &shapeId) const;
    ElementPtr slideShapeByName(const QString &name) const;

private:
    ElementList query(const QString &xpath) const { return _root ? elements(*_root, xpath) : ElementList(); }
    QString resolvedPath(const QString &target) const;

    QNOfficePackagePart &_part;
    ElementPtr _root;
};

// The slide parts of a presentation part in presentation order.
QList<QNOfficePackagePart *> slides(QNOfficePackage &package, QNOfficePackagePart &presentation);

// ---------------------------------------------------------------------------
// Writing: shapes filled from the converter's snippets, and layouts and
// slides added to a package. The caller passes the run's ids and the part
// a shape goes on; nothing is kept between runs.

// The snippet's root element with the markers filled; null when the snippet
// is missing or does not parse.
ElementPtr shapeFromTemplate(const QString &name, const QList<std::pair<QString, QString>> &values,
    const QSet<QString> &verbatim = {});
// The older text shape of the "PPTTextShape.xml" snippet.
ElementPtr createTemplateTextShape(Ids &ids, const QString &text, const QString &name, const QString &type,
    unsigned index);

// The last of the shapes whose non-visual properties (p:nvSpPr/p:cNvPr)
// have the attribute with that value; null when none has. Compared in
// code: a value read from a document never becomes part of a query.
ElementPtr lastShapeWithProperty(const ElementList &shapes, const QString &name, const QString &value);

// Layout shapes: the last placeholder of that type (and index, unless
// negative), every placeholder of that type, or the last shape of that id
// or name; null or none when there is none.
ElementPtr layoutShapeByType(QNOfficePackagePart &layout, const QString &type, int index = -1);
ElementList layoutShapesByType(QNOfficePackagePart &layout, const QString &type);
ElementPtr layoutShapeById(QNOfficePackagePart &layout, const QString &shapeId);
ElementPtr layoutShapeByName(QNOfficePackagePart &layout, const QString &name);

// Appends the shape to the slide's shape tree and stores the slide.
void addShape(QNOfficePackagePart &slide, const ElementPtr &shape);
// Adds the snippet's timing of a video shape to the slide and stores it.
void addVideoTiming(QNOfficePackagePart &slide, int shapeId);

// A picture of the image part fitted (never enlarged) into the rectangle,
// given in pixels at that resolution.
ElementPtr createImageShape(Ids &ids, const QString &relationshipID, QNOfficePackagePart &imagePart,
    const QString &name, const QString &description, const QRectF &rect, float dpi);
// A picture in the slide layout's picture placeholder, with the picture's aspect.
ElementPtr createImageShape(Ids &ids, QNOfficePackagePart &slide, const QString &relationshipID,
    QNOfficePackagePart &imagePart, const QString &name, const QString &description);
ElementPtr createVideoShape(Ids &ids, QNOfficePackagePart &slide, const QString &videoRelationshipID,
    const QString &previewRelationshipID, QNOfficePackagePart &previewPart, const QString &name,
    const QString &description, const QString &mediaRelationshipID, int *outShapeId);
// A button linking to the target through a new relationship of the slide.
ElementPtr createButtonShape(Ids &ids, QNOfficePackagePart &slide, const QString &target, const QString &text);
// The links box, right below the layout's body placeholder.
ElementPtr createHyperlinkTextBox(Ids &ids, QNOfficePackagePart &slide);
// A paragraph of the links box: an outside link (opened as a file for
// folders and files), or a jump to a slide named relative to this one.
ElementPtr createHyperlinkParagraph(
    QNOfficePackagePart &slide, const QString &target, const QString &text, int hyperlinkType);
ElementPtr createInternalHyperlinkParagraph(QNOfficePackagePart &slide, const QString &slideTarget, const QString &text);

// A new numbered layout under the master, listed in its layout ids; null on
// a query error.
QNOfficePackagePart *addLayout(
    QNOfficePackage &package, const platform::XMLDocument &layout, QNOfficePackagePart &master);
// A new numbered slide on the layout, listed in the presentation, with its
// notes page (and the notes master when the package has none); null when
// the presentation or the notes resources cannot be read.
// With the run's ids, the numbers found once are carried on instead of
// looked for again.
QNOfficePackagePart *addSlide(QNOfficePackage &package, const platform::XMLDocument &slide,
    QNOfficePackagePart &layout, platform::Error *outError = nullptr, Ids *ids = nullptr);

} // namespace QNPowerPointElements
