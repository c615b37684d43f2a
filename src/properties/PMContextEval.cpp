/*
 * Evaluates one expression for one node and keeps what it read and produced. evaluate() parses the
 * text and lets the expression pull its key paths through the nested reader, which passes each
 * read to valueForKeyPath() and so to the context's lookups. The environment map is the state they
 * share: reset when an evaluation starts, it holds earlier reads, then the result, and supplies
 * the debug text. The static number helpers do not touch that state.
 */
#include "properties/PMContextEval.h"

#include "platform/VariantNumber.h"

#include "foundation/NSNumberEx.h"
#include "foundation/QNLogger.h"
#include "properties/PMContext.h"
#include "properties/PMContextNode.h"
#include "properties/PMDefinition.h"
#include "properties/PMExpression.h"
#include "properties/PMProperty.h"

#include <cmath>

class PMContextEval::Reader final : public PMExpression::Reader
{
public:
    explicit Reader(PMContextEval &eval)
        : _eval(eval)
    {
    }
    std::optional<QVariant> valueForKeyPath(const QString &path) override
    {
        return _eval.valueForKeyPath(path);
    }

private:
    PMContextEval &_eval;
};

namespace {
namespace contextevaldetail {

    // An empty list has no last element and comes back as the list itself, so callers can still be
    // handed a list.
    QVariant lastIfList(const QVariant &value)
    {
        if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
            const QVariantList list = value.toList();
            if (!list.isEmpty())
                return list.last();
        }
        return value;
    }

    // The integer part, as a C conversion takes it; none for values no
    // 64-bit integer can hold.
    std::optional<qint64> integerOf(const QVariant &number)
    {
        if (number.typeId() != QMetaType::Double && number.typeId() != QMetaType::Float)
            return number.toLongLong();
        const double value = std::trunc(number.toDouble());
        // The upper bound is exclusive because 2^63 exists as a double but not as a qint64. The
        // condition is negated so that NaN, which fails both comparisons, is refused too. For
        // example, -7.9 is first cut to -7 and passes.
        if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
            return std::nullopt;
        return qint64(value);
    }

    std::optional<QVariant> remainder(qint64 dividend, qint64 divisor)
    {
        if (divisor == 0)
            return std::nullopt;
        // Every remainder by -1 is 0; computing it would overflow for the smallest dividend.
        return qlonglong(divisor == -1 ? 0 : dividend % divisor);
    }

    QString describeEnvironment(const QVariantMap &env)
    {
        QStringList lines;
        for (auto entry = env.cbegin(); entry != env.cend(); ++entry)
            lines << QStringLiteral("%1 = %2").arg(
                entry.key(), PMProperty::valueDescription(entry.value()));
        return lines.join(QLatin1String("; "));
    }

} // namespace contextevaldetail
} // namespace

PMContextEval::PMContextEval(PMContext *context)
    : _context(context)
{
}

PMContextEval::~PMContextEval() = default;

std::shared_ptr<PMContextEval> PMContextEval::evalContext(PMContext *context)
{
    return std::make_shared<PMContextEval>(context);
}

std::optional<QVariant> PMContextEval::evaluate(const QString &text, PMContextNode *node)
{
    _node = node;
    // Reads made for an earlier text or node must not answer this run. The old result goes as
    // well, so result() is empty after a failed evaluation.
    _env.clear();
    _env.insert(QStringLiteral("_evaluate"), text);
    QString reason;
    _expression = PMExpression::parse(text, &reason);
    if (!_expression) {
        PMDefinition::logger().error(QStringLiteral("failed to parse expression\n%1").arg(text));
        _node = nullptr;
        return std::nullopt;
    }
    Reader reader(*this);
    std::optional<QVariant> value = _expression->evaluate(reader, &reason);
    // The node is only borrowed for the evaluation: cached evaluators outlive it.
    const QString nodeId = node ? node->uniqueId() : QStringLiteral("(null)");
    _node = nullptr;
    if (!value) {
        PMDefinition::logger().error(
            QStringLiteral("failed to evaluate expression\n%1\n%2").arg(text, reason));
        return std::nullopt;
    }
    *value = contextevaldetail::lastIfList(*value);
    _env.insert(QStringLiteral("_result"), *value);
    PMDefinition::logger().debug(QStringLiteral("evaluated property for %1 %2")
                                     .arg(nodeId, contextevaldetail::describeEnvironment(_env)));
    return value;
}

std::optional<QVariant> PMContextEval::result() const
{
    const auto found = _env.constFind(QStringLiteral("_result"));
    // Only a missing entry means no result; a stored invalid variant is returned as a real one.
    if (found == _env.cend())
        return std::nullopt;
    return *found;
}

std::optional<QVariant> PMContextEval::valueForKeyPath(const QString &path)
{
    // The suffix keeps values read from colliding with the "_evaluate" and "_result" entries of
    // the same map.
    const QString key = path + QLatin1String(":lookup");
    const auto known = _env.constFind(key);
    if (known != _env.cend())
        return *known;
    QVariant value;
    if (_context && _node) {
        // The counter is compared around the lookup because the returned property alone does not
        // tell whether a nested read was cut. Returning before the insert keeps such a partial
        // answer out of the environment.
        const quint64 cutBefore = _context->cutLookups();
        const auto property = _context->propertyByName(path, _node);
        if (_context->cutLookups() != cutBefore)
            return std::nullopt;
        if (property && property->hasValue()) {
            // Still the text of an expression: that one could not be computed.
            if (property->type() == PMValueTypeEval)
                return std::nullopt;
            value = property->value();
        }
    }
    // Keys without a value are stored too, as an invalid variant, so a second read finds the entry
    // and does not search again.
    value = _anyNumber(value);
    _env.insert(key, value);
    return value;
}

std::optional<QVariant> PMContextEval::modulus(const QVariant &value, const QVariant &by)
{
    const QVariant a = numberFromValue(value);
    const QVariant b = numberFromValue(by);
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    // Both sides lose their fraction before dividing: 7.9 and 3.2 become 7 and 3, giving 1, while
    // -7 and 3 give -1.
    const auto dividend = contextevaldetail::integerOf(a);
    const auto divisor = contextevaldetail::integerOf(b);
    if (!dividend || !divisor)
        return std::nullopt;
    return contextevaldetail::remainder(*dividend, *divisor);
}

bool PMContextEval::isNumber(const QVariant &value)
{
    return platform::isNumberVariant(value);
}

QVariant PMContextEval::numberFromValue(const QVariant &value)
{
    if (!PMProperty::isValue(value))
        return {};
    const QVariant item = contextevaldetail::lastIfList(value);
    if (isNumber(item))
        return item;
    switch (item.typeId()) {
    case QMetaType::QString:
        return NSNumberEx::numberFromString(item.toString());
    default:
        return NSNumberEx::numberFromString(PMProperty::valueDescription(item));
    }
}

QVariant PMContextEval::_anyNumber(const QVariant &value)
{
    const QVariant item = contextevaldetail::lastIfList(value);
    if (item.typeId() != QMetaType::QString)
        return item;
    const QString text = item.toString();
    if (text.isEmpty())
        return item;
    // A sign or a decimal point is no digit, so "-5" and "1.5" stay texts here while "42" becomes
    // a number. Empty text is returned earlier because it would pass this loop unchecked.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return item;
    }
    return numberFromValue(text);
}
