/*
 * Turns an expression text into a tree once and evaluates that tree on request. parse() runs a
 * recursive-descent parser that pulls one token at a time from a lexer and builds the nodes;
 * evaluate() walks the finished tree and asks the caller's reader for the key paths it meets.
 * Errors in either phase are thrown internally as one failure type and become an empty result plus
 * a reason at these two entry points. Whole numbers stay 64-bit integers while they fit and become
 * doubles on overflow, division or power.
 */
#include "properties/PMExpression.h"

#include "properties/PMContextEval.h"
#include "properties/PMProperty.h"

#include <QMetaType>
#include <cmath>

// Deep enough for any expression a person writes, shallow enough that neither
// the parser nor the evaluator can exhaust the stack on a crafted text.
static constexpr int pmexpressionMaxDepth = 200;

// One node of the tree. A constant uses constant and a key path uses path; Negate and Not have
// only a; Binary, And, Or and Mod have a and b; If has the condition in a, the true branch in b
// and the false branch in c. The evaluator dereferences these children without a check, so a new
// kind must fill what its case reads.
struct PMExpression::Node
{
    enum Kind { Constant, KeyPath, Negate, Not, Binary, And, Or, Mod, If };
    // The order matters: Evaluator::binary() takes everything up to Power as arithmetic and the
    // rest as comparisons, so a new arithmetic operator must come before Power.
    enum Operator {
        Add,
        Subtract,
        Multiply,
        Divide,
        Power,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual
    };

    Kind kind = Constant;
    Operator op = Add;
    QVariant constant;
    QString path;
    // Height of the subtree, 1 for a leaf. join() and wrap() keep it within pmexpressionMaxDepth,
    // which bounds the recursion of evaluating the tree and of destroying its nested pointers.
    int depth = 1;
    std::unique_ptr<Node> a;
    std::unique_ptr<Node> b;
    std::unique_ptr<Node> c;
};

namespace {
namespace pmexpressiondetail {

    using Node = PMExpression::Node;

    // text is the source spelling, except for Text, where it is the content without quotes and
    // with escapes resolved. number is set only for Number. A default token is End, which is how
    // the lexer reports that the text has run out.
    struct Token
    {
        enum Kind { End, Number, Text, Identifier, Symbol };
        Kind kind = End;
        QString text;
        QVariant number;
    };

    // Thrown by the lexer, the parser and the evaluator alike. PMExpression::parse() and
    // PMExpression::evaluate() catch it, so a new entry point needs its own handler.
    struct Failure
    {
        QString reason;
    };

    bool isIdentifierStart(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    }

    bool isIdentifierPart(QChar c)
    {
        return isIdentifierStart(c) || (c >= u'0' && c <= u'9');
    }

    bool isDigit(QChar c)
    {
        return c >= u'0' && c <= u'9';
    }

    // Splits the text on demand. It holds a reference to the caller's string, which must outlive
    // it.
    class Lexer
    {
    public:
        explicit Lexer(const QString &text)
            : _text(text)
        {
        }

        Token next()
        {
            while (_pos < _text.size() && _text[_pos].isSpace())
                ++_pos;
            Token token;
            if (_pos >= _text.size())
                return token;
            const QChar c = _text[_pos];
            if (isDigit(c) || (c == u'.' && _pos + 1 < _text.size() && isDigit(_text[_pos + 1])))
                return number();
            if (c == u'\'' || c == u'"')
                return quoted(c);
            if (isIdentifierStart(c))
                return identifier();
            // Two-character symbols stand before their one-character prefixes because the first
            // match wins: with < first, a <= b would be read as < and then =.
            static const char *const symbols[] = { "**", "==", "!=", "<>", "<=", ">=", "&&", "||",
                "+", "-", "*", "/", "(", ")", ",", "<", ">", "=", "!" };
            for (const char *symbol : symbols) {
                const QLatin1String s(symbol);
                if (QStringView(_text).mid(_pos).startsWith(s)) {
                    _pos += s.size();
                    token.kind = Token::Symbol;
                    token.text = s;
                    return token;
                }
            }
            throw Failure { QStringLiteral("unexpected character '%1' at %2").arg(c).arg(_pos) };
        }

