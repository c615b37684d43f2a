/*
 * Loads the objects of a Windows map from their storage and answers the questions the conversion
 * puts to them. A typical load reads the object's own properties and then calls the load of its
 * base class, so one call works its way up the class chain. References to other objects are kept
 * as plain base pointers and cast where they are used. Colours may name an entry of the document's
 * colour list, and they are looked up once a document node is at hand. Tables at the end turn
 * storage labels into style numbers, and registerClasses() makes the classes known to the object
 * manager.
 */
#include "winedition/KPWINObjectModel.h"

#include "package/KPBasePersistentStorageManager.h"
#include "package/KPPersistentObjectManager.h"
#include "foundation/text/FontList.h"
#include "package/KPWinStrings.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/RichTextRTF.h"

#include <cmath>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Writes the member only when the property exists, so the default set in the class stands for a
// missing one. The read helpers below for raw values and strings keep the same rule.
void readInt(KPBasePersistentStorage &s, const char *name, int *value)
{
    qint32 v = 0;
    if (s.loadLong(&v, key(name)))
        *value = v;
}

// Colours are stored as signed 32-bit numbers but used as unsigned ARGB. The cast keeps the bits:
// a stored -16777216 becomes 0xFF000000.
void readRaw(KPBasePersistentStorage &s, const char *name, quint32 *value)
{
    qint32 v = 0;
    if (s.loadLong(&v, key(name)))
        *value = quint32(v);
}

std::optional<QFont> readFont(KPBasePersistentStorage &s, const char *name)
{
    const auto info = s.loadStringWithPropertyName(key(name));
    return info ? KPFontInfo::fontWithStringFontInfo(*info) : std::nullopt;
}

// Keeps a missing property apart from a stored 0, which readRaw() cannot do when the member
// already starts at 0.
std::optional<quint32> readOptionalRaw(KPBasePersistentStorage &s, const char *name)
{
    qint32 v = 0;
    if (!s.loadLong(&v, key(name)))
        return std::nullopt;
    return quint32(v);
}

void readBool(KPBasePersistentStorage &s, const char *name, bool *value)
{
    s.loadBOOL(value, key(name));
}

void readString(KPBasePersistentStorage &s, const char *name, QString *value)
{
    if (auto text = s.loadStringWithPropertyName(key(name)))
        *value = *text;
}

void readPoint(KPBasePersistentStorage &s, const char *name, QPoint *value)
{
    s.loadWinPoint(value, key(name));
}

KPPersistentObject *readRef(KPBasePersistentStorage &s, const char *name)
{
    return s.loadObjectRefWithPropertyName(key(name));
}

QList<KPPersistentObject *> readList(KPBasePersistentStorage &s, const char *name)
{
    return s.loadArrayAsBinaryWithPropertyName(key(name));
}

} // namespace

// Reads a colour in one of two forms, found by joining the prefix to a fixed ending. With the
// prefix "BG", a stored "BGColorID" of 5 gives a style colour with id 5 whose colour is still
// invalid; only when that property is missing is "BGColorValue" read as a direct ARGB value. If
// both are stored, the id wins and the value is not looked at.
KPWINColorStruct KPWINColorStruct::read(KPBasePersistentStorage &storage, const QString &prefix)
{
    KPWINColorStruct color;
    qint32 id = 0;
    if (storage.loadLong(&id, prefix + QStringLiteral("ColorID"))) {
        color.style = true;
        color.colorID = quint32(id);
        return color;
    }
    qint32 raw = 1;
    storage.loadLong(&raw, prefix + QStringLiteral("ColorValue"));
    color.color = RawRepresentation::colorWithRawARGB(quint32(raw));
    return color;
}

// Fills in a colour just once. A valid colour, direct or already looked up, is left alone, and
// with a null document nothing happens, so a later call with a document can still do the work.
void KPWINColorStruct::resolve(const KPWINDocumentNode *document)
{
    if (!color.isValid() && document)
        color = document->getColorFromStyleId(colorID);
}

bool KPWINDisplayableObject::saveToStorage(KPBasePersistentStorage &, bool)
{
    qWarning("Not implemented");
    return false;
}

// Base of the visible objects' loads. It reads its own part, lets KPPersistentObject finish and
// then calls update(), so an object comes out of loading marked dirty.
bool KPWINDisplayableObject::loadFromStorage(KPBasePersistentStorage &s)
{
    readBool(s, "Visible", &_visible);
    QRect rect;
    // The rectangle goes through a local, so an object without a stored one keeps its default.
    if (s.loadWinRect(&rect, key("BoundingRect")))
        _boundingRect = QRectF(rect);
    readInt(s, "DrawingLayer", &_drawingLayer);
    // Layer 0, stored or left over from a missing property, is replaced by 3.
    if (_drawingLayer == 0)
        _drawingLayer = 3;
    _selectRect = readRef(s, "SelectRect");
    const bool loaded = KPPersistentObject::loadFromStorage(s);
    update(2);
    return loaded;
}

// Passes the change on to the selection rectangle, itself a displayable object. The flag stops the
// chain when an update comes back to an object still at work, as it would if the rectangle led to
// its owner. The argument is not looked at here.
void KPWINDisplayableObject::update(int)
{
    if (_updating)
        return;
    _updating = true;
    setDirty(true);
    if (auto *rect = qobject_cast<KPWINDisplayableObject *>(_selectRect))
        rect->update(4);
    _updating = false;
}

bool KPWINTimeInfo::loadFromStorage(KPBasePersistentStorage &s)
{
    s.loadDouble(&_startTime, key("StartTime"));
    s.loadDouble(&_endTime, key("EndTime"));
    bool relative = false;
    readBool(s, "EndIsRelative", &relative);
    // A relative end is a length counted from the start: start 100 with a stored end of 25 becomes
    // 125. After loading, _endTime is thus absolute in both cases. The start has to be read before
    // this sum.
    if (relative) {
        const double end = _startTime + _endTime;
        // A sum that leaves the finite numbers is no time.
        _endOverflowed = !std::isfinite(end);
        _endTime = _endOverflowed ? 0 : end;
    }
    readInt(s, "StartFormatResolution", &_startFormatRes);
    readInt(s, "EndFormatResolution", &_endFormatRes);
    readString(s, "TimeInfoGroupObjectId", &_groupId);
    return KPWINDisplayableObject::loadFromStorage(s);
}

KPWINStdTimeValue KPWINTimeInfo::startTime(int documentTimeScaleType) const
{
    return KPWINStdTimeValue(_startTime, documentTimeScaleType);
}

KPWINStdTimeValue KPWINTimeInfo::endTime(int documentTimeScaleType) const
{
    return KPWINStdTimeValue(_endTime, documentTimeScaleType);
}

