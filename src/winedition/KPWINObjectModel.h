#pragma once

#include "foundation/graphics/RawRepresentation.h"
#include "platform/AttributedString.h"

// The classes of a Windows-edition map's object graph, read through the
// persistent-object framework: documents, nodes and their containers,
// times and colours, and the views, resources, links and property objects
// of a node. They are read-only: saving one is refused.
#include "package/KPBasePersistentStorage.h"
#include "package/KPFileHandle.h"
#include "package/KPPersistentObject.h"
#include "package/KPWINComVariant.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <optional>

#include "winedition/KPWINStdTimeValue.h"

class KPWINDocumentNode;
class KPWINTextView;

// A colour as a view stores it: by id in the document's colour list
// (style), or given.
struct KPWINColorStruct
{
    bool style = false;
    quint32 colorID = 0;
    QColor color;
    static KPWINColorStruct read(KPBasePersistentStorage &storage, const QString &prefix);
    static KPWINColorStruct byId(quint32 colorId) { return {true, colorId, {}}; }
    // A colour not known yet takes its id's entry in the document's colour
    // list, when the list has one; a given colour never changes.
    void resolve(const KPWINDocumentNode *document);
};

// What the Windows edition's property sheets ask of an object. The graph
// here is read-only: no object lists properties of its own, and an update
// changes nothing.
class KPWINPropertyObject
{
public:
    virtual ~KPWINPropertyObject() = default;
    QStringList getProperties() const { return {}; }
    QString getPropertyValueForName(const QString &) const { return QStringLiteral(""); }
    virtual bool updatePropertyValueForPropertyName(const QVariant &value, const QString &name) = 0;
};

class KPWINDisplayableObject : public KPPersistentObject, public KPWINPropertyObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINDisplayableObject() = default;
    bool saveToStorage(KPBasePersistentStorage &storage, bool recursive) override;
    // Ends by marking the object changed (update with 2).
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    bool updatePropertyValueForPropertyName(const QVariant &, const QString &) override { return true; }
    // Marks the object changed, and its selection rectangle with the hint 4.
    virtual void update(int hint);
    const QRectF &boundingRect() const { return _boundingRect; }
    bool visible() const { return _visible; }
    KPPersistentObject *selectRect() const { return _selectRect; }

private:
    bool _visible = false;
    QRectF _boundingRect;
    int _drawingLayer = 3;
    KPPersistentObject *_selectRect = nullptr;
    // A graph whose selection rectangles name one another marks each once.
    bool _updating = false;
};

class KPWINSelectRect : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINSelectRect() = default;
    void update(int) override { KPWINDisplayableObject::update(4); }
};

class KPWINObjectDot : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINObjectDot() = default;
};

class KPWINTimeInfo : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINTimeInfo() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    // The stored times, each a new time of the document's time scale.
    KPWINStdTimeValue startTime(int documentTimeScaleType) const;
    KPWINStdTimeValue endTime(int documentTimeScaleType) const;
    int startFormatRes() const { return _startFormatRes; }
    int endFormatRes() const { return _endFormatRes; }
    // Set when a relative end overflowed; the end is then no date.
    bool endOverflowed() const { return _endOverflowed; }

private:
    double _startTime = 0;
    double _endTime = 0;
    int _startFormatRes = 0;
    int _endFormatRes = 0;
    bool _endOverflowed = false;
    QString _groupId;
};

class KPWINBaseNode : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINBaseNode() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QList<KPPersistentObject *> &subNodes() const { return _subNodes; }
    const QList<KPPersistentObject *> &resourses() const { return _resources; }
    const QList<KPPersistentObject *> &linkedObjects() const { return _linkedObjects; }
    const QList<KPPersistentObject *> &externalObjects() const { return _externalObjects; }
    bool collapsed() const { return _collapsed; }
    bool includeInExport() const { return _includeInExport; }
    KPWINTimeInfo *timeInfo() const;
    void clearResources() { _resources.clear(); }