    private:
        Token number()
        {
            const qsizetype start = _pos;
            bool fractional = false;
            while (_pos < _text.size() && isDigit(_text[_pos]))
                ++_pos;
            if (_pos < _text.size() && _text[_pos] == u'.') {
                fractional = true;
                ++_pos;
                while (_pos < _text.size() && isDigit(_text[_pos]))
                    ++_pos;
            }
            // The exponent is probed with a separate index and consumed only when a digit follows.
            // 2e3 is one number, 2000.0, while 2e leaves the e behind as a name, which the parser
            // then rejects.
            if (_pos < _text.size() && (_text[_pos] == u'e' || _text[_pos] == u'E')) {
                qsizetype end = _pos + 1;
                if (end < _text.size() && (_text[end] == u'+' || _text[end] == u'-'))
                    ++end;
                if (end < _text.size() && isDigit(_text[end])) {
                    fractional = true;
                    _pos = end;
                    while (_pos < _text.size() && isDigit(_text[_pos]))
                        ++_pos;
                }
            }
            Token token;
            token.kind = Token::Number;
            token.text = _text.mid(start, _pos - start);
            bool ok = false;
            // A literal without fraction or exponent stays an integer: 7 is a qlonglong, 7.0 a
            // double. One too large for 64 bits, such as 9223372036854775808, fails this
            // conversion and becomes a double below.
            if (!fractional) {
                const qlonglong integer = token.text.toLongLong(&ok);
                if (ok)
                    token.number = integer;
            }
            if (!ok)
                token.number = token.text.toDouble();
            return token;
        }

        Token quoted(QChar quote)
        {
            Token token;
            token.kind = Token::Text;
            ++_pos;
            while (_pos < _text.size() && _text[_pos] != quote) {
                QChar c = _text[_pos++];
                // A backslash takes the next character literally, apart from n and t. Because the
                // escaped character is consumed here, an escaped quote cannot end the text.
                if (c == u'\\' && _pos < _text.size()) {
                    c = _text[_pos++];
                    if (c == u'n')
                        c = u'\n';
                    else if (c == u't')
                        c = u'\t';
                }
                token.text.append(c);
            }
            if (_pos >= _text.size())
                throw Failure { QStringLiteral("unterminated text") };
            ++_pos;
            return token;
        }

        // A dotted key path; a dot must join two names.
        Token identifier()
        {
            const qsizetype start = _pos;
            while (_pos < _text.size() && isIdentifierPart(_text[_pos])) {
                ++_pos;
                // The dot is taken only when a name starts right after it: a.b is one token, but
                // a.5 splits into a and the number .5.
                if (_pos + 1 < _text.size() && _text[_pos] == u'.'
                    && isIdentifierStart(_text[_pos + 1]))
                    ++_pos;
            }
            Token token;
            token.kind = Token::Identifier;
            token.text = _text.mid(start, _pos - start);
            return token;
        }

        const QString &_text;
        qsizetype _pos = 0;
    };

    std::unique_ptr<Node> make(Node::Kind kind)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        return node;
    }

    // Recursive descent, lowest precedence first: OR, AND, NOT, comparison,
    // sum, product, power, sign, primary.
    class Parser
    {
    public:
        explicit Parser(const QString &text)
            : _lexer(text)
        {
            advance();
        }

        std::unique_ptr<Node> parseAll()
        {
            auto root = disjunction();
            if (_token.kind != Token::End)
                throw Failure { QStringLiteral("unexpected '%1'").arg(_token.text) };
            return root;
        }

    private:
        void advance() { _token = _lexer.next(); }

        // Checks the kind too, so a quoted '+' is not taken for the operator.
        bool atSymbol(const char *symbol) const
        {
            return _token.kind == Token::Symbol && _token.text == QLatin1String(symbol);
        }

        // Keywords match in any case but only as a whole token: or and OR are the operator, order
        // and or.x are not.
        bool atWord(const char *word) const
        {
            return _token.kind == Token::Identifier
                && _token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
        }

        void expect(const char *symbol)
        {
            if (!atSymbol(symbol))
                throw Failure { QStringLiteral("expected '%1'").arg(QLatin1String(symbol)) };
            advance();
        }

        static std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> a,
            std::unique_ptr<Node> b, std::unique_ptr<Node> c = {})
        {
            auto node = make(kind);
            // The depths must be read before the children are moved away. A chain such as 1 + 1 +
            // 1 is built by a loop without parser recursion, yet deepens the tree by one per
            // operator, so 200 terms pass and the 201st fails here.
            node->depth = 1 + std::max({ a->depth, b->depth, c ? c->depth : 0 });
            if (node->depth > pmexpressionMaxDepth)
                throw Failure { QStringLiteral("expression nested too deeply") };
            node->a = std::move(a);
            node->b = std::move(b);
            node->c = std::move(c);
            return node;
        }

