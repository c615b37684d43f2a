#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>

#include <functional>

class KPNode;
class KPReferenceNode;

// A content problem found in a document: a title, a message for the user, the
// node it belongs to and the data a solution needs.
//
//     node->addWarning(KPWarning::warningWithMessage(
//             QStringLiteral("Missing icon: the icon \"happy\" is not embedded"), node, {}));
//
// The owner link is weak: a node keeps its warnings, so a strong link back
// would keep both alive for ever.
class KPWarning
{
public:
    KPWarning(const QString &title, const QString &message, KPNode *owner, const QVariantMap &info);

    // The text before ": " is the title and the rest the message; without
    // ": " the title is the localized "Warnings" and the message the whole text.
    static std::shared_ptr<KPWarning> warningWithMessage(
        const QString &message, KPNode *owner, const QVariantMap &info);
    // The title key is localized from the "Warnings" string table.
    static std::shared_ptr<KPWarning> warningWithTitle(
        const QString &titleKey, const QString &message, KPNode *owner, const QVariantMap &info);

    const QString &title() const { return _title; }
    const QString &message() const { return _message; }
    KPNode *owner() const;
    const QVariantMap &info() const { return _info; }
    // The reference the warning is about (info "referenceNode"), or none.
    KPReferenceNode *referenceNode() const;

    // Opens the tool in which the user locates a reference's file; the
    // editing tools install it.
    using LocateReference = std::function<void(KPReferenceNode *reference)>;
    static void setLocateReference(LocateReference locate);
    static const LocateReference &locateReference();

private:
    QString _title;
    QString _message;
    QPointer<QObject> _owner;
    QVariantMap _info;
};

// The text of the key in the "Warnings" string table, or the key itself.
QString KPWarningMessage(const QString &key);