// The property names are the keys the map was saved with, uneven spelling included, such as
// "layout" beside "Collapsed" and "CObjectDot" for the dot. Changing one to match the others would
// ask the storage for a different property.
bool KPWINBaseNode::loadFromStorage(KPBasePersistentStorage &s)
{
    _subNodes = readList(s, "SubnodesBin");
    _linkedObjects = readList(s, "LinkerObjectListBin");
    _externalObjects = readList(s, "ExternalObjectsListBin");
    _resources = readList(s, "ResourceListBin");
    readBool(s, "Collapsed", &_collapsed);
    _layout = readRef(s, "layout");
    _objectDot = readRef(s, "CObjectDot");
    readBool(s, "IncludeInExport", &_includeInExport);
    readInt(s, "OldLevel", &_level);
    _timeInfo = readRef(s, "TimeInfo");
    readInt(s, "Priority", &_priority);
    readInt(s, "PercentComplete", &_percentComplete);
    return KPWINDisplayableObject::loadFromStorage(s);
}

KPWINTimeInfo *KPWINBaseNode::timeInfo() const
{
    return kp_checked_cast<KPWINTimeInfo>(_timeInfo);
}

bool KPWINContainerNode::loadFromStorage(KPBasePersistentStorage &s)
{
    _objectList = readList(s, "ObjectListBin");
    readInt(s, "LeftGap", &_gaps[0]);
    readInt(s, "TopGap", &_gaps[1]);
    readInt(s, "RightGap", &_gaps[2]);
    readInt(s, "BottomGap", &_gaps[3]);
    readInt(s, "arrangement", &_arrangement);
    readInt(s, "ColumnsGap", &_columnsGap);
    return KPWINBaseNode::loadFromStorage(s);
}

// Searches the two levels of a node's contents: its container items, and inside each one the
// objects they hold. An item offers just its first match, and if that is no KPWINBaseView the
// search goes on with the next item. The first hit in stored order is returned, null if there is
// none.
KPPersistentObject *KPWINContainerNode::objectForType(const QMetaObject &type) const
{
    for (KPPersistentObject *entry : _objectList) {
        auto *item = kp_checked_cast<KPWINContainerItem>(entry);
        if (!item)
            continue;
        if (auto *view = kp_checked_cast<KPWINBaseView>(item->objectForType(type)))
            return view;
    }
    return nullptr;
}

// The views read here stay uncast. The getters below test their classes, so a view of an
// unexpected class counts as having no such property.
bool KPWINNode::loadFromStorage(KPBasePersistentStorage &s)
{
    _branchView = readRef(s, "BranchView");
    _baseView = readRef(s, "BaseView");
    _boundaryView = readRef(s, "BoundaryView");
    _collapsedView = readRef(s, "CollapsedView");
    _textNote = readRef(s, "CTextNote");
    readString(s, "BoundaryType", &_boundaryType);
    _infoView = readRef(s, "InfoView");
    readBool(s, "ShowInfoView", &_showInfoView);
    return KPWINContainerNode::loadFromStorage(s);
}

// A branch's title is the first text view among its contents. The title and the text colours and
// font all come from this one view, so a node without it has an empty title and no text style.
KPWINTextView *KPWINNode::titleView() const
{
    return qobject_cast<KPWINTextView *>(objectForType(KPWINTextView::staticMetaObject));
}

QString KPWINNode::title() const
{
    auto *view = titleView();
    return view ? view->text() : QString();
}

// The frame type hangs on the label of the base view, not on its class, as one class stands for
// many frames. The answer 0 covers a missing view and an unlisted label as well as the labels
// listed with 0.
int KPWINNode::getBranchFrameType() const
{
    return _baseView ? KPWINConvertingUtility::convertWinStorageLabelToBranchStyleFrameType(
                           _baseView->originalStorageLabel())
                     : 0;
}

int KPWINNode::getBranchLineType() const
{
    return _branchView ? KPWINConvertingUtility::convertWinStorageLabelToBranchStyleLineType(
                             _branchView->originalStorageLabel())
                       : 0;
}

// Only this class of base view stores a line width. Ask here first: getBranchLineWidth() returns 0
// both for a stored 0 and for views without a width.
bool KPWINNode::hasBranchLineWidth() const
{
    return qobject_cast<KPWINMZTSubNode *>(_baseView);
}

int KPWINNode::getBranchLineWidth() const
{
    auto *view = qobject_cast<KPWINMZTSubNode *>(_baseView);
    return view ? view->lineWidth() : 0;
}

bool KPWINNode::hasBranchLineColor(const KPWINDocumentNode *document) const
{
    return getBranchLineColor(document).isValid();
}

// The line colour belongs to the branch view and may be a style colour, so the document is needed
// to look it up. Without such a view the result is an invalid QColor, which hasBranchLineColor()
// reads as none.
QColor KPWINNode::getBranchLineColor(const KPWINDocumentNode *document) const
{
    auto *view = qobject_cast<KPWINBranchView *>(_branchView);
    return view ? view->branchColor(document) : QColor();
}

bool KPWINNode::hasBranchFrameLineColor() const
{
    return getBranchFrameLineColor().isValid();
}

// The frame colour comes from the info view and not from the base view that gives the frame its
// type. It was stored as a direct colour, so no document is needed.
QColor KPWINNode::getBranchFrameLineColor() const
{
    auto *view = qobject_cast<KPWINInfoView *>(_infoView);
    return view ? view->borderColor() : QColor();
}

// Fill direction, roundness and second colour exist only for square root nodes, so this and the
// two tests like it ask for that class alone. KPWINMainNode and KPWINSubNode objects of other
// classes answer no.
bool KPWINNode::hasBranchFrameFillHorizontal() const
{
    return qobject_cast<KPWINMainNodeShapeSquare *>(_baseView);
}

bool KPWINNode::getBranchFrameFillHorizontal() const
{
    auto *view = qobject_cast<KPWINMainNodeShapeSquare *>(_baseView);
    return view && view->gradientIsHrz();
}

bool KPWINNode::hasBranchFrameLineRoundness() const
{
    return qobject_cast<KPWINMainNodeShapeSquare *>(_baseView);
}

int KPWINNode::getBranchFrameLineRoundness() const
{
    auto *view = qobject_cast<KPWINMainNodeShapeSquare *>(_baseView);
    return view ? view->borderRoundness() : 0;
}

// Gives 1 for square root nodes, the ones with a second fill colour, and 0 for the others.
int KPWINNode::getBranchStyleFillType() const
{
    return qobject_cast<KPWINMainNodeShapeSquare *>(_baseView) ? 1 : 0;
}

bool KPWINNode::hasBranchFrameFillColor() const
{
    return qobject_cast<KPWINMainNode *>(_baseView) || qobject_cast<KPWINSubNode *>(_baseView);
}

// Main nodes and sub nodes each hold a background of their own, so both classes are tried. Other
// views give an invalid colour, in step with hasBranchFrameFillColor().
QColor KPWINNode::getBranchFrameFillColor(const KPWINDocumentNode *document) const
{
    if (auto *main = qobject_cast<KPWINMainNode *>(_baseView))
        return main->bgColor(document);
    if (auto *sub = qobject_cast<KPWINSubNode *>(_baseView))
        return sub->bgColor(document);
    return {};
}

