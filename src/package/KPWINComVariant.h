#pragma once

#include <QString>
#include <QVariant>

// A value of one of the COM VARIANT kinds the Windows edition stored in its
// properties: a VARENUM type code and a number or a text.
class KPWINComVariant
{
public:
    enum Type {
        Empty = 0,
        I2 = 2,
        I4 = 3,
        R4 = 4,
        R8 = 5,
        BSTR = 8,
        Bool = 11,
        UI2 = 18,
        UI4 = 19,
    };

    int type() const { return _type; }
    const QVariant &value() const { return _value; }

    void setStringValue(const QString &value);
    void setBoolValue(bool value);
    void setShortValue(qint16 value);
    void setUnsignedShortValue(quint16 value);
    void setIntValue(qint32 value);
    void setUnsignedIntValue(quint32 value);
    void setFloatValue(float value);
    void setDoubleValue(double value);

    // The text of a BSTR variant; null for any other type.
    QString stringValue() const;
    // The typed getters answer only a variant of their own type: asking
    // another raises an internal inconsistency instead of inventing a value.
    bool boolValue() const;
    qint16 shortValue() const;
    quint16 unsignedShortValue() const;
    qint32 intValue() const;
    quint32 unsignedIntValue() const;
    float floatValue() const;
    double doubleValue() const;

    bool convertToType(int type);
    QString description() const;
    // The VARENUM name without "VT_"; empty for codes the standard leaves unnamed.
    static QString descriptionForType(int type);

    bool operator==(const KPWINComVariant &other) const = default;

private:
    void requireType(int type) const;

    qint32 _type = Empty;
    QVariant _value;
};
