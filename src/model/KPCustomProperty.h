#pragma once

#include "model/KPNode.h"

// One custom property of a document: a named field with a type, a value or
// an expression, a prefix and postfix, decimals, thousands separators and
// whether branches show it. Its fields are values of its own storage under
// "<key>.<field>", the key being "cp." and a number:
//
//     auto price = KPCustomProperty::customPropertyWithPropKey(QStringLiteral("cp.3"));
//     price->setName(QStringLiteral("Price"));   // stored as "cp.3.name"
//
// It has neither parent nor document, so its changes make no undo steps and
// no messages.
class KPCustomProperty : public KPNode
{
    Q_OBJECT

public:
    explicit KPCustomProperty(const QString &propKey);
    explicit KPCustomProperty(Uninitialised);

    static std::shared_ptr<KPCustomProperty> customPropertyWithPropKey(const QString &propKey);

    // Reads the node and takes its key from "n" ("cp.1" when missing).
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

    const QString &propKey() const { return _propKey; }
    QString _key(const QString &field) const;

    QString name() { return stringPropertyOr(_key(QStringLiteral("name")), {}); }
    void setName(const QString &name) { setField(QStringLiteral("name"), name); }
    QString expression() { return stringPropertyOr(_key(QStringLiteral("expression")), {}); }
    void setExpression(const QString &expression)
    {
        setField(QStringLiteral("expression"), expression);
    }
    QString value() { return stringPropertyOr(_key(QStringLiteral("value")), {}); }
    void setValue(const QString &value) { setField(QStringLiteral("value"), value); }
    QString prefix() { return stringPropertyOr(_key(QStringLiteral("prefix")), {}); }
    void setPrefix(const QString &prefix) { setField(QStringLiteral("prefix"), prefix); }
    QString postfix() { return stringPropertyOr(_key(QStringLiteral("postfix")), {}); }
    void setPostfix(const QString &postfix) { setField(QStringLiteral("postfix"), postfix); }
    qint64 decimals() { return integerPropertyOr(_key(QStringLiteral("decimals")), 0); }
    void setDecimals(qint64 decimals) { setField(QStringLiteral("decimals"), decimals); }
    qint64 showOnBranch() { return integerPropertyOr(_key(QStringLiteral("showonbranch")), 0); }
    void setShowOnBranch(qint64 show) { setField(QStringLiteral("showonbranch"), show); }
    // The stored field name keeps the spelling documents use.
    bool showThousandsSeparators()
    {
        return boolPropertyOr(_key(QStringLiteral("showthousandsseperators")), false);
    }
    void setShowThousandsSeparators(bool show)
    {
        setField(QStringLiteral("showthousandsseperators"), show);
    }
    qint64 type() { return integerPropertyOr(_key(QStringLiteral("type")), 0); }
    void setType(qint64 type) { setField(QStringLiteral("type"), type); }
    qint64 global() { return integerPropertyOr(_key(QStringLiteral("global")), 0); }
    void setGlobal(qint64 global) { setField(QStringLiteral("global"), global); }

    // A topic's own property keeps its value and may keep any other field;
    // what it does not keep comes from the document's definition of the same
    // key (none when the document has none).
    //
    // Whether topics show the property.
    bool showsOnBranch(KPCustomProperty *definition);
    QString nameOnBranch(KPCustomProperty *definition);
    // The text a topic shows: the value between prefix and postfix; a number
    // with the decimals asked for and, when asked, thousands separators;
    // other text as it is.
    QString textOnBranch(KPCustomProperty *definition);

    // A "cp" element with the key as "n" and the stored fields.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    // Adds the "properties.list" of the stored fields when there is one.
    const std::shared_ptr<platform::XMLElement> &addPropertyListToXMLElement(
        const std::shared_ptr<platform::XMLElement> &element);

private:
    // This property when it stores the field, else the definition if any.
    KPCustomProperty &keeperOf(const QString &field, KPCustomProperty *definition);
    void setField(const QString &field, const QVariant &value)
    {
        setValueForPropertyName(value, _key(field));
    }

    QString _propKey;
};