private:
    QList<KPPersistentObject *> _subNodes, _linkedObjects, _externalObjects, _resources;
    bool _collapsed = false;
    bool _includeInExport = false;
    KPPersistentObject *_layout = nullptr, *_objectDot = nullptr, *_timeInfo = nullptr;
    int _level = 0, _priority = 0, _percentComplete = 0;
};

class KPWINContainerNode : public KPWINBaseNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINContainerNode() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QList<KPPersistentObject *> &objectList() const { return _objectList; }
    KPPersistentObject *objectForType(const QMetaObject &type) const;

private:
    QList<KPPersistentObject *> _objectList;
    int _gaps[4] = {0, 0, 0, 0};
    int _arrangement = 0, _columnsGap = 0;
};

class KPWINNode : public KPWINContainerNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINNode() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    KPPersistentObject *branchView() const { return _branchView; }
    KPPersistentObject *baseView() const { return _baseView; }
    KPPersistentObject *boundaryView() const { return _boundaryView; }
    KPPersistentObject *collapsedView() const { return _collapsedView; }
    KPPersistentObject *infoView() const { return _infoView; }
    QString title() const;
    QString textNote() const;

    // What the node says of its look. Each has query tells whether the node
    // says anything; its get twin answers the value (0, false, no colour or
    // no font when it says nothing). Colours given by id are looked up in
    // the colour list of the Windows document node.
    int getBranchFrameType() const;
    int getBranchLineType() const;
    bool hasBranchLineWidth() const;
    int getBranchLineWidth() const;
    bool hasBranchLineColor(const KPWINDocumentNode *document) const;
    QColor getBranchLineColor(const KPWINDocumentNode *document) const;
    bool hasBranchFrameLineColor() const;
    QColor getBranchFrameLineColor() const;
    bool hasBranchFrameFillHorizontal() const;
    bool getBranchFrameFillHorizontal() const;
    bool hasBranchFrameLineRoundness() const;
    int getBranchFrameLineRoundness() const;
    bool hasBranchStyleFillType() const { return true; }
    int getBranchStyleFillType() const;
    bool hasBranchFrameFillColor() const;
    QColor getBranchFrameFillColor(const KPWINDocumentNode *document) const;
    bool hasBranchFrameFillAltColor() const;
    QColor getBranchFrameFillAltColor() const;
    bool hasBranchTextColor(const KPWINDocumentNode *document) const;
    QColor getBranchTextColor(const KPWINDocumentNode *document) const;
    bool hasBranchTextBackgroundColor(const KPWINDocumentNode *document) const;
    QColor getBranchTextBackgroundColor(const KPWINDocumentNode *document) const;
    bool hasBranchTextFont() const;
    std::optional<QFont> getBranchTextFont() const;
    bool hasBranchCollapserType() const;
    int getBranchCollapserType() const;

private:
    KPWINTextView *titleView() const;

    KPPersistentObject *_branchView = nullptr, *_baseView = nullptr, *_boundaryView = nullptr,
                       *_collapsedView = nullptr, *_textNote = nullptr, *_infoView = nullptr;
    QString _boundaryType;
    bool _showInfoView = false;
};

// A named colour of a document's colour list.
class KPWINColorObject
{
public:
    // The colour of a raw ARGB value; none for 0.
    static KPWINColorObject colorObjectWithName(const QString &name, quint32 rawColor);
    const QString &name() const { return _name; }
    const QColor &color() const { return _color; }

private:
    QString _name;
    QColor _color;
};

class KPWINColorList : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINColorList() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    // No colour for an id the list does not hold.
    QColor colorForIndex(quint32 colorId) const { return _colorMap.value(colorId).color(); }
    const QMap<quint32, KPWINColorObject> &colorMap() const { return _colorMap; }
    qsizetype size() const { return _colorMap.size(); }

private:
    QMap<quint32, KPWINColorObject> _colorMap;
};

