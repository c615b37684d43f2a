#pragma once

#include <QIcon>
#include <QString>
#include <QVariantMap>

namespace platform {
class Bundle;
struct Error;
} // namespace platform

// The string table that describes every toolbar item, by item identifier ID:
// ID+"Caption", ID+"ToolTip", ID+"Image" (an image of "Images/toolbar"),
// ID+"ClassView" ("NSPopUpButton", "NSSegmentedControl", else a button),
// ID+"BehaviorType" ("KPToggleType" for a toggle button), ID+"Segments" and,
// per segment i, ID+"Caption_"+i, ID+"ToolTip_"+i, ID+"Image_"+i and
// ID+"ID_"+i (its tag); beside them picture keys naming state images
// ("KPFilterImage_On").
//
//     const QNToolbarTable &table = QNToolbarTable::shared();
//     QString caption = table.caption(QStringLiteral("KPAddBranch"));   // "Topic"
//
// A missing entry reads as its default, never as an error: an item without
// entries is captioned, tipped and pictured by its identifier.
class QNToolbarTable
{
public:
    // "toolbar_L".
    static QString sourceTableName();
    // The table of the program's resources, read once; a missing or damaged
    // table is logged and reads as empty.
    static const QNToolbarTable &shared();
    // The table of a bundle; a missing or damaged one is logged and empty.
    static QNToolbarTable fromBundle(const platform::Bundle &bundle);
    // A damaged table is empty, and *outError tells why.
    static QNToolbarTable fromData(const QByteArray &data, platform::Error *outError = nullptr);

    explicit QNToolbarTable(QVariantMap strings = {})
        : _strings(std::move(strings))
    {
    }

    bool isEmpty() const { return _strings.isEmpty(); }
    // The entry's text; `defaultValue` when it is absent or not a string.
    QString string(const QString &key, const QString &defaultValue = {}) const;

    QString caption(const QString &identifier) const;
    QString toolTip(const QString &identifier) const;
    QString classView(const QString &identifier) const;
    QString behaviorType(const QString &identifier) const;
    // The item's own image name; empty when the table names none.
    QString imageName(const QString &identifier) const;
    int segmentCount(const QString &identifier) const;
    QString segmentCaption(const QString &identifier, int segment) const;
    QString segmentToolTip(const QString &identifier, int segment) const;
    QString segmentImageName(const QString &identifier, int segment) const;
    int segmentTag(const QString &identifier, int segment) const;

    // The picture of the name, from "Images/toolbar"; null when there is none.
    static QIcon imageNamed(const QString &name);
    // The item's own image (null when it names none).
    QIcon imageForIdentifier(const QString &identifier) const;
    // The image a picture key names (null when absent).
    QIcon imageForName(const QString &key) const;

private:
    QVariantMap _strings;
};