bool KPWINNode::hasBranchFrameFillAltColor() const
{
    return qobject_cast<KPWINMainNodeShapeSquare *>(_baseView);
}

QColor KPWINNode::getBranchFrameFillAltColor() const
{
    auto *view = qobject_cast<KPWINMainNodeShapeSquare *>(_baseView);
    return view ? view->rootColor1() : QColor();
}

// Here the test runs the full lookup and checks the result: a text view whose colour cannot be
// found counts as having none.
bool KPWINNode::hasBranchTextColor(const KPWINDocumentNode *document) const
{
    return getBranchTextColor(document).isValid();
}

QColor KPWINNode::getBranchTextColor(const KPWINDocumentNode *document) const
{
    auto *view = titleView();
    return view ? view->textColor(document) : QColor();
}

bool KPWINNode::hasBranchTextBackgroundColor(const KPWINDocumentNode *document) const
{
    return getBranchTextBackgroundColor(document).isValid();
}

QColor KPWINNode::getBranchTextBackgroundColor(const KPWINDocumentNode *document) const
{
    auto *view = titleView();
    return view ? view->bgColor(document) : QColor();
}

bool KPWINNode::hasBranchTextFont() const
{
    return getBranchTextFont().has_value();
}

std::optional<QFont> KPWINNode::getBranchTextFont() const
{
    auto *view = titleView();
    return view ? view->textFont() : std::nullopt;
}

// Needed beside the getter, because its 0 is the type of several real collapse views as well as
// the answer for no view.
bool KPWINNode::hasBranchCollapserType() const
{
    return _collapsedView != nullptr;
}

int KPWINNode::getBranchCollapserType() const
{
    return _collapsedView ? KPWINConvertingUtility::convertWinStorageLabelToBranchCollapserType(
                                _collapsedView->originalStorageLabel())
                          : 0;
}

// A missing note and an empty one both give an empty string, and the conversion adds a comment
// only for a text that is not empty.
QString KPWINNode::textNote() const
{
    auto *note = kp_checked_cast<KPWINTextNote>(_textNote);
    return note ? note->text() : QString();
}

// The raw value 0 means that no colour is set. The object then keeps its name with an invalid
// QColor and does not turn into a colour with all channels 0.
KPWINColorObject KPWINColorObject::colorObjectWithName(const QString &name, quint32 rawColor)
{
    KPWINColorObject object;
    object._name = name;
    if (rawColor != 0)
        object._color = RawRepresentation::colorWithRawARGB(rawColor);
    return object;
}

// The ids come as one text, each closed by a star, and each id names two further properties. For
// "3*7*" the loop reads name_3 and color_3, then name_7 and color_7.
bool KPWINColorList::loadFromStorage(KPBasePersistentStorage &s)
{
    qint32 count = 0;
    s.loadLong(&count, key("ColorCount"));
    QString ids;
    readString(s, "ColorIDs", &ids);
    // The ids the text holds bound the loop, whatever the count says.
    qsizetype at = 0;
    for (qint32 i = 0; i < count; ++i) {
        // An id without a closing star is not taken: "3*7" yields 3 alone. An empty text ends the
        // loop at once, even if the count is large.
        const qsizetype star = ids.indexOf(u'*', at);
        if (star < 0)
            break;
        const QString id = ids.mid(at, star - at);
        at = star + 1;
        const QString name = s.loadStringWithPropertyName(QStringLiteral("name_%1").arg(id)).value_or(QString());
        // A missing colour is none, as the raw value 0 is.
        qint32 stored = 0;
        s.loadLong(&stored, QStringLiteral("color_%1").arg(id));
        // The key is the id as a number, the form in which a KPWINColorStruct holds it. A piece
        // that is no number is filed under 0, as toInt() returns 0 for it.
        _colorMap.insert(quint32(id.toInt()), KPWINColorObject::colorObjectWithName(name, quint32(stored)));
    }
    return KPPersistentObject::loadFromStorage(s);
}

bool KPWINDocumentNode::loadFromStorage(KPBasePersistentStorage &s)
{
    _colorList = readRef(s, "ColorList");
    // The page colour is made opaque whatever alpha was stored. Without the property _bgColor is
    // not touched.
    if (const auto raw = readOptionalRaw(s, "DocBGColor")) {
        _bgColor = RawRepresentation::colorWithRawARGB(*raw);
        _bgColor.setAlpha(255);
    }
    readInt(s, "HorizontalGap", &_horizontalGap);
    readInt(s, "VerticalGap", &_verticalGap);
    readBool(s, "ShowRelations", &_showRelations);
    int x = 0, y = 0;
    readInt(s, "DocCenterX", &x);
    readInt(s, "DocCenterY", &y);
    // Both coordinates start at 0, so a missing one is replaced along with small ones: 99 becomes
    // 1000, while 100 is kept. Each axis is judged alone.
    _center = QPoint(x <= 99 ? 1000 : x, y <= 99 ? 1000 : y);
    int w = 0, h = 0;
    readInt(s, "MinNodeWidth", &w);
    readInt(s, "MinNodeHeight", &h);
    _minNodeSize = QSize(w, h);
    readString(s, "TempFilePath", &_tempFilePath);
    readBool(s, "WordWrapText", &_wordWrap);
    readString(s, "RootStyle", &_rootStyle);
    readString(s, "DocumentStyle", &_docStyle);
    _style = readRef(s, "Style");
    return KPWINBaseNode::loadFromStorage(s);
}

// Place where style colours of nodes and views end up, by way of KPWINColorStruct::resolve(). A
// document without a colour list gives an invalid colour, and the colour struct that asked stays
// unresolved.
QColor KPWINDocumentNode::getColorFromStyleId(quint32 colorId) const
{
    auto *list = kp_checked_cast<KPWINColorList>(_colorList);
    return list ? list->colorForIndex(colorId) : QColor();
}

// The left-right and timeline documents have classes of their own, but the others share
// KPWINDocumentNode, so the layout is read from the label.
int KPWINDocumentNode::getMacDocumentLayoutIndex() const
{
    return KPWINConvertingUtility::convertWinStorageLabelToDocumentLayoutIndex(originalStorageLabel());
}

bool KPWINLRDocumentNode::loadFromStorage(KPBasePersistentStorage &s)
{
    readBool(s, "LayoutRight", &_layoutRight);
    return KPWINDocumentNode::loadFromStorage(s);
}

// The title node is fetched just to empty it and is not kept in a member. This must happen before
// the conversion asks nodes for their resources.
bool KPWINTimeLineDocumentNode::loadFromStorage(KPBasePersistentStorage &s)
{
    // The title node brings no resources of its own into the map.
    if (auto *title = kp_checked_cast<KPWINBaseNode>(readRef(s, "TitleNode")))
        title->clearResources();
    return KPWINDocumentNode::loadFromStorage(s);
}

