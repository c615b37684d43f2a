#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

class PMContext;
class PMContextNode;
class PMExpression;

// The evaluation of one computed-value expression for one node.
//
// Key paths in the expression read the node's values through the context's
// lookups, each at most once per evaluation; the result is kept, so the
// context can cache the evaluator and answer the same expression for the same
// node again without evaluating it:
//
//     auto eval = PMContextEval::evalContext(context);
//     std::optional<QVariant> value = eval->evaluate(QStringLiteral("MOD(branch.x, 3)"), node);
//
// The environment holds the text ("_evaluate"), the result ("_result", only
// after a successful evaluation) and every value read ("<path>:lookup").
// Main thread only.
class PMContextEval
{
    Q_DISABLE_COPY_MOVE(PMContextEval)

public:
    explicit PMContextEval(PMContext *context);
    ~PMContextEval();

    static std::shared_ptr<PMContextEval> evalContext(PMContext *context);

    // The result; nullopt when the text does not parse or cannot be evaluated.
    // A result without value (an invalid variant) is a valid answer: the
    // expression read a key that has none.
    std::optional<QVariant> evaluate(const QString &text, PMContextNode *node);
    std::optional<QVariant> result() const;
    const QVariantMap &env() const { return _env; }
    // The parsed expression of the last evaluation; null when it did not parse.
    const PMExpression *expression() const { return _expression.get(); }

    // The value of the key for the node being evaluated; the same value for
    // every read of one evaluation. Nullopt when the read ran into a lookup
    // cycle or met a computed value that could not be computed.
    std::optional<QVariant> valueForKeyPath(const QString &path);

    // The remainder of the integer values of both (the sign follows the first);
    // nullopt without two numbers or with a divisor of zero.
    static std::optional<QVariant> modulus(const QVariant &value, const QVariant &by);
    // Holds a number (booleans count as 0 and 1).
    static bool isNumber(const QVariant &value);
    // A number read from any value: the last element of a list, a number as it
    // is, anything else from its text; invalid for no value.
    static QVariant numberFromValue(const QVariant &value);
    // Texts made only of decimal digits as numbers, lists as their last
    // element, anything else unchanged.
    static QVariant _anyNumber(const QVariant &value);

private:
    class Reader;

    PMContext *_context;
    PMContextNode *_node = nullptr;
    QVariantMap _env;
    std::unique_ptr<PMExpression> _expression;
};