        static std::unique_ptr<Node> binary(
            Node::Operator op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
        {
            auto node = join(Node::Binary, std::move(a), std::move(b));
            node->op = op;
            return node;
        }

        static std::unique_ptr<Node> wrap(Node::Kind kind, std::unique_ptr<Node> a)
        {
            auto node = make(kind);
            node->depth = a->depth + 1;
            if (node->depth > pmexpressionMaxDepth)
                throw Failure { QStringLiteral("expression nested too deeply") };
            node->a = std::move(a);
            return node;
        }

        // Guards the parser's own recursion (parentheses, signs, NOT).
        class Nesting
        {
        public:
            explicit Nesting(int &level)
                : _level(level)
            {
                // Counted apart from node depth because parentheses and unary plus add no node:
                // (((1))) nests three levels but yields a single leaf. When this throws, the
                // destructor does not run and the level stays raised, which no longer matters
                // because the failure ends the parse.
                if (++_level > pmexpressionMaxDepth)
                    throw Failure { QStringLiteral("expression nested too deeply") };
            }
            ~Nesting() { --_level; }
            Q_DISABLE_COPY_MOVE(Nesting)

        private:
            int &_level;
        };

        std::unique_ptr<Node> disjunction()
        {
            auto node = conjunction();
            while (atSymbol("||") || atWord("OR")) {
                advance();
                node = join(Node::Or, std::move(node), conjunction());
            }
            return node;
        }

        std::unique_ptr<Node> conjunction()
        {
            auto node = negation();
            while (atSymbol("&&") || atWord("AND")) {
                advance();
                node = join(Node::And, std::move(node), negation());
            }
            return node;
        }

        std::unique_ptr<Node> negation()
        {
            // NOT binds looser than comparison, so !a == b means !(a == b). As an operand of a
            // comparison or a sum it needs parentheses, as in a == (!b).
            if (atSymbol("!") || atWord("NOT")) {
                Nesting nesting(_nesting);
                advance();
                return wrap(Node::Not, negation());
            }
            return comparison();
        }

        std::unique_ptr<Node> comparison()
        {
            auto node = sum();
            static const std::pair<const char *, Node::Operator> comparisons[]
                = { { "==", Node::Equal }, { "=", Node::Equal }, { "!=", Node::NotEqual },
                      { "<>", Node::NotEqual }, { "<=", Node::LessEqual },
                      { ">=", Node::GreaterEqual }, { "<", Node::Less }, { ">", Node::Greater } };
            // The first match returns at once instead of looping, so comparisons do not chain: a <
            // b < c leaves the second < over, and parseAll() rejects it.
            for (const auto &[symbol, op] : comparisons) {
                if (atSymbol(symbol)) {
                    advance();
                    return binary(op, std::move(node), sum());
                }
            }
            return node;
        }

        std::unique_ptr<Node> sum()
        {
            auto node = product();
            // Each round makes the tree so far the left operand, which gives left association: 10
            // - 4 - 3 is (10 - 4) - 3, that is 3.
            while (atSymbol("+") || atSymbol("-")) {
                const Node::Operator op = atSymbol("+") ? Node::Add : Node::Subtract;
                advance();
                node = binary(op, std::move(node), product());
            }
            return node;
        }

        std::unique_ptr<Node> product()
        {
            auto node = power();
            while (atSymbol("*") || atSymbol("/")) {
                const Node::Operator op = atSymbol("*") ? Node::Multiply : Node::Divide;
                advance();
                node = binary(op, std::move(node), power());
            }
            return node;
        }

        std::unique_ptr<Node> power()
        {
            auto node = sign();
            if (atSymbol("**")) {
                Nesting nesting(_nesting);
                advance();
                // The right side recurses into power(), so 2 ** 3 ** 2 is 2 ** 9, that is 512. The
                // left side comes from sign(), which binds tighter: -2 ** 2 is (-2) ** 2, that is
                // 4.
                return binary(Node::Power, std::move(node), power());
            }
            return node;
        }

        std::unique_ptr<Node> sign()
        {
            if (atSymbol("-") || atSymbol("+")) {
                Nesting nesting(_nesting);
                const bool negate = atSymbol("-");
                advance();
                auto operand = sign();
                // Unary plus leaves no node, so its operand passes through without the number
                // check that negation makes at evaluation.
                if (negate)
                    return wrap(Node::Negate, std::move(operand));
                return operand;
            }
            return primary();
        }

        std::unique_ptr<Node> constant(const QVariant &value)
        {
            auto node = make(Node::Constant);
            // The value may be a reference into _token, so it is copied before advance()
            // overwrites the token.
            node->constant = value;
            advance();
            return node;
        }

        std::unique_ptr<Node> primary()
        {
            switch (_token.kind) {
            case Token::Number:
                return constant(_token.number);
            case Token::Text:
                return constant(_token.text);
            case Token::Identifier:
                return word();
            case Token::Symbol:
                if (atSymbol("(")) {
                    Nesting nesting(_nesting);
                    advance();
                    auto inner = disjunction();
                    expect(")");
                    return inner;
                }
                throw Failure { QStringLiteral("unexpected '%1'").arg(_token.text) };
            case Token::End:
                break;
            }
            throw Failure { QStringLiteral("unexpected end of expression") };
        }

        std::unique_ptr<Node> word()
        {
            // These words are reserved in any case, so a key path spelled just yes or null cannot
            // be read; a dotted path such as yes.x can.
            if (atWord("TRUE") || atWord("YES"))
                return constant(true);
            if (atWord("FALSE") || atWord("NO"))
                return constant(false);
            if (atWord("NULL") || atWord("NIL"))
                return constant(QVariant());
            const QString name = _token.text;
            advance();
            if (!atSymbol("(")) {
                auto node = make(Node::KeyPath);
                node->path = name;
                return node;
            }
            Nesting nesting(_nesting);
            advance();
            if (name == QLatin1String("MOD")) {
                // The first argument goes into a local because C++ leaves the evaluation order of
                // call arguments open, and both parses consume the same token stream.
                auto a = disjunction();
                expect(",");
                auto node = join(Node::Mod, std::move(a), disjunction());
                expect(")");
                return node;
            }
            if (name == QLatin1String("IF") || name == QLatin1String("TERNARY")) {
                auto condition = disjunction();
                expect(",");
                auto then = disjunction();
                expect(",");
                auto node = join(Node::If, std::move(condition), std::move(then), disjunction());
                expect(")");
                return node;
            }
            throw Failure { QStringLiteral("unknown function %1").arg(name) };
        }

        Lexer _lexer;
        Token _token;
        int _nesting = 0;
    };

