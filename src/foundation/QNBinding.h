#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

class QNValueTransformer;

// What a control's binding names: the observed object, the key path of the
// property there (dotted through object-valued properties) and an optional
// value transformer, given itself or by its registered name.
struct QNBindingInfo
{
    QPointer<QObject> observedObject;
    QString keyPath;
    std::shared_ptr<QNValueTransformer> transformer;
    QString transformerName;
};

// The bindings of one control. A control pushes an edited value to its model
// with `propagateValue`, which writes it only when it differs from what the
// model holds, so an unchanged value records no undo step:
//
//     _bindings.bind(QStringLiteral("value"), styleObject, QStringLiteral("fillColor"));
//     _bindings.propagateValue(color, QStringLiteral("value"));
class QNBindings
{
public:
    void bind(const QString &binding, QObject *observedObject, const QString &keyPath,
        const QString &transformerName = {});
    void bind(const QString &binding, const QNBindingInfo &info);
    void unbind(const QString &binding);
    const QNBindingInfo *infoForBinding(const QString &binding) const;

    void propagateValue(const QVariant &value, const QString &binding) const;

    static QVariant valueForKeyPath(const QObject *object, const QString &keyPath);
    static bool setValueForKeyPath(QObject *object, const QString &keyPath, const QVariant &value);

private:
    QHash<QString, QNBindingInfo> _bindings;
};