bool KPWINBaseDoc::saveToStorage(KPBasePersistentStorage &, bool)
{
    qWarning("Not implemented");
    return false;
}

bool KPWINBaseDoc::updatePropertyValueForPropertyName(const QVariant &, const QString &)
{
    qWarning("Not implemented");
    return true;
}

bool KPWINBaseDoc::loadFromStorage(KPBasePersistentStorage &s)
{
    _drawNode = readRef(s, "DrawNode");
    _documentNode = readRef(s, "DocumentNode");
    _resources = readList(s, "Resources");
    _timeType = readRef(s, "TimeType");
    return KPPersistentObject::loadFromStorage(s);
}

KPWINTimeType *KPWINBaseDoc::timeType() const
{
    return kp_checked_cast<KPWINTimeType>(_timeType);
}

// Reads the document-wide settings, then the base part, and at the end lets the summary read its
// properties from this same storage.
bool KPWINMindMapBaseDoc::loadFromStorage(KPBasePersistentStorage &s)
{
    QSize size;
    if (s.loadWinSize(&size, key("DocumentSize")))
        _documentSize = QSizeF(size);
    // Whether the property exists is the whole answer; its value is not read.
    _filesIntegrated = s.hasPropertyWithName(key("FilesIntegrated"));
    readInt(s, "BuildNr", &_buildNr);
    // A stored zoom of 4 or less is replaced by 100, while 5 is kept. Without the property the
    // default of the class stands.
    if (qint32 zoom = 0; s.loadLong(&zoom, key("ZoomFactor")))
        _zoom = zoom <= 4 ? 100 : zoom;
    readInt(s, "CurrentView", &_currentView);
    readString(s, "Kipsel", &_editionName);
    KPWINBaseDoc::loadFromStorage(s);
    _summary.loadFromStorage(s);
    return true;
}

// Texts and times go into two maps under their property names, and only properties that exist are
// entered. Reading a name that is not there therefore shows that nothing was stored.
bool KPWINSummaryInfo::loadFromStorage(KPBasePersistentStorage &s)
{
    for (const char *name : {"SummaryTitle", "Subject", "Author", "Keywords", "Comments", "RevisionNumber",
                             "LastAuthor", "AppName"}) {
        if (auto text = s.loadStringWithPropertyName(key(name)))
            _texts.insert(key(name), *text);
    }
    for (const char *name : {"CreatedTime", "LastSaveTime", "LastPrintedTime", "EditTime", "AccessedTime"}) {
        if (qint64 time = 0; s.loadInt64(&time, key(name)))
            _times.insert(key(name), time);
    }
    for (const char *name : {"Manager", "Category", "Company", "PrintFooterFont"}) {
        if (auto text = s.loadStringWithPropertyName(key(name)))
            _texts.insert(key(name), *text);
    }
    // Stored footers can hold the spelling "AUTHER" in their place markers. It is changed on
    // loading, so code that uses the footer has to know just "AUTHOR". The copy is needed because
    // replace() changes the string it is called on.
    if (auto footer = s.loadStringWithPropertyName(key("PrintFooterFormatString")))
        _texts.insert(key("PrintFooterFormatString"), QString(*footer).replace(QStringLiteral("AUTHER"), QStringLiteral("AUTHOR")));
    s.loadLong(&_printFooterAlignment, key("PrintFooterAlignment"));
    return true;
}

// An absent time gives no value, which keeps it apart from a time stored as 0.
std::optional<qint64> KPWINSummaryInfo::time(const QString &name) const
{
    const auto found = _times.constFind(name);
    return found == _times.constEnd() ? std::nullopt : std::optional<qint64>(*found);
}

bool KPWINMindMapDoc::loadFromStorage(KPBasePersistentStorage &s)
{
    // The four flags come either as one block of bytes or as four properties. The block wins if it
    // has at least 4 bytes, and further bytes are ignored: 1, 0, 0, 1 sets the flags for days and
    // years. The order of the bytes must match the order of the properties in the other branch.
    if (const auto stored = s.loadBinaryDataWithPropertyName(key("EndTimeDefinitions")); stored && stored->size() >= 4) {
        for (int i = 0; i < 4; ++i)
            _endTimeFlags[i] = stored->at(i) != 0;
    } else {
        readBool(s, "EndTimeDaysTo", &_endTimeFlags[0]);
        readBool(s, "EndWeeksDaysTo", &_endTimeFlags[1]);
        readBool(s, "EndMonthsDaysTo", &_endTimeFlags[2]);
        readBool(s, "EndYearsDaysTo", &_endTimeFlags[3]);
    }
    return KPWINMindMapBaseDoc::loadFromStorage(s);
}

bool KPWINLayout::updatePropertyValueForPropertyName(const QVariant &, const QString &)
{
    qWarning("Not implemented");
    return true;
}

bool KPWINLayout::loadFromStorage(KPBasePersistentStorage &s)
{
    readBool(s, "LayoutEnabled", &_enabled);
    return KPPersistentObject::loadFromStorage(s);
}

// A thin wrapper that places one object inside a container item. Searches unwrap it with
// getObject() and look at the class of the object inside.
bool KPWINItemObject::loadFromStorage(KPBasePersistentStorage &s)
{
    readInt(s, "arrange", &_arrange);
    _object = readRef(s, "ContainedObject");
    readInt(s, "GapToNextObject", &_gap);
    return KPPersistentObject::loadFromStorage(s);
}

bool KPWINContainerItem::loadFromStorage(KPBasePersistentStorage &s)
{
    readInt(s, "index", &_index);
    _objectList = readList(s, "ObjectListBin");
    readInt(s, "MaxWidth", &_maxWidth);
    return KPWINDisplayableObject::loadFromStorage(s);
}

// The inner half of the node's search. The test accepts derived classes too, so asking for
// KPWINTextView also finds a KPWINNoteTextView. Entries that are no item objects or hold nothing
// are passed over.
KPPersistentObject *KPWINContainerItem::objectForType(const QMetaObject &type) const
{
    for (KPPersistentObject *entry : _objectList) {
        auto *item = kp_checked_cast<KPWINItemObject>(entry);
        KPPersistentObject *object = item ? item->getObject() : nullptr;
        if (object && object->metaObject()->inherits(&type))
            return object;
    }
    return nullptr;
}

bool KPWINTextNote::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "NoteText", &_text);
    readPoint(s, "NoteOffset", &_offset);
    readInt(s, "WindowSizeX", &_width);
    readInt(s, "WindowSizeY", &_height);
    return KPWINDisplayableObject::loadFromStorage(s);
}

// The loads of the text, image, branch and boundary views end up here on their way to
// KPWINDisplayableObject, so the gaps and image paths are read for each of them.
bool KPWINBaseView::loadFromStorage(KPBasePersistentStorage &s)
{
    readInt(s, "LeftGap", &_gaps[0]);
    readInt(s, "TopGap", &_gaps[1]);
    readInt(s, "RightGap", &_gaps[2]);
    readInt(s, "BottomGap", &_gaps[3]);
    readString(s, "BGImagePath", &_bgImagePath);
    readString(s, "RelImagePath", &_relImagePath);
    return KPWINDisplayableObject::loadFromStorage(s);
}