    bool isNumber(const QVariant &value)
    {
        return PMContextEval::isNumber(value);
    }

    bool isWholeNumber(const QVariant &value)
    {
        return isNumber(value) && value.typeId() != QMetaType::Double
            && value.typeId() != QMetaType::Float;
    }

    // Decides NOT, AND, OR and the condition of IF: a missing value is false, a number is true
    // unless zero, and anything else is true when its description is not empty.
    bool truth(const QVariant &value)
    {
        if (!PMProperty::isValue(value))
            return false;
        if (isNumber(value))
            return value.toDouble() != 0;
        return !PMProperty::valueDescription(value).isEmpty();
    }

    class Evaluator
    {
    public:
        explicit Evaluator(PMExpression::Reader &reader)
            : _reader(reader)
        {
        }

        QVariant evaluate(const Node &node)
        {
            switch (node.kind) {
            case Node::Constant:
                return node.constant;
            case Node::KeyPath:
                if (auto value = _reader.valueForKeyPath(node.path))
                    return *value;
                throw Failure { QStringLiteral("cannot read %1").arg(node.path) };
            case Node::Negate: {
                const QVariant value = number(evaluate(*node.a));
                // The smallest 64-bit integer has no positive counterpart, so it is negated as a
                // double; other whole numbers stay integers.
                if (isWholeNumber(value) && value.toLongLong() != LLONG_MIN)
                    return -value.toLongLong();
                return -value.toDouble();
            }
            case Node::Not:
                return !truth(evaluate(*node.a));
            case Node::And:
                // The right side is evaluated only when the left leaves the result open, so a key
                // path there may go unread. The result is a bool, not one of the operands.
                return truth(evaluate(*node.a)) && truth(evaluate(*node.b));
            case Node::Or:
                return truth(evaluate(*node.a)) || truth(evaluate(*node.b));
            case Node::If:
                // Only the chosen branch runs: IF(x == 0, 0, 1 / x) does not divide when x is 0.
                return truth(evaluate(*node.a)) ? evaluate(*node.b) : evaluate(*node.c);
            case Node::Mod: {
                const auto remainder = PMContextEval::modulus(evaluate(*node.a), evaluate(*node.b));
                if (!remainder)
                    throw Failure { QStringLiteral("MOD needs two numbers and a divisor other "
                                                   "than zero") };
                return *remainder;
            }
            case Node::Binary:
                // Both operands are evaluated, in an order C++ leaves open, so when both fail it
                // is not fixed which reason is reported.
                return binary(node.op, evaluate(*node.a), evaluate(*node.b));
            }
            return {};
        }

    private:
        static QVariant number(const QVariant &value)
        {
            QVariant number = PMContextEval::numberFromValue(value);
            if (!number.isValid())
                throw Failure {
                    QStringLiteral("not a number: %1").arg(PMProperty::valueDescription(value))
                };
            return number;
        }

