#pragma once

#include "platform/AttributedString.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QNOfficePackage;
class QNOfficePackagePart;

namespace platform {
struct Error;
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
inline constexpr const char *kBulletListName = "_KP_BulletList_";
inline constexpr const char *kLinkTextBoxName = "_KP_LinkTextBox_";
inline constexpr const char *kButtonPrefix = "_KP_Button";
inline constexpr const char *kAttachmentDescription = "_KP_Attachment";
inline constexpr const char *kMapPreviewSlideName = "_KP_mindmap_";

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

private:
    ElementList query(const QString &xpath) const { return _root ? elements(*_root, xpath) : ElementList(); }
    QString resolvedPath(const QString &target) const;

    QNOfficePackagePart &_part;
    ElementPtr _root;
};

// The slide parts of a presentation part in presentation order.
QList<QNOfficePackagePart *> slides(QNOfficePackage &package, QNOfficePackagePart &presentation);

} // namespace QNPowerPointElements