bool KPWINTextView::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "Text", &_text);
    _textFont = readFont(s, "FontInfo");
    // "BG" and "Text" are the starts of property names: the first reads BGColorID or BGColorValue,
    // the second TextColorID or TextColorValue.
    _bgColor = KPWINColorStruct::read(s, QStringLiteral("BG"));
    _textColor = KPWINColorStruct::read(s, QStringLiteral("Text"));
    readBool(s, "DoWordWrap", &_wordWrap);
    readInt(s, "MaxWidthBeforeWrap", &_maxWidth);
    readInt(s, "Align", &_align);
    return KPWINNodeView::loadFromStorage(s);
}

// Loading leaves style colours open, because the colour list is reached through the document node.
// This call looks them up, base class first; colours that are already valid are not changed.
void KPWINTextView::checkColors(const KPWINDocumentNode *document)
{
    KPWINNodeView::checkColors(document);
    _bgColor.resolve(document);
    _textColor.resolve(document);
}

QColor KPWINTextView::bgColor(const KPWINDocumentNode *document)
{
    return resolved(document, _bgColor);
}

QColor KPWINTextView::textColor(const KPWINDocumentNode *document)
{
    return resolved(document, _textColor);
}

bool KPWINNoteTextView::loadFromStorage(KPBasePersistentStorage &s)
{
    readInt(s, "LineWidth", &_lineWidth);
    readInt(s, "FrameWidth", &_frameWidth);
    readPoint(s, "StartPnt", &_start);
    readPoint(s, "EndPnt", &_end);
    readRaw(s, "FrameColor", &_frameColor);
    // The frame colour becomes the line's default before the line colour is read. A note that
    // stores a frame colour alone thus draws its line in the same colour, and swapping these steps
    // would lose that.
    _lineColor = _frameColor;
    readRaw(s, "LineColor", &_lineColor);
    return KPWINTextView::loadFromStorage(s);
}

// The image itself is not loaded here, only a reference to the file handle, which imagePath() and
// embeddedImageData() ask later.
bool KPWINImageView::loadFromStorage(KPBasePersistentStorage &s)
{
    _fileHandle = readRef(s, "FileHandle");
    readBool(s, "IncludeInExport", &_includeInExport);
    readBool(s, "MaintainAspectRatio", &_maintainAspectRatio);
    readString(s, "Name", &_name);
    readInt(s, "PictureOpacity", &_opacity);
    return KPWINNodeView::loadFromStorage(s);
}

KPFileHandle *KPWINImageView::fileHandle() const
{
    return kp_checked_cast<KPFileHandle>(_fileHandle);
}

QString KPWINImageView::imagePath() const
{
    auto *handle = fileHandle();
    return handle ? handle->getFilePathForWinImporting() : QString();
}

// Returns a value only when the handle holds the file's bytes; no value tells the caller to go by
// imagePath(). A handle with data that is empty still counts as embedded.
std::optional<QByteArray> KPWINImageView::embeddedImageData() const
{
    auto *handle = fileHandle();
    if (!handle || !handle->hasFileData())
        return std::nullopt;
    return handle->fileData();
}

// Adds the line to a picture. As the class builds on KPWINImageView, the conversion can hand it to
// the same setPicture() as a picture inside a branch.
bool KPWINFloatingImageView::loadFromStorage(KPBasePersistentStorage &s)
{
    readPoint(s, "StartPnt", &_start);
    readPoint(s, "EndPnt", &_end);
    readRaw(s, "LineColor", &_lineColor);
    readInt(s, "LineWidth", &_lineWidth);
    return KPWINImageView::loadFromStorage(s);
}

bool KPWINIconView::loadFromStorage(KPBasePersistentStorage &s)
{
    QString icons;
    readString(s, "Icons", &icons);
    _icons.clear();
    // Icon names arrive as a list split by semicolons. The ending is cut and the rest put in
    // capitals, so "flag.png;;star" gives FLAG and STAR, the empty piece being skipped. A dot in
    // first place is no ending: ".png" becomes ".PNG".
    for (const QString &piece : icons.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype dot = piece.lastIndexOf(u'.');
        _icons.append((dot > 0 ? piece.left(dot) : piece).toUpper());
    }
    QSize size;
    if (s.loadWinSize(&size, key("IconSize")))
        _iconSize = size;
    return KPWINNodeView::loadFromStorage(s);
}

void KPWINSubNode::checkColors(const KPWINDocumentNode *document)
{
    KPWINNodeView::checkColors(document);
    _bgColor.resolve(document);
    _branchColor.resolve(document);
}

QColor KPWINSubNode::bgColor(const KPWINDocumentNode *document)
{
    return resolved(document, _bgColor);
}

// The background and branch colours are looked up through the given document, so a caller without
// a document gets a style colour only if it was resolved earlier.
QColor KPWINSubNode::branchColor(const KPWINDocumentNode *document)
{
    return resolved(document, _branchColor);
}

// Line width is the one property this class adds, and it is why KPWINNode asks for exactly this
// class when it wants a width.
bool KPWINMZTSubNode::loadFromStorage(KPBasePersistentStorage &s)
{
    readInt(s, "LineWidth", &_lineWidth);
    return KPWINSubNode::loadFromStorage(s);
}

bool KPWINMainNode::loadFromStorage(KPBasePersistentStorage &s)
{
    _bgColor = KPWINColorStruct::read(s, QStringLiteral("BG"));
    // Kept as an optional value, so a root node without a stored line colour stays apart from one
    // whose stored value is 0.
    _lineColor = readOptionalRaw(s, "LineColor");
    return KPWINNodeView::loadFromStorage(s);
}

void KPWINMainNode::checkColors(const KPWINDocumentNode *document)
{
    KPWINNodeView::checkColors(document);
    _bgColor.resolve(document);
}

QColor KPWINMainNode::bgColor(const KPWINDocumentNode *document)
{
    return resolved(document, _bgColor);
}

// KPWINMainNode reads its background under the prefix "BG" as well, and it ignores BGColorValue
// when there is a BGColorID. Reading the value here keeps it as the second fill colour: with both
// stored, the first colour comes from the colour list and the second from this value. With the
// value alone, both are the same.
bool KPWINMainNodeShapeSquare::loadFromStorage(KPBasePersistentStorage &s)
{
    _rootColor1 = readOptionalRaw(s, "BGColorValue");
    readBool(s, "HrzGrade", &_hrz);
    readInt(s, "BorderRoundness", &_roundness);
    return KPWINMainNode::loadFromStorage(s);
}

QColor KPWINMainNodeShapeSquare::rootColor1() const
{
    return _rootColor1 ? RawRepresentation::colorWithRawARGB(*_rootColor1) : QColor();
}

