#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class KPBranchNode;
class KPTaskNode;

// A task's predecessor links as one line of text, and such a line read back
// into plain link descriptions: each item is the predecessor's entry number,
// an optional link type code and an optional signed lag, items joined by ";":
//
//     formatter.stringForObjectValue(task);       // "3;5SS;7FS+2 days;9FF-1 day"
//     formatter.setBranch(branch);
//     formatter.getObjectValue(&links, QStringLiteral("7FS+2d"), &error);
//
// Reading changes nothing in the model; the caller applies the descriptions.
class KPPredecessorsFormatter
{
public:
    // Keys of a link description.
    static const QString KPEntryItem; // "entry": entry number of the predecessor
    static const QString KPTypeItem; // "type": link type, 1 (FS) when the item names none
    static const QString KPValueItem; // "value": lag in seconds, or the percentage
    static const QString KPFormatItem; // "format": the lag's format code, 21 without lag

    KPBranchNode *branch() const { return _branch; }
    // The branch whose task is edited; reading needs its project. Not owned.
    void setBranch(KPBranchNode *branch) { _branch = branch; }

    // The list text of a task attached to a document; empty otherwise.
    QString stringForObjectValue(KPTaskNode *task) const;
    // Empty items are left out; false, with the reason, for an item that is
    // not read whole, and with "Wrong duration format" for a lag that does
    // not read.
    bool getObjectValue(
        QList<QVariantMap> *outLinks, const QString &text, QString *errorDescription) const;

private:
    KPBranchNode *_branch = nullptr;
};