class KPWINDocumentNode : public KPWINBaseNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINDocumentNode() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QColor &bgColor() const { return _bgColor; }
    int horizontalGap() const { return _horizontalGap; }
    int verticalGap() const { return _verticalGap; }
    bool showRelations() const { return _showRelations; }
    bool doWordWrapText() const { return _wordWrap; }
    const QString &currentRootStyle() const { return _rootStyle; }
    const QString &currentDocStyle() const { return _docStyle; }
    KPPersistentObject *style() const { return _style; }
    QPoint documentCenter() const { return _center; }
    QColor getColorFromStyleId(quint32 colorId) const;
    // By the label the node was read under (table D of
    // KPWINConvertingUtility).
    int getMacDocumentLayoutIndex() const;

private:
    KPPersistentObject *_colorList = nullptr;
    // A document without a stored page colour has a white page.
    QColor _bgColor = Qt::white;
    int _horizontalGap = 0, _verticalGap = 0;
    bool _showRelations = false, _wordWrap = false;
    QPoint _center {1000, 1000};
    QSize _minNodeSize;
    QString _tempFilePath, _rootStyle, _docStyle;
    KPPersistentObject *_style = nullptr;
};

class KPWINLRDocumentNode : public KPWINDocumentNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINLRDocumentNode() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;

private:
    bool _layoutRight = false;
};

class KPWINTimeLineDocumentNode : public KPWINDocumentNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINTimeLineDocumentNode() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
};

class KPWINTimeType : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINTimeType() = default;
};

class KPWINBaseDoc : public KPPersistentObject, public KPWINPropertyObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINBaseDoc() = default;
    bool saveToStorage(KPBasePersistentStorage &storage, bool recursive) override;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    // Refused as "Not implemented", and answered true.
    bool updatePropertyValueForPropertyName(const QVariant &value, const QString &name) override;
    KPPersistentObject *documentNode() const { return _documentNode; }
    KPWINTimeType *timeType() const;

private:
    KPPersistentObject *_drawNode = nullptr, *_documentNode = nullptr, *_timeType = nullptr;
    QList<KPPersistentObject *> _resources;
};

// The summary a mind-map document stores beside its own properties: texts
// and times of the file's summary, and the print footer. Not an object of
// the graph: the document reads it from its own storage.
class KPWINSummaryInfo
{
public:
    // Answers true: every value may be missing.
    bool loadFromStorage(KPBasePersistentStorage &storage);

    // "SummaryTitle", "Subject", "Author", "Keywords", "Comments",
    // "RevisionNumber", "LastAuthor", "AppName", "Manager", "Category",
    // "Company", "PrintFooterFont" and "PrintFooterFormatString" (where
    // "AUTHER" is read as "AUTHOR"); empty when not stored.
    QString text(const QString &name) const { return _texts.value(name); }
    // "CreatedTime", "LastSaveTime", "LastPrintedTime", "EditTime",
    // "AccessedTime", as stored; none when not stored.
    std::optional<qint64> time(const QString &name) const;
    qint32 printFooterAlignment() const { return _printFooterAlignment; }

private:
    QMap<QString, QString> _texts;
    QMap<QString, qint64> _times;
    qint32 _printFooterAlignment = 0;
};

class KPWINMindMapBaseDoc : public KPWINBaseDoc
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMindMapBaseDoc() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QSizeF &documentSize() const { return _documentSize; }
    int zoomFactor() const { return _zoom; }
    const KPWINSummaryInfo &summaryInfo() const { return _summary; }

private:
    QSizeF _documentSize;
    bool _filesIntegrated = false;
    int _buildNr = 0, _zoom = 0, _currentView = 0;
    QString _editionName;
    KPWINSummaryInfo _summary;
};

class KPWINMindMapDoc : public KPWINMindMapBaseDoc
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMindMapDoc() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;

private:
    bool _endTimeFlags[4] = {false, false, false, false};
};

class KPWINLayout : public KPPersistentObject, public KPWINPropertyObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINLayout() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    // Refused as "Not implemented", and answered true.
    bool updatePropertyValueForPropertyName(const QVariant &value, const QString &name) override;

private:
    bool _enabled = false;
};

class KPWINLayoutLeftRight : public KPWINLayout
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINLayoutLeftRight() = default;
};

class KPWINLayoutMindMap : public KPWINLayoutLeftRight
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINLayoutMindMap() = default;
};

class KPWINItemObject : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINItemObject() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    KPPersistentObject *getObject() const { return _object; }