bool KPWINRoundCollapsedView::loadFromStorage(KPBasePersistentStorage &s)
{
    _borderColor = readOptionalRaw(s, "CollapsedBorderColor");
    return KPWINMMCollapsedView::loadFromStorage(s);
}

// The prefix "Branch" makes the colour properties BranchColorID and BranchColorValue.
// KPWINNode::getBranchLineColor() takes its answer from this colour.
bool KPWINBranchView::loadFromStorage(KPBasePersistentStorage &s)
{
    readPoint(s, "StartPnt", &_start);
    readPoint(s, "EndPnt", &_end);
    _branchColor = KPWINColorStruct::read(s, QStringLiteral("Branch"));
    return KPWINBaseView::loadFromStorage(s);
}

void KPWINBranchView::checkColors(const KPWINDocumentNode *document)
{
    KPWINBaseView::checkColors(document);
    _branchColor.resolve(document);
}

QColor KPWINBranchView::branchColor(const KPWINDocumentNode *document)
{
    return resolved(document, _branchColor);
}

bool KPWINBoundaryView::loadFromStorage(KPBasePersistentStorage &s)
{
    // The two prefixes give different names, BoundaryColorID and BoundaryFillColorID, so border
    // and fill do not get in each other's way.
    _color = KPWINColorStruct::read(s, QStringLiteral("Boundary"));
    _fill = KPWINColorStruct::read(s, QStringLiteral("BoundaryFill"));
    readInt(s, "BoundaryRoundness", &_roundness);
    readInt(s, "BoundaryDashStyle", &_dash);
    readInt(s, "BoundaryLineWidth", &_lineWidth);
    return KPWINBaseView::loadFromStorage(s);
}

// Differs from the other views in that a boundary must end up with colours. What the document
// cannot supply becomes black, and as resolve() skips valid colours, that black stays. Calling
// this with a null document thus settles open style colours as black, even if a document is passed
// later.
void KPWINBoundaryView::checkColors(const KPWINDocumentNode *document)
{
    KPWINBaseView::checkColors(document);
    for (KPWINColorStruct *color : {&_color, &_fill}) {
        color->resolve(document);
        if (!color->color.isValid())
            color->color = Qt::black;
    }
}

QColor KPWINBoundaryView::boundaryColor(const KPWINDocumentNode *document)
{
    return resolved(document, _color);
}

QColor KPWINBoundaryView::boundaryFillColor(const KPWINDocumentNode *document)
{
    return resolved(document, _fill);
}

// The order of the reads is the rule for missing colours, from font to border to fill. With only
// FontColor stored, all three are equal; with FontColor and BorderColor, the fill takes the
// border's.
bool KPWINInfoView::loadFromStorage(KPBasePersistentStorage &s)
{
    // A colour left out takes the one read just before it.
    readRaw(s, "FontColor", &_fontColor);
    _font = readFont(s, "Font");
    _borderColor = _fontColor;
    readRaw(s, "BorderColor", &_borderColor);
    _fillColor = _borderColor;
    readRaw(s, "FillColor", &_fillColor);
    s.loadFloat(&_borderWidth, key("BorderWidth"));
    return KPWINDisplayableObject::loadFromStorage(s);
}

bool KPWINUrlLink::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "UrlPath", &_url);
    readBool(s, "NewWindow", &_newWindow);
    return KPWINObjectLink::loadFromStorage(s);
}

bool KPWINMailLink::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "AddressPath", &_address);
    return KPWINObjectLink::loadFromStorage(s);
}

// A link normally brings a file handle. If there is none, the plain path is put into a handle made
// on the spot, so that linkTarget() and linkData() need to know just one form.
bool KPWINFileLink::loadFromStorage(KPBasePersistentStorage &s)
{
    _handle = readRef(s, "LinkHandle");
    if (!_handle) {
        if (auto path = s.loadStringWithPropertyName(key("LinkPath")))
            setLinkTarget(*path);
    }
    return KPWINObjectLink::loadFromStorage(s);
}

KPFileHandle *KPWINFileLink::handle() const
{
    return kp_checked_cast<KPFileHandle>(_handle);
}

// Makes a handle only when there is none and an object manager is at hand. _ownedHandle keeps the
// new object alive, while _handle points to it like a loaded one, so the two must be set together.
// An existing handle just gets the new path.
void KPWINFileLink::setLinkTarget(const QString &path)
{
    if (!_handle && pom()) {
        _ownedHandle = createDefWithType(QStringLiteral("CFileHandle"));
        _handle = _ownedHandle.get();
    }
    if (auto *fileHandle = handle())
        fileHandle->setFilePath(path);
}

// Empty without a handle. The path comes in the form meant for importing, and linkType() in the
// conversion looks at its last character to tell folder from file.
QString KPWINFileLink::linkTarget() const
{
    auto *fileHandle = handle();
    return fileHandle ? fileHandle->getFilePathForWinImporting() : QString();
}

std::optional<QByteArray> KPWINFileLink::linkData() const
{
    auto *fileHandle = handle();
    if (!fileHandle || !fileHandle->hasFileData())
        return std::nullopt;
    return fileHandle->fileData();
}

// Finds the target by the stored reference, or failing that by its GUID. The GUID is turned into
// an id and looked up as it is, then once more under the id it was remapped to, for objects whose
// id changed on loading.
bool KPWINRelationLink::loadFromStorage(KPBasePersistentStorage &s)
{
    _target = readRef(s, "LinkTarget");
    QByteArray guid;
    if (!_target && s.loadWinGuid(&guid, key("LinkTargetOID")) && s.storageManager()) {
        const QString id = KPWinStrings::stringWithWinGUID(guid);
        _target = s.storageManager()->getObjectById(id);
        if (!_target)
            _target = s.storageManager()->getObjectById(s.storageManager()->getRemappedId(id));
        // Set only when the target was found through its id; a target that came as a direct
        // reference leaves the flag alone.
        _addedToTarget = _target != nullptr;
    }
    readPoint(s, "StartPnt", &_start);
    readPoint(s, "EndPnt", &_end);
    qint32 v = 0;
    if (s.loadLong(&v, key("LineColor")))
        _lineColor = v;
    if (s.loadLong(&v, key("HoverColor")))
        _hoverColor = v;
    if (s.loadLong(&v, key("LineWidth")))
        _lineWidth = v;
    return KPWINObjectLink::loadFromStorage(s);
}

// The target lies in another file, so it is held as an id text beside a file handle and not as a
// pointer.
bool KPWINRelationLinkExternal::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "TargetOId", &_targetObjectId);
    _fileHandle = readRef(s, "FileHandle");
    return KPWINObjectLink::loadFromStorage(s);
}

QString KPWINRelationLinkExternal::targetFilePath() const
{
    auto *handle = kp_checked_cast<KPFileHandle>(_fileHandle);
    return handle ? handle->getFilePathForWinImporting() : QString();
}

