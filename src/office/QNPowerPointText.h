#pragma once

#include "foundation/text/DrawingMLText.h"

class QNOfficePackagePart;

// DrawingML text whose links live in the relationships of one part: the
// slide being written or read. Each run passes its own part; nothing is
// kept between runs.
namespace QNPowerPointText {

// New external hyperlink relationships on the part.
DrawingMLText::LinkMaker linkMaker(QNOfficePackagePart *part);
// The target of an id among the part's relationships; empty when there is none.
DrawingMLText::LinkResolver linkResolver(QNOfficePackagePart *part);

} // namespace QNPowerPointText