private:
    int _arrange = 0, _gap = 0;
    KPPersistentObject *_object = nullptr;
};

class KPWINContainerItem : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINContainerItem() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QList<KPPersistentObject *> &objectList() const { return _objectList; }
    KPPersistentObject *objectForType(const QMetaObject &type) const;

private:
    int _index = 0, _maxWidth = 0;
    QList<KPPersistentObject *> _objectList;
};

class KPWINTextNote : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINTextNote() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QString &text() const { return _text; }

private:
    QString _text;
    QPoint _offset;
    int _width = 200, _height = 150;
};

// Views (the second half of the model).

class KPWINBaseView : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINBaseView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    // Gives the view's colours stored by id their entries in the document
    // node's colour list; each class first lets its base class resolve.
    virtual void checkColors(const KPWINDocumentNode *) {}

protected:
    // The colour once the view's colours are resolved.
    QColor resolved(const KPWINDocumentNode *document, const KPWINColorStruct &color)
    {
        checkColors(document);
        return color.color;
    }

public:

private:
    int _gaps[4] = {0, 0, 0, 0};
    QString _bgImagePath, _relImagePath;
};

class KPWINNodeView : public KPWINBaseView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINNodeView() = default;
};

class KPWINTextView : public KPWINNodeView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINTextView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    void checkColors(const KPWINDocumentNode *document) override;
    const QString &text() const { return _text; }
    // The font of the stored font-info string; none without one.
    const std::optional<QFont> &textFont() const { return _textFont; }
    QColor bgColor(const KPWINDocumentNode *document);
    QColor textColor(const KPWINDocumentNode *document);

private:
    QString _text;
    std::optional<QFont> _textFont;
    KPWINColorStruct _bgColor, _textColor;
    bool _wordWrap = false;
    int _maxWidth = 0, _align = 0;
};

class KPWINNoteTextView : public KPWINTextView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINNoteTextView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    QColor lineColor() const { return RawRepresentation::colorWithRawRGB(_lineColor); }
    QColor frameColor() const { return RawRepresentation::colorWithRawRGB(_frameColor); }
    int lineWidth() const { return _lineWidth; }
    int frameWidth() const { return _frameWidth; }
    bool includeInExport() const { return false; }

private:
    int _lineWidth = 0, _frameWidth = 0;
    QPoint _start, _end;
    quint32 _frameColor = 0, _lineColor = 0;
};

class KPWINImageView : public KPWINNodeView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINImageView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    KPFileHandle *fileHandle() const;
    QString imagePath() const;
    // The picture's bytes when the document carries them.
    std::optional<QByteArray> embeddedImageData() const;
    const QString &name() const { return _name; }
    bool includeInExport() const { return _includeInExport; }
    bool maintainAspectRatio() const { return _maintainAspectRatio; }
    float macOpacity() const { return float(_opacity) / 100.0f; }

private:
    KPPersistentObject *_fileHandle = nullptr;
    bool _includeInExport = false, _maintainAspectRatio = false;
    QString _name;
    int _opacity = 100;
};

class KPWINFloatingImageView : public KPWINImageView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINFloatingImageView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    QColor lineColor() const { return RawRepresentation::colorWithRawRGB(_lineColor); }
    int lineWidth() const { return _lineWidth; }

private:
    QPoint _start, _end;
    quint32 _lineColor = 0;
    int _lineWidth = 0;
};

class KPWINIconView : public KPWINNodeView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINIconView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QStringList &icons() const { return _icons; }

private:
    QStringList _icons;
    QSize _iconSize;
};

// A sub-topic's shape: its background and line take the colour list's
// entries 5 and 2; its text colours are none.
class KPWINSubNode : public KPWINNodeView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINSubNode() = default;
    void checkColors(const KPWINDocumentNode *document) override;
    QColor bgColor(const KPWINDocumentNode *document);
    QColor branchColor(const KPWINDocumentNode *document);
    // The text colour's struct is never resolved, and the text background
    // and hover colours have none.
    QColor textColor() const { return _textColor.color; }
    QColor textBGColor() const { return _textBGColor.color; }
    QColor hooverColor() const { return {}; }