QString KPWINRelationLinkExternal::linkTarget() const
{
    // The two-argument form of arg() fills both places in one go, so a "%1" or "%2" inside the
    // file path is not filled by mistake. The path "D:/maps/b" with the id "42" gives
    // "D:/maps/b/42"; without a file handle the result is "/42".
    return QStringLiteral("%1/%2").arg(targetFilePath(), _targetObjectId);
}

// Common part of the resources. A resource may carry a file handle, a link or both; the conversion
// follows the link first and turns to the file only when there is no link.
bool KPWINObjectRes::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "Text", &_text);
    _fileHandle = readRef(s, "FileHandle");
    _link = readRef(s, "LinkObject");
    readBool(s, "IncludeInExport", &_includeInExport);
    return KPWINDisplayableObject::loadFromStorage(s);
}

QString KPWINObjectRes::path() const
{
    auto *handle = kp_checked_cast<KPFileHandle>(_fileHandle);
    return handle ? handle->getFilePathForWinImporting() : QString();
}

// The bytes of a file stored in the map, or no value if there is just a path. The conversion
// writes such bytes out as a file and refers to the copy.
std::optional<QByteArray> KPWINObjectRes::resourceData() const
{
    auto *handle = kp_checked_cast<KPFileHandle>(_fileHandle);
    if (!handle || !handle->hasFileData())
        return std::nullopt;
    return handle->fileData();
}

KPWINObjectLink *KPWINObjectRes::link() const
{
    return kp_checked_cast<KPWINObjectLink>(_link);
}

// The font stays in its stored text form here, unlike in KPWINTextView, where readFont() turns it
// into a QFont.
bool KPWINTextObjectRes::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "FontInfo", &_fontInfo);
    return KPWINObjectRes::loadFromStorage(s);
}

bool KPWINBranchRelationObjectRes::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "FontInfo", &_fontInfo);
    return KPWINObjectRes::loadFromStorage(s);
}

bool KPWINButtonObjectRes::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "FontInfo", &_fontInfo);
    return KPWINObjectRes::loadFromStorage(s);
}

bool KPWINFlashObjectRes::loadFromStorage(KPBasePersistentStorage &s)
{
    readInt(s, "FlashWidth", &_width);
    readInt(s, "FlashHeight", &_height);
    return KPWINObjectRes::loadFromStorage(s);
}

bool KPWINInternalTextObjectRes::loadFromStorage(KPBasePersistentStorage &s)
{
    // Only the presence of these two properties is noted. Their content is not read, but the flag
    // lets the user be told why a note came in without its text.
    _olderForm = s.hasPropertyWithName(key("ObjectRtfText")) || s.hasPropertyWithName(key("TerText"));
    _rtf = s.loadBinaryDataWithPropertyName(key("TerRtfText"));
    _pictures.clear();
    qint32 count = 0;
    if (s.loadLong(&count, key("FileHandleCount"))) {
        // Every picture needs its three properties, so the count cannot be
        // larger than the properties there are: the loop stops at the
        // first picture that is missing.
        for (qint32 i = 0; i < count; ++i) {
            qint32 pictureId = 0;
            auto *handle = kp_checked_cast<KPFileHandle>(
                s.loadObjectRefWithPropertyName(QStringLiteral("FileHandle_%1").arg(i)));
            // A picture without its id or its handle ends the load with false, and the base class
            // is then not loaded. The hyperlink is optional and becomes an empty string. With a
            // count of 3 and nothing stored for picture 1, picture 0 is kept and the loop ends at
            // the second pass.
            if (!s.loadLong(&pictureId, QStringLiteral("FileHandlePictureId_%1").arg(i)) || !handle)
                return false;
            _pictures.insert(pictureId,
                             {handle, s.loadStringWithPropertyName(QStringLiteral("ImageFileHyperlink_%1").arg(i))
                                          .value_or(QString())});
        }
    }
    return KPWINObjectRes::loadFromStorage(s);
}

// Not used
std::optional<platform::AttributedString> KPWINInternalTextObjectRes::attributedStringWithDocumentAttributes(
    QString *errorText) const
{
    // Cleared first, so an empty text afterwards means that nothing went wrong. A caller not
    // interested in the reason may pass null.
    if (errorText)
        errorText->clear();
    const platform::Bundle &bundle = platform::Bundle::main();
    // There are four outcomes. Readable RTF returns the text; unreadable RTF returns no value with
    // the message for bad notes; no RTF but an older form returns no value with the message for
    // old notes; and a note with neither returns no value and no message, so the conversion does
    // not warn. RTF is preferred even if the older form is there too.
    if (_rtf) {
        platform::Error error;
        platform::AttributedString text = platform::RichTextRTF::attributedStringFromRTF(*_rtf, {}, &error);
        if (error.isNull())
            return text;
        if (errorText)
            *errorText = bundle.localizedString(QStringLiteral("PartialImport_Bad_TextNote_Msg"));
        return std::nullopt;
    }
    if (_olderForm && errorText)
        *errorText = bundle.localizedString(QStringLiteral("PartialImport_Old_TextNote__Msg"));
    return std::nullopt;
}

bool KPWINBaseProperty::loadFromStorage(KPBasePersistentStorage &s)
{
    // The value is replaced only if one could be read, so a property without it keeps the default.
    if (auto value = s.loadWinComVariantWithPropertyName(key("Value")))
        _value = *value;
    return KPPersistentObject::loadFromStorage(s);
}

bool KPWINNamedProperty::loadFromStorage(KPBasePersistentStorage &s)
{
    readString(s, "PropertyName", &_name);
    return KPWINBaseProperty::loadFromStorage(s);
}

bool KPWINPropertyMap::loadFromStorage(KPBasePersistentStorage &s)
{
    _properties = s.loadDictionaryAsBinaryWithPropertyName(key("Properties"));
    return KPWINNamedProperty::loadFromStorage(s);
}

// Top of the chain of property classes. Loading a style group reads LevelStyles here, Properties
// in the map, PropertyName in the named property and at last Value in the base.
bool KPWINStyleGroup::loadFromStorage(KPBasePersistentStorage &s)
{
    _styles = readList(s, "LevelStyles");
    return KPWINPropertyMap::loadFromStorage(s);
}

