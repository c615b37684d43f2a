#pragma once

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
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <memory>

class KPWINStdTimeValue;

namespace KPWINColors {
// 0xAARRGGBB with that alpha; 0x00RRGGBB opaque.
QColor colorWithRawARGB(quint32 raw);
QColor colorWithRawRGB(quint32 raw);
} // namespace KPWINColors

// A colour as a view stores it: by id in the document's colour list, or given.
struct KPWINColorStruct
{
    bool style = false;
    quint32 colorID = 0;
    QColor color;
    static KPWINColorStruct read(KPBasePersistentStorage &storage, const QString &prefix);
};

class KPWINDisplayableObject : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINDisplayableObject() = default;
    bool saveToStorage(KPBasePersistentStorage &storage, bool recursive) override;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QRectF &boundingRect() const { return _boundingRect; }
    bool visible() const { return _visible; }

private:
    bool _visible = false;
    QRectF _boundingRect;
    int _drawingLayer = 3;
    KPPersistentObject *_selectRect = nullptr;
};

class KPWINSelectRect : public KPWINDisplayableObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINSelectRect() = default;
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
    double startSeconds() const { return _startTime; }
    double endSeconds() const { return _endTime; }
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

private:
    KPPersistentObject *_branchView = nullptr, *_baseView = nullptr, *_boundaryView = nullptr,
                       *_collapsedView = nullptr, *_textNote = nullptr, *_infoView = nullptr;
    QString _boundaryType;
    bool _showInfoView = false;
};

class KPWINColorList : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINColorList() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    QColor colorForIndex(quint32 colorId) const { return _colorMap.value(colorId).second; }
    qsizetype size() const { return _colorMap.size(); }

private:
    QMap<quint32, std::pair<QString, QColor>> _colorMap;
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
    // By the label the node was read under; "CTDDocumentNode" counts as the
    // top-down layout (1).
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

class KPWINBaseDoc : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINBaseDoc() = default;
    bool saveToStorage(KPBasePersistentStorage &storage, bool recursive) override;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    KPPersistentObject *documentNode() const { return _documentNode; }
    KPWINTimeType *timeType() const;

private:
    KPPersistentObject *_drawNode = nullptr, *_documentNode = nullptr, *_timeType = nullptr;
    QList<KPPersistentObject *> _resources;
};

class KPWINMindMapBaseDoc : public KPWINBaseDoc
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINMindMapBaseDoc() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;
    const QSizeF &documentSize() const { return _documentSize; }
    int zoomFactor() const { return _zoom; }

private:
    QSizeF _documentSize;
    bool _filesIntegrated = false;
    int _buildNr = 0, _zoom = 0, _currentView = 0;
    QString _editionName;
    QMap<QString, QString> _summary;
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

class KPWINLayout : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINLayout() = default;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;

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
    const QString &text() const { return _text; }
    const QString &fontInfo() const { return _fontInfo; }
    const KPWINColorStruct &bgColorStruct() const { return _bgColor; }
    const KPWINColorStruct &textColorStruct() const { return _textColor; }

private:
    QString _text, _fontInfo;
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
    QColor lineColor() const { return KPWINColors::colorWithRawRGB(_lineColor); }
    QColor frameColor() const { return KPWINColors::colorWithRawRGB(_frameColor); }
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
    QColor lineColor() const { return KPWINColors::colorWithRawRGB(_lineColor); }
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

class KPWINSubNode : public KPWINNodeView
{
    Q_OBJECT
public:
    Q_INVOKABLE KPWINSubNode() = default;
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
    const KPWINColorStruct &bgColorStruct() const { return _bgColor; }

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
    QColor fontColor() const { return KPWINColors::colorWithRawRGB(_fontColor); }
    QColor borderColor() const { return KPWINColors::colorWithRawRGB(_borderColor); }
    QColor fillColor() const { return KPWINColors::colorWithRawRGB(_fillColor); }
    float borderWidth() const { return _borderWidth; }

private:
    quint32 _fontColor = 0, _borderColor = 0, _fillColor = 0;
    QString _font;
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

namespace KPWINObjectModel {
// Makes the classes known to the object manager; harmless to call again.
void registerClasses();
} // namespace KPWINObjectModel