private:
    KPWINColorStruct _bgColor = KPWINColorStruct::byId(5), _textColor = KPWINColorStruct::byId(6),
                     _branchColor = KPWINColorStruct::byId(2), _textBGColor;
};

class KPWINMZTSubNode : public KPWINSubNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMZTSubNode() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    int lineWidth() const { return _lineWidth; }

private:
    int _lineWidth = 1;
};

class KPWINMainNode : public KPWINNodeView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMainNode() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    void checkColors(const KPWINDocumentNode *document) override;
    QColor bgColor(const KPWINDocumentNode *document);

private:
    KPWINColorStruct _bgColor;
    std::optional<quint32> _lineColor;
};

class KPWINMainNodeShapeSquare : public KPWINMainNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMainNodeShapeSquare() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    // The stored "BGColorValue" as ARGB; no colour when none is stored.
    QColor rootColor1() const;
    bool gradientIsHrz() const { return _hrz; }
    int borderRoundness() const { return _roundness; }

private:
    std::optional<quint32> _rootColor1;
    bool _hrz = false;
    int _roundness = 0;
};

class KPWINMainNodeShapeSquareRound : public KPWINMainNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMainNodeShapeSquareRound() = default;
};

class KPWINCollapsedView : public KPWINNodeView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINCollapsedView() = default;
};

class KPWINMMCollapsedView : public KPWINCollapsedView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMMCollapsedView() = default;
};

class KPWINRoundCollapsedView : public KPWINMMCollapsedView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINRoundCollapsedView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;

private:
    std::optional<quint32> _borderColor;
};

class KPWINBranchView : public KPWINBaseView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINBranchView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    void checkColors(const KPWINDocumentNode *document) override;
    QColor branchColor(const KPWINDocumentNode *document);

private:
    QPoint _start, _end;
    KPWINColorStruct _branchColor;
};

class KPWINMZTLineBranch : public KPWINBranchView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMZTLineBranch() = default;
};

class KPWINBoundaryView : public KPWINBaseView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINBoundaryView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    // A colour whose id the list does not hold is black.
    void checkColors(const KPWINDocumentNode *document) override;
    QColor boundaryColor(const KPWINDocumentNode *document);
    QColor boundaryFillColor(const KPWINDocumentNode *document);

private:
    KPWINColorStruct _color, _fill;
    int _roundness = 0, _dash = 0, _lineWidth = 0;
};

class KPWINInfoView : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINInfoView() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    QColor fontColor() const { return RawRepresentation::colorWithRawRGB(_fontColor); }
    QColor borderColor() const { return RawRepresentation::colorWithRawRGB(_borderColor); }
    QColor fillColor() const { return RawRepresentation::colorWithRawRGB(_fillColor); }
    float borderWidth() const { return _borderWidth; }
    // The font of the stored font-info string; none without one.
    const std::optional<QFont> &font() const { return _font; }

private:
    quint32 _fontColor = 0, _borderColor = 0, _fillColor = 0;
    std::optional<QFont> _font;
    float _borderWidth = 0;
};

// Links.

class KPWINObjectLink : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINObjectLink() = default;
    virtual QString linkTarget() const { return {}; }
};

class KPWINUrlLink : public KPWINObjectLink
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINUrlLink() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    QString linkTarget() const override { return _url; }

private:
    QString _url;
    bool _newWindow = false;
};

class KPWINMailLink : public KPWINObjectLink
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMailLink() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    QString linkTarget() const override { return _address; }

private:
    QString _address;
};

class KPWINFileLink : public KPWINObjectLink
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINFileLink() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    QString linkTarget() const override;
    void setLinkTarget(const QString &path);
    std::optional<QByteArray> linkData() const;

private:
    KPFileHandle *handle() const;
    KPPersistentObject *_handle = nullptr;
    std::shared_ptr<KPPersistentObject> _ownedHandle;
};

class KPWINRelationLink : public KPWINObjectLink
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINRelationLink() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    QString linkTarget() const override { return _target ? _target->objectId() : QString(); }
    KPPersistentObject *target() const { return _target; }