namespace KPWINConvertingUtility {

namespace {
// Unlisted labels give 0, which is also a real type in these tables. A new label that needs
// another number must therefore be entered, as nothing reports a missing one.
int fromTable(const QHash<QString, int> &table, const QString &label)
{
    return table.value(label, 0);
}

// The order counts, not just the content: the frame table below compares the position of an
// ending, so new endings cannot simply be put in the middle.
const QStringList &rootEndings()
{
    static const QStringList endings {QStringLiteral("MM"), QStringLiteral("MM_Image"), QStringLiteral("LR"),
                                      QStringLiteral("LR_Image"), QStringLiteral("TD"), QStringLiteral("TD_Image")};
    return endings;
}
} // namespace

int convertWinStorageLabelToBranchStyleFrameType(const QString &label)
{
    // Built on the first call and then shared. Style 1 gives frame 4, style 3 gives 2, style 4
    // gives 3, and styles 5 to 10 give their own number, each for all six endings:
    // MapStyle3RootNodeTD is 2 and MapStyle7RootNodeLR is 7.
    static const QHash<QString, int> table = [] {
        QHash<QString, int> frames;
        const QStringList &endings = rootEndings();
        for (int style = 1; style <= 10; ++style) {
            for (qsizetype ending = 0; ending < endings.size(); ++ending) {
                // Style 2's frame goes by the label's ending.
                const int type = style == 1 ? 4 : style == 2 ? (ending < 3 ? 1 : 3) : style == 3 ? 2 : style == 4 ? 3 : style;
                frames.insert(QStringLiteral("MapStyle%1RootNode%2").arg(style).arg(endings.at(ending)), type);
            }
        }
        for (const char *label : {"CShapeSubSquare", "CTDSubNode"})
            frames.insert(QString::fromLatin1(label), 1);
        // These would get 0 without an entry too; listing them shows that 0 is their real frame
        // type.
        for (const char *label : {"SubNodeMM", "SubNodeMM_Image", "CMZTSubNode", "CShapeSimpleNodeView"})
            frames.insert(QString::fromLatin1(label), 0);
        frames.insert(QStringLiteral("CSubNodeHandDrawn"), 10);
        frames.insert(QStringLiteral("CMZTMainNode1"), 4);
        return frames;
    }();
    return fromTable(table, label);
}

int convertWinStorageLabelToBranchStyleLineType(const QString &label)
{
    // Straight and other unlisted branches fall through to line type 0.
    static const QHash<QString, int> table {
        {QStringLiteral("CMZTLineBranch"), 1},    {QStringLiteral("CSubNodeHandDrawn"), 2},
        {QStringLiteral("CCrossCurvedBranchView"), 3}, {QStringLiteral("CCurvedLineBranch"), 4},
        {QStringLiteral("CArrowBranchView1"), 5}, {QStringLiteral("CArrowBranchView"), 6},
        {QStringLiteral("CMZTMainBranch2"), 7},
    };
    return fromTable(table, label);
}

int convertWinStorageLabelToBranchCollapserType(const QString &label)
{
    // Only the two round kinds have a number above 0. The entries with 0 give the same answer as a
    // label that is not listed.
    static const QHash<QString, int> table {
        {QStringLiteral("CRoundCollapsedView"), 1}, {QStringLiteral("CSquareRoundCollapsedView"), 2},
        {QStringLiteral("CCollapsedView"), 0},      {QStringLiteral("CLRCollapsedView"), 0},
        {QStringLiteral("CMMCollapsedView"), 0},    {QStringLiteral("CTLCollapsedView"), 0},
    };
    return fromTable(table, label);
}

int convertWinStorageLabelToDocumentLayoutIndex(const QString &label)
{
    // The numbers are layout indexes: 0 for the plain and mind-map documents, 1 for
    // CTDDocumentNode, 2 for the left-right one and 4 for the timeline.
    static const QHash<QString, int> table {
        {QStringLiteral("CDocumentNode"), 0},         {QStringLiteral("CMMDocumentNode"), 0},
        {QStringLiteral("CTimeLineDocumentNode"), 4}, {QStringLiteral("CLRDocumentNode"), 2},
        {QStringLiteral("CTDDocumentNode"), 1},
    };
    return fromTable(table, label);
}

} // namespace KPWINConvertingUtility

namespace KPWINObjectModel {

// The factory names its classes as text, and here the matching meta objects are handed to the
// manager. Calling it again is harmless: the static's initializer runs once, also when threads
// arrive together, and later calls do nothing.
void registerClasses()
{
    static const bool registered = [] {
        for (const QMetaObject *type : {
                 &KPWINDisplayableObject::staticMetaObject, &KPWINSelectRect::staticMetaObject,
                 &KPWINObjectDot::staticMetaObject, &KPWINTimeInfo::staticMetaObject,
                 &KPWINBaseNode::staticMetaObject, &KPWINContainerNode::staticMetaObject,
                 &KPWINNode::staticMetaObject, &KPWINColorList::staticMetaObject,
                 &KPWINDocumentNode::staticMetaObject, &KPWINLRDocumentNode::staticMetaObject,
                 &KPWINTimeLineDocumentNode::staticMetaObject, &KPWINTimeType::staticMetaObject,
                 &KPWINBaseDoc::staticMetaObject, &KPWINMindMapBaseDoc::staticMetaObject,
                 &KPWINMindMapDoc::staticMetaObject, &KPWINLayout::staticMetaObject,
                 &KPWINLayoutLeftRight::staticMetaObject, &KPWINLayoutMindMap::staticMetaObject,
                 &KPWINItemObject::staticMetaObject, &KPWINContainerItem::staticMetaObject,
                 &KPWINTextNote::staticMetaObject, &KPWINBaseView::staticMetaObject,
                 &KPWINNodeView::staticMetaObject, &KPWINTextView::staticMetaObject,
                 &KPWINNoteTextView::staticMetaObject, &KPWINImageView::staticMetaObject,
                 &KPWINFloatingImageView::staticMetaObject, &KPWINIconView::staticMetaObject,
                 &KPWINSubNode::staticMetaObject, &KPWINMZTSubNode::staticMetaObject,
                 &KPWINMainNode::staticMetaObject, &KPWINMainNodeShapeSquare::staticMetaObject,
                 &KPWINMainNodeShapeSquareRound::staticMetaObject, &KPWINCollapsedView::staticMetaObject,
                 &KPWINMMCollapsedView::staticMetaObject, &KPWINRoundCollapsedView::staticMetaObject,
                 &KPWINBranchView::staticMetaObject, &KPWINMZTLineBranch::staticMetaObject,
                 &KPWINBoundaryView::staticMetaObject, &KPWINInfoView::staticMetaObject,
                 &KPWINObjectLink::staticMetaObject, &KPWINUrlLink::staticMetaObject,
                 &KPWINMailLink::staticMetaObject, &KPWINFileLink::staticMetaObject,
                 &KPWINRelationLink::staticMetaObject, &KPWINRelationLinkExternal::staticMetaObject,
                 &KPWINObjectRes::staticMetaObject, &KPWINTextObjectRes::staticMetaObject,
                 &KPWINBranchRelationObjectRes::staticMetaObject, &KPWINButtonObjectRes::staticMetaObject,
                 &KPWINFlashObjectRes::staticMetaObject, &KPWINInternalTextObjectRes::staticMetaObject,
                 &KPWINBaseProperty::staticMetaObject, &KPWINNamedProperty::staticMetaObject,
                 &KPWINPropertyMap::staticMetaObject, &KPWINStyleGroup::staticMetaObject})
            KPPersistentObjectManager::registerClass(*type);
        return true;
    }();
    (void)registered;
}

} // namespace KPWINObjectModel
