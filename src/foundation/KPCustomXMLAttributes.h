#pragma once

#include "platform/XMLElement.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The text forms of typed values in XML attributes, and element text.
//
// Getters take the attribute name and a default; an absent or empty attribute
// gives the default (the string getter gives it only for an absent one).
// Getters never fail on bad text. Setters format the value and write it.
namespace KPCustomXMLAttributes {

using platform::XMLElement;

std::shared_ptr<XMLElement> firstElementForName(const XMLElement &element, const QString &name);

QString stringValueForAttribute(
    const XMLElement &element, const QString &name, const QString &value);
qint32 intValueForAttribute(const XMLElement &element, const QString &name, qint32 value);
qint64 integerValueForAttribute(const XMLElement &element, const QString &name, qint64 value);
quint32 unsignedIntValueForAttribute(const XMLElement &element, const QString &name, quint32 value);
qint64 longLongValueForAttribute(const XMLElement &element, const QString &name, qint64 value);
bool boolValueForAttribute(const XMLElement &element, const QString &name, bool value);
float floatValueForAttribute(const XMLElement &element, const QString &name, float value);
// Reads a double but answers in single precision, as stored files expect.
float doubleValueForAttribute(const XMLElement &element, const QString &name, double value);
QPointF pointValueForAttribute(
    const XMLElement &element, const QString &name, const QPointF &value);
QSizeF sizeValueForAttribute(const XMLElement &element, const QString &name, const QSizeF &value);
QRectF rectValueForAttribute(const XMLElement &element, const QString &name, const QRectF &value);
QColor colorValueForAttribute(const XMLElement &element, const QString &name, const QColor &value);

// Line-break characters in the value become spaces, one for one. A null
// value is written as "". `name` must not be empty.
void setStringValueForAttribute(XMLElement &element, const QString &value, const QString &name);
void setStringValueURIForAttribute(
    XMLElement &element, const QString &value, const QString &URI, const QString &name);
// Writes nothing for an empty value.
void setNotEmptyStringValueForAttribute(
    XMLElement &element, const QString &value, const QString &name);
void setIntValueForAttribute(XMLElement &element, qint32 value, const QString &name);
void setIntegerValueForAttribute(XMLElement &element, qint64 value, const QString &name);
void setUnsignedIntValueForAttribute(XMLElement &element, quint32 value, const QString &name);
void setBoolValueForAttribute(XMLElement &element, bool value, const QString &name);
void setFloatValueForAttribute(XMLElement &element, float value, const QString &name);
void setDoubleValueForAttribute(XMLElement &element, double value, const QString &name);
void setPointValueForAttribute(XMLElement &element, const QPointF &value, const QString &name);
void setSizeValueForAttribute(XMLElement &element, const QSizeF &value, const QString &name);
void setRectValueForAttribute(XMLElement &element, const QRectF &value, const QString &name);
void setColorValueForAttribute(XMLElement &element, const QColor &value, const QString &name);

// Sets the element's text literally, U+2028 and U+2029 turned into line feeds.
void setStringValue(XMLElement &element, const QString &text);

// The float text form: "%.4f" without trailing zeros and point ("-0" stays).
QString floatText(float value);

} // namespace KPCustomXMLAttributes
