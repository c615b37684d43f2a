#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// A parsed computed-value expression.
//
// The language is closed: numbers, quoted texts, TRUE/FALSE/YES/NO and
// NULL/NIL, dotted key paths ("branch.x"), the operators + - * / ** (power),
// == = != <> < <= > >= AND/&& OR/|| NOT/!, parentheses, and the functions
// MOD(a, b) (integer remainder), IF(condition, a, b) and its other spelling
// TERNARY(condition, a, b). Nothing in a text can reach code by name, so
// expressions from documents and style files are safe to evaluate.
//
//     auto expression = PMExpression::parse(QStringLiteral("branch.x * 2 + 1"), &error);
//     auto value = expression->evaluate(reader, &error); // nullopt on failure
//
// Key paths are read through the reader; arithmetic takes any value it can
// read a number from and fails on a missing one, so a failed lookup ends the
// evaluation without a value rather than with a made-up one.
class PMExpression
{
    Q_DISABLE_COPY_MOVE(PMExpression)

public:
    // What an evaluation reads key paths from.
    class Reader
    {
    public:
        // Nullopt ends the evaluation without a value.
        virtual std::optional<QVariant> valueForKeyPath(const QString &path) = 0;

    protected:
        ~Reader() = default;
    };

    struct Node;

    // Null with the reason when the text is not an expression of the language.
    static std::unique_ptr<PMExpression> parse(const QString &text, QString *outError = nullptr);
    ~PMExpression();

    const QString &text() const { return _text; }
    // The value, or nullopt with the reason (a missing number, a division or
    // remainder by zero, an order comparison of unlike values).
    std::optional<QVariant> evaluate(Reader &reader, QString *outError = nullptr) const;

private:
    PMExpression(const QString &text, std::unique_ptr<Node> root);

    QString _text;
    std::unique_ptr<Node> _root;
};