        static QVariant arithmetic(Node::Operator op, const QVariant &x, const QVariant &y)
        {
            const QVariant a = number(x);
            const QVariant b = number(y);
            // Division and power skip the integer path, so 7 / 2 is 3.5 and 6 / 2 is the double
            // 3.0.
            if (isWholeNumber(a) && isWholeNumber(b) && op != Node::Divide && op != Node::Power) {
                const qlonglong i = a.toLongLong();
                const qlonglong j = b.toLongLong();
                qlonglong r = 0;
                // The builtins return true on overflow; the operation is then redone in doubles,
                // so 9223372036854775807 + 1 gives about 9.22e18 instead of wrapping.
                // Multiplication is the only operator left for the last branch.
                const bool overflow = op == Node::Add ? __builtin_add_overflow(i, j, &r)
                    : op == Node::Subtract            ? __builtin_sub_overflow(i, j, &r)
                                                      : __builtin_mul_overflow(i, j, &r);
                if (!overflow)
                    return r;
            }
            const double u = a.toDouble();
            const double v = b.toDouble();
            switch (op) {
            case Node::Add:
                return u + v;
            case Node::Subtract:
                return u - v;
            case Node::Multiply:
                return u * v;
            case Node::Divide:
                // Checked here because dividing doubles by zero would give infinity or NaN rather
                // than an error.
                if (v == 0)
                    throw Failure { QStringLiteral("division by zero") };
                return u / v;
            default:
                return std::pow(u, v);
            }
        }

        static QVariant binary(Node::Operator op, const QVariant &a, const QVariant &b)
        {
            if (op <= Node::Power)
                return arithmetic(op, a, b);
            if (op == Node::Equal || op == Node::NotEqual) {
                bool equal;
                // Numbers compare by value across types, so 1 == 1.0 holds. A missing value equals
                // only another missing value. Other pairs, including a number and a text, compare
                // by their descriptions, so equality accepts mixed types where ordering fails.
                if (isNumber(a) && isNumber(b))
                    equal = a.toDouble() == b.toDouble();
                else if (!PMProperty::isValue(a) || !PMProperty::isValue(b))
                    equal = PMProperty::isValue(a) == PMProperty::isValue(b);
                else
                    equal = PMProperty::valueDescription(a) == PMProperty::valueDescription(b);
                return op == Node::Equal ? equal : !equal;
            }
            int order;
            if (isNumber(a) && isNumber(b)) {
                const double u = a.toDouble();
                const double v = b.toDouble();
                order = u < v ? -1 : (u > v ? 1 : 0);
            } else if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
                // Case-sensitive and by character code, not by language: 'B' comes before 'a'.
                order = a.toString().compare(b.toString());
            } else {
                throw Failure { QStringLiteral("cannot order %1 and %2")
                                    .arg(PMProperty::valueDescription(a),
                                        PMProperty::valueDescription(b)) };
            }
            switch (op) {
            case Node::Less:
                return order < 0;
            case Node::LessEqual:
                return order <= 0;
            case Node::Greater:
                return order > 0;
            default:
                return order >= 0;
            }
        }

        PMExpression::Reader &_reader;
    };

} // namespace pmexpressiondetail
} // namespace

PMExpression::PMExpression(const QString &text, std::unique_ptr<Node> root)
    : _text(text)
    , _root(std::move(root))
{
}

// Defined here because destroying the tree needs the full Node type.
PMExpression::~PMExpression() = default;

std::unique_ptr<PMExpression> PMExpression::parse(const QString &text, QString *outError)
{
    try {
        // Constructing the parser already reads a token and may throw, so it belongs inside the
        // try. Empty text fails with "unexpected end of expression" rather than giving an empty
        // tree.
        pmexpressiondetail::Parser parser(text);
        auto root = parser.parseAll();
        return std::unique_ptr<PMExpression>(new PMExpression(text, std::move(root)));
    } catch (const pmexpressiondetail::Failure &failure) {
        if (outError)
            *outError = failure.reason;
        return nullptr;
    }
}

std::optional<QVariant> PMExpression::evaluate(Reader &reader, QString *outError) const
{
    try {
        pmexpressiondetail::Evaluator evaluator(reader);
        // The result may itself be an invalid QVariant, as for the expression NULL; nullopt alone
        // means failure. Only Failure is caught, so another exception thrown by the reader passes
        // through.
        return evaluator.evaluate(*_root);
    } catch (const pmexpressiondetail::Failure &failure) {
        if (outError)
            *outError = failure.reason;
        return std::nullopt;
    }
}
