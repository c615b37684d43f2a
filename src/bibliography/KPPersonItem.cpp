/*
 * Keeps the three parts of a person's name as node properties and converts them from typed text,
 * into display text and to and from XML. Typed text goes through personWithString, which assigns
 * the words by their number and builds the node with personWithNames. Getters and setters share
 * the three keys below, so stringRepresentation reads what the setters stored. A node that is read
 * or copied starts from the Uninitialised constructor and is filled by an init call before it is
 * handed out.
 */
#include "bibliography/KPPersonItem.h"

#include "platform/XMLElement.h"

#include <QRegularExpression>

namespace {
namespace personitemdetail {

    const QString firstNameKey = QStringLiteral("person.firstName");
    const QString lastNameKey = QStringLiteral("person.lastName");
    const QString middleNameKey = QStringLiteral("person.middleName");

    QString trimmedOfPunctuation(const QString &word)
    {
        // Both ends are trimmed but the inside is left alone, so "(O'Neil)," becomes "O'Neil". A
        // word of punctuation only ends with from equal to to and comes back empty.
        qsizetype from = 0;
        qsizetype to = word.size();
        while (from < to && word.at(from).isPunct())
            ++from;
        while (to > from && word.at(to - 1).isPunct())
            --to;
        return word.mid(from, to - from);
    }

} // namespace personitemdetail
} // namespace

using namespace personitemdetail;

KPPersonItem::KPPersonItem()
{
    propertyStorage()->setName(QStringLiteral("person"));
}

KPPersonItem::KPPersonItem(Uninitialised)
    : KPNode(Uninitialised {})
{
}

std::shared_ptr<KPPersonItem> KPPersonItem::personWithNames(
    const QString &firstName, const QString &lastName, const QString &middleName)
{
    auto person = std::make_shared<KPPersonItem>();
    person->setFirstName(firstName);
    person->setLastName(lastName);
    person->setMiddleName(middleName);
    return person;
}

std::shared_ptr<KPPersonItem> KPPersonItem::personWithString(const QString &text)
{
    // The two code points are the line and paragraph separators, which \s alone does not match
    // unless Unicode properties are switched on.
    static const QRegularExpression space(QStringLiteral("[\\s\\x{2028}\\x{2029}]"));
    QStringList words = text.split(space);
    for (QString &word : words)
        word = trimmedOfPunctuation(word);
    // Splitting an empty text still gives one empty word, and a lone "-" is trimmed to one. Both
    // must count as no words, or they would take the last name case.
    if (words.size() == 1 && words.constFirst().isEmpty())
        words.clear();
    // The number of words alone decides the order, as the commas are already trimmed: "Lee, Ann"
    // and "Lee Ann" both give the last name Lee.
    switch (words.size()) {
    case 0:
        return personWithNames({}, {}, {});
    case 1:
        return personWithNames({}, words.at(0), {});
    case 2:
        return personWithNames(words.at(1), words.at(0), {});
    case 3:
        return personWithNames(words.at(1), words.at(0), words.at(2));
    default:
        // With four words, "Ann May Sue Lee", mid(1, 2) takes "May Sue" as the middle name,
        // between the first name Ann and the last name Lee.
        return personWithNames(
            words.constFirst(), words.constLast(), words.mid(1, words.size() - 2).join(u' '));
    }
}

std::shared_ptr<KPPersonItem> KPPersonItem::personWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    auto person = std::make_shared<KPPersonItem>(Uninitialised {});
    if (!person->initWithParentXMLElement(parent, element, outError))
        return nullptr;
    return person;
}

std::shared_ptr<KPNode> KPPersonItem::copy() const
{
    auto person = std::make_shared<KPPersonItem>(Uninitialised {});
    person->initWithNode(*this);
    return person;
}

QString KPPersonItem::firstName()
{
    return stringPropertyOr(firstNameKey, QString());
}

QString KPPersonItem::lastName()
{
    return stringPropertyOr(lastNameKey, QString());
}

QString KPPersonItem::middleName()
{
    return stringPropertyOr(middleNameKey, QString());
}

void KPPersonItem::setFirstName(const QString &name)
{
    // An empty name is passed on as an invalid QVariant, so null and empty input have the same
    // effect. The other two setters do likewise.
    setValueForPropertyName(name.isEmpty() ? QVariant() : QVariant(name), firstNameKey);
}

void KPPersonItem::setLastName(const QString &name)
{
    setValueForPropertyName(name.isEmpty() ? QVariant() : QVariant(name), lastNameKey);
}

void KPPersonItem::setMiddleName(const QString &name)
{
    setValueForPropertyName(name.isEmpty() ? QVariant() : QVariant(name), middleNameKey);
}

QString KPPersonItem::stringRepresentation()
{
    QString text = lastName();
    // The comma goes in only after a last name: Lee and Ann give "Lee, Ann", while Ann alone stays
    // "Ann".
    if (const QString first = firstName(); !first.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + first;
    if (const QString middle = middleName(); !middle.isEmpty())
        text += u' ' + middle;
    return text;
}

std::shared_ptr<platform::XMLElement> KPPersonItem::XMLElement()
{
    return addPropertyListToXMLElement(
        elementRenamed(KPNode::XMLElement(), QStringLiteral("person")));
}
