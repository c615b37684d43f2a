/*
 * Keeps a control's bindings by name and carries edited values to properties reached by dotted key
 * paths. Reading and writing share one path walk that ends at the holder of the last key.
 * Propagation looks up the binding, reverses its transformer, reads the current value and writes
 * only on a difference.
 */
#include "foundation/QNBinding.h"

#include "foundation/QNValueTransformer.h"
#include "platform/Assertion.h"

namespace qnbinding {

// The object holding the last key of the path, and that key.
std::pair<QObject *, QByteArray> resolve(const QObject *object, const QString &keyPath)
{
    // For "style.fill.color" the loop follows "style" and "fill", then returns that object with
    // "color". A step that yields no QObject makes the holder null, which callers must check.
    // Splitting an empty path still gives one empty key, so last() is valid.
    const QStringList keys = keyPath.split(u'.');
    auto *holder = const_cast<QObject *>(object);
    for (qsizetype i = 0; holder && i + 1 < keys.size(); ++i)
        holder = holder->property(keys[i].toUtf8().constData()).value<QObject *>();
    return { holder, keys.last().toUtf8() };
}

} // namespace qnbinding

void QNBindings::bind(const QString &binding, QObject *observedObject, const QString &keyPath,
    const QString &transformerName)
{
    bind(binding, QNBindingInfo { observedObject, keyPath, nullptr, transformerName });
}

void QNBindings::bind(const QString &binding, const QNBindingInfo &info)
{
    // Inserting replaces any earlier binding of the same name.
    _bindings.insert(binding, info);
}

void QNBindings::unbind(const QString &binding)
{
    _bindings.remove(binding);
}

// The pointer leads into the hash, so do not keep it across a bind or unbind.
const QNBindingInfo *QNBindings::infoForBinding(const QString &binding) const
{
    const auto found = _bindings.constFind(binding);
    return found == _bindings.constEnd() ? nullptr : &*found;
}

QVariant QNBindings::valueForKeyPath(const QObject *object, const QString &keyPath)
{
    const auto [holder, key] = qnbinding::resolve(object, keyPath);
    return holder ? holder->property(key.constData()) : QVariant();
}

bool QNBindings::setValueForKeyPath(QObject *object, const QString &keyPath, const QVariant &value)
{
    const auto [holder, key] = qnbinding::resolve(object, keyPath);
    return holder && holder->setProperty(key.constData(), value);
}

void QNBindings::propagateValue(const QVariant &value, const QString &binding) const
{
    ZT_ASSERT_PARAM(!binding.isEmpty());
    const QNBindingInfo *info = infoForBinding(binding);
    if (!info)
        return;
    QVariant newValue = value;
    std::shared_ptr<QNValueTransformer> transformer = info->transformer;
    // The name is looked up only when no transformer object was given.
    if (!transformer && !info->transformerName.isEmpty())
        transformer = QNValueTransformer::valueTransformerForName(info->transformerName);
    if (transformer && transformer->allowsReverseTransformation())
        newValue = transformer->reverseTransformedValue(newValue);
    // The QPointer is also null once the observed object has been destroyed.
    if (!info->observedObject || info->keyPath.isEmpty())
        return;
    const QVariant oldValue = valueForKeyPath(info->observedObject, info->keyPath);
    if (oldValue != newValue || (!oldValue.isValid() && newValue.isValid()))
        setValueForKeyPath(info->observedObject, info->keyPath, newValue);
}
