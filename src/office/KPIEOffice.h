#pragma once

#include "platform/AttributedString.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <memory>

class KPReferenceNode;

namespace platform {
class XMLElement;
class XMLNode;
} // namespace platform

// Units of Office documents: centimetres, pixels at a resolution (dots per
// inch) and EMU (914400 to the inch, 360000 to the centimetre). The
// arithmetic is single precision and unrounded; callers take the results to
// integers as the format needs. "Sm" in a name stands for centimetres.
namespace KPIEOffice {

float pixelFromSm(float centimetres, float dpi);
float emuFromPixel(float pixels, float dpi);
float emuFromSm(float centimetres, float dpi);
float areaPixelFromAreaSm(float squareCentimetres, float dpi);
QSizeF sizePixelFromSizeSm(const QSizeF &centimetres, float dpi);
QSizeF sizeEMUFromSizeSm(const QSizeF &centimetres, float dpi);

// The reference kind of a link target: 1 an existing folder, the kind of the
// file's extension for other "file:" or drive-letter paths (5 text, 6 image,
// 7 video, 8 sound, 9 flash, 2 any other file), 4 a "mailto:" address, 3 a
// URL with "://", 0 anything else.
int hyperlinkType(const QString &target);

// Links an attachment: its subtype, and a target of the location for the
// link's kind (3 mail for 4, 2 web for 3, 1 file otherwise) whose reference
// is the link after its "://" unless the whole link is asked for.
int locationForLinkType(int type);
void linkAttachment(KPReferenceNode &attachment, const QString &link, int subtype, bool wholeLink);

// Bookmark ids of one Word document: 1001, 1002, … Each writer run keeps
// its own, so runs neither race nor see ids grow from one to the next.
class BookmarkIds
{
public:
    quint32 generateBookmarkId() { return ++_last; }

private:
    quint32 _last = 1000;
};

// Puts the nodes in place of the child at index, in order.
void replaceChildAtIndex(
    platform::XMLElement &element, int index, const QList<std::shared_ptr<platform::XMLNode>> &nodes);

// The attachments of the text in text order, each run of one attachment once.
QList<platform::TextAttachment> attachments(const platform::AttributedString &text);

} // namespace KPIEOffice
