#pragma once

#include "model/KPNode.h"

#include <QList>
#include <QMetaType>
#include <memory>

// A person of a bibliography source (an author, an editor ...): first,
// last and middle name, kept in the node's own storage under
// "person.firstName", "person.lastName" and "person.middleName", so that
// they are saved and undone like any property. Its parent is the source.
//
//     auto person = KPPersonItem::personWithString(QStringLiteral("Lee, Ann May"));
//     person->stringRepresentation();   // "Lee, Ann May"
class KPPersonItem : public KPNode
{
    Q_OBJECT

public:
    KPPersonItem();
    explicit KPPersonItem(Uninitialised);

    static std::shared_ptr<KPPersonItem> personWithNames(
        const QString &firstName, const QString &lastName, const QString &middleName);
    // A name as typed: one word is the last name; two are last and first;
    // three last, first and middle; four or more first, middle (the words
    // between) and last. Punctuation around words is dropped.
    static std::shared_ptr<KPPersonItem> personWithString(const QString &text);
    // Null when the element does not read.
    static std::shared_ptr<KPPersonItem> personWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError);

    std::shared_ptr<KPNode> copy() const override;

    // Null when unset.
    QString firstName();
    QString lastName();
    QString middleName();
    void setFirstName(const QString &name);
    void setLastName(const QString &name);
    void setMiddleName(const QString &name);

    // "Last, First Middle" without the parts that are missing.
    QString stringRepresentation();

    // The "person" element.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
};

using KPPersonList = QList<std::shared_ptr<KPPersonItem>>;
Q_DECLARE_METATYPE(KPPersonList)