private:
    KPPersistentObject *_target = nullptr;
    bool _addedToTarget = false;
    QPoint _start, _end;
    std::optional<qint32> _lineColor, _hoverColor, _lineWidth;
};

class KPWINRelationLinkExternal : public KPWINObjectLink
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINRelationLinkExternal() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    QString linkTarget() const override;
    const QString &targetObjectId() const { return _targetObjectId; }
    QString targetFilePath() const;

private:
    QString _targetObjectId;
    KPPersistentObject *_fileHandle = nullptr;
};

// Resources.

class KPWINObjectRes : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINObjectRes() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QString &text() const { return _text; }
    QString path() const;
    std::optional<QByteArray> resourceData() const;
    KPWINObjectLink *link() const;
    bool includeInExport() const { return _includeInExport; }

private:
    QString _text;
    KPPersistentObject *_fileHandle = nullptr, *_link = nullptr;
    bool _includeInExport = false;
};

class KPWINTextObjectRes : public KPWINObjectRes
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINTextObjectRes() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;

private:
    QString _fontInfo;
};

class KPWINBranchRelationObjectRes : public KPWINObjectRes
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINBranchRelationObjectRes() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;

private:
    QString _fontInfo;
};

class KPWINButtonObjectRes : public KPWINObjectRes
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINButtonObjectRes() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;

private:
    QString _fontInfo;
};

class KPWINFlashObjectRes : public KPWINObjectRes
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINFlashObjectRes() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;

private:
    int _width = 0, _height = 0;
};

class KPWINInternalTextObjectRes : public KPWINObjectRes
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINInternalTextObjectRes() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const std::optional<QByteArray> &rtfText() const { return _rtf; }
    // A note stored only in the older forms, which are not read.
    bool hasOlderNote() const { return _olderForm; }
    // The note as rich text, from its RTF; none without RTF or when the RTF
    // does not read, and then *errorText tells the user why a note that was
    // stored came out empty (left empty for a resource without a note).
    std::optional<platform::AttributedString> attributedStringWithDocumentAttributes(
        QString *errorText) const;
    qsizetype pictureCount() const { return _pictures.size(); }

private:
    std::optional<QByteArray> _rtf;
    bool _olderForm = false;
    QMap<qint32, std::pair<KPFileHandle *, QString>> _pictures;
};

// Property objects.

class KPWINBaseProperty : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINBaseProperty() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const KPWINComVariant &propertyValue() const { return _value; }

private:
    KPWINComVariant _value;
};

class KPWINNamedProperty : public KPWINBaseProperty, public KPWINPSEMapKey
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINNamedProperty() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QString &propertyName() const { return _name; }
    QString getMapKey() const override { return _name; }

private:
    QString _name;
};

class KPWINPropertyMap : public KPWINNamedProperty
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINPropertyMap() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QMap<QString, KPPersistentObject *> &properties() const { return _properties; }

private:
    QMap<QString, KPPersistentObject *> _properties;
};

class KPWINStyleGroup : public KPWINPropertyMap
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINStyleGroup() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QList<KPPersistentObject *> &styles() const { return _styles; }

private:
    QList<KPPersistentObject *> _styles;
};

// The Windows edition's storage labels read as the look they stand for;
// each table is made once, and a label it does not hold gives 0.
namespace KPWINConvertingUtility {
// Table A: the frame type of a node's shape view.
int convertWinStorageLabelToBranchStyleFrameType(const QString &label);
// Table B: the line type of a node's branch view.
int convertWinStorageLabelToBranchStyleLineType(const QString &label);
// Table C: the collapser type of a node's collapse marker.
int convertWinStorageLabelToBranchCollapserType(const QString &label);
// Table D: the layout index of a document node; "CTDDocumentNode" counts
// as the top-down layout (1).
int convertWinStorageLabelToDocumentLayoutIndex(const QString &label);
} // namespace KPWINConvertingUtility

namespace KPWINObjectModel {
// Makes the classes known to the object manager; harmless to call again.
void registerClasses();
} // namespace KPWINObjectModel
