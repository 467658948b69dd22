#include "platform/dataset/filterexpression.h"

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/fieldvalues.h"
#include "platform/dataset/packedrecord.h"
#include "platform/text/decimal.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace dataset;

namespace {

enum class Op : quint8 {
    Or,
    And,
    Not,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Add,
    Sub,
    Mul,
    Neg,
    IsNull,
    NotNull
};

enum class TokenKind : quint8 { End, Name, Number, Text, Symbol, Keyword };

struct Token
{
    TokenKind kind = TokenKind::End;
    QString text; // name, literal text, symbol, or keyword in lower case
    int position = 0; // 1-based
};

[[noreturn]] void fail(int position, const QString &reason)
{
    throw DataSetError(
        QStringLiteral("Filter expression error at position %1: %2").arg(position).arg(reason));
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.unicode() >= 0x80;
}

QVector<Token> tokenize(const QString &s)
{
    QVector<Token> tokens;
    int i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.position = i + 1;
        if (c == u'\'') {
            token.kind = TokenKind::Text;
            ++i;
            for (;;) {
                if (i >= s.size())
                    fail(token.position, QStringLiteral("unterminated text literal"));
                if (s[i] == u'\'') {
                    if (i + 1 < s.size() && s[i + 1] == u'\'') {
                        token.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token.text += s[i++];
            }
        } else if (c == u'[') {
            token.kind = TokenKind::Name;
            const int close = int(s.indexOf(u']', i));
            if (close < 0)
                fail(token.position, QStringLiteral("missing ']'"));
            token.text = s.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s[i + 1].isDigit())) {
            token.kind = TokenKind::Number;
            while (i < s.size() && (s[i].isDigit() || s[i] == u'.'))
                token.text += s[i++];
            if (token.text.count(u'.') > 1)
                fail(token.position, QStringLiteral("malformed number '%1'").arg(token.text));
        } else if (isNameChar(c)) {
            while (i < s.size() && isNameChar(s[i]))
                token.text += s[i++];
            const QString lower = token.text.toLower();
            if (lower == u"and" || lower == u"or" || lower == u"not" || lower == u"is"
                || lower == u"null") {
                token.kind = TokenKind::Keyword;
                token.text = lower;
            } else {
                token.kind = TokenKind::Name;
            }
        } else {
            token.kind = TokenKind::Symbol;
            const QString two = s.mid(i, 2);
            if (two == u"<>" || two == u"<=" || two == u">=" || two == u"!=") {
                token.text = two == u"!=" ? QStringLiteral("<>") : two;
                i += 2;
            } else if (QStringLiteral("=<>+-*()").contains(c)) {
                token.text = c;
                ++i;
            } else {
                fail(token.position, QStringLiteral("unexpected character '%1'").arg(c));
            }
        }
        tokens.append(token);
    }
    Token end;
    end.position = int(s.size()) + 1;
    tokens.append(end);
    return tokens;
}

} // namespace

struct FilterExpression::Node
{
    enum class Kind : quint8 { Field, Literal, Operator } kind = Kind::Literal;
    Op op = Op::And;
    QString name;
    int column = -1;
    QVariant literal;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    bool text = false; // a text literal, kept as UTF-8 too for comparing stored texts
    QByteArray utf8;
};

namespace {

using Node = FilterExpression::Node;

class Parser
{
public:
    explicit Parser(QVector<Token> tokens)
        : m_tokens(std::move(tokens))
    { }

    std::unique_ptr<Node> parseAll()
    {
        auto node = parseOr();
        if (peek().kind != TokenKind::End)
            fail(peek().position, QStringLiteral("unexpected '%1'").arg(peek().text));
        return node;
    }

private:
    const Token &peek() const { return m_tokens[m_next]; }
    Token take() { return m_tokens[m_next++]; }
    bool isKeyword(const char *word) const
    {
        return peek().kind == TokenKind::Keyword && peek().text == QLatin1String(word);
    }
    bool isSymbol(const char *symbol) const
    {
        return peek().kind == TokenKind::Symbol && peek().text == QLatin1String(symbol);
    }

    static std::unique_ptr<Node> binary(
        Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Operator;
        node->op = op;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto node = parseAnd();
        while (isKeyword("or")) {
            take();
            node = binary(Op::Or, std::move(node), parseAnd());
        }
        return node;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto node = parseNot();
        while (isKeyword("and")) {
            take();
            node = binary(Op::And, std::move(node), parseNot());
        }
        return node;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (isKeyword("not")) {
            take();
            return binary(Op::Not, parseNot(), nullptr);
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto node = parseSum();
        if (isKeyword("is")) {
            take();
            bool negated = false;
            if (isKeyword("not")) {
                take();
                negated = true;
            }
            if (!isKeyword("null"))
                fail(peek().position, QStringLiteral("expected 'null' after 'is'"));
            take();
            return binary(negated ? Op::NotNull : Op::IsNull, std::move(node), nullptr);
        }
        static const struct
        {
            const char *symbol;
            Op op;
        } comparisons[] = { { "=", Op::Eq }, { "<>", Op::Ne }, { "<", Op::Lt }, { ">", Op::Gt },
            { "<=", Op::Le }, { ">=", Op::Ge } };
        for (const auto &comparison : comparisons)
            if (isSymbol(comparison.symbol)) {
                take();
                return binary(comparison.op, std::move(node), parseSum());
            }
        return node;
    }

    std::unique_ptr<Node> parseSum()
    {
        auto node = parseProduct();
        while (isSymbol("+") || isSymbol("-")) {
            const Op op = take().text == u"+" ? Op::Add : Op::Sub;
            node = binary(op, std::move(node), parseProduct());
        }
        return node;
    }

    std::unique_ptr<Node> parseProduct()
    {
        auto node = parseUnary();
        while (isSymbol("*")) {
            take();
            node = binary(Op::Mul, std::move(node), parseUnary());
        }
        return node;
    }

    std::unique_ptr<Node> parseUnary()
    {
        if (isSymbol("-")) {
            take();
            return binary(Op::Neg, parseUnary(), nullptr);
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        const Token token = take();
        auto node = std::make_unique<Node>();
        switch (token.kind) {
        case TokenKind::Name:
            node->kind = Node::Kind::Field;
            node->name = token.text;
            return node;
        case TokenKind::Text:
            node->literal = token.text;
            node->text = true;
            node->utf8 = token.text.toUtf8();
            return node;
        case TokenKind::Number:
            if (token.text.contains(u'.'))
                node->literal = QVariant::fromValue(*Decimal::parse(token.text));
            else
                node->literal = QVariant(token.text.toLongLong());
            return node;
        case TokenKind::Keyword:
            if (token.text == u"null")
                return node; // a null literal
            break;
        case TokenKind::Symbol:
            if (token.text == u"(") {
                auto inner = parseOr();
                if (!isSymbol(")"))
                    fail(peek().position, QStringLiteral("expected ')'"));
                take();
                return inner;
            }
            break;
        case TokenKind::End:
            fail(token.position, QStringLiteral("unexpected end of expression"));
        }
        fail(token.position, QStringLiteral("unexpected '%1'").arg(token.text));
    }

    QVector<Token> m_tokens;
    int m_next = 0;
};

bool isNull(const QVariant &v)
{
    return v.isNull() || !v.isValid();
}

bool truth(const QVariant &v)
{
    return !isNull(v) && v.toBool();
}

QVariant asNumber(const QVariant &v)
{
    if (isNumeric(v))
        return v;
    if (v.metaType().id() == QMetaType::QString) {
        if (const auto decimal = Decimal::parse(v.toString()))
            return QVariant::fromValue(*decimal);
    }
    if (v.metaType().id() == QMetaType::Bool)
        return QVariant(qint64(v.toBool()));
    return {};
}

// The order of two non-null values, or nullopt when they cannot be compared.
std::optional<int> compare(const QVariant &a, const QVariant &b)
{
    if (a.metaType().id() == QMetaType::LongLong && b.metaType().id() == QMetaType::LongLong) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (isNumeric(a) || isNumeric(b)) {
        const QVariant x = asNumber(a);
        const QVariant y = asNumber(b);
        if (!isNull(x) && !isNull(y))
            return compareNumbers(x, y);
    }
    const int ida = a.metaType().id();
    const int idb = b.metaType().id();
    if (ida == QMetaType::QDateTime || idb == QMetaType::QDateTime) {
        const auto x = convertValue(a, FieldType::DateTime, 0);
        const auto y = convertValue(b, FieldType::DateTime, 0);
        if (x && y && !isNull(*x) && !isNull(*y)) {
            const QDateTime l = x->toDateTime();
            const QDateTime r = y->toDateTime();
            return l < r ? -1 : (r < l ? 1 : 0);
        }
        return std::nullopt;
    }
    if (ida == QMetaType::Bool || idb == QMetaType::Bool) {
        const auto x = convertValue(a, FieldType::Boolean, 0);
        const auto y = convertValue(b, FieldType::Boolean, 0);
        if (x && y)
            return int(x->toBool()) - int(y->toBool());
        return std::nullopt;
    }
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Decimal toDecimal(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return Decimal::fromInt(v.toLongLong());
}

QVariant arithmetic(Op op, const QVariant &a, const QVariant &b)
{
    const QVariant x = asNumber(a);
    const QVariant y = asNumber(b);
    if (isNull(x) || isNull(y))
        return {};
    const bool xDouble = x.metaType().id() == QMetaType::Double;
    const bool yDouble = y.metaType().id() == QMetaType::Double;
    if (xDouble || yDouble) {
        const double l = xDouble ? x.toDouble() : toDecimal(x).toDouble();
        const double r = yDouble ? y.toDouble() : toDecimal(y).toDouble();
        return op == Op::Add ? l + r : (op == Op::Sub ? l - r : l * r);
    }
    const Decimal l = toDecimal(x);
    const Decimal r = toDecimal(y);
    if (op == Op::Add)
        return QVariant::fromValue(l + r);
    if (op == Op::Sub)
        return QVariant::fromValue(l - r);
    // An exact product where it stays in the decimal's range; else the product of doubles.
    Decimal::Mantissa product = 0;
    if (!__builtin_mul_overflow(l.mantissa(), r.mantissa(), &product)
        && l.scale() + r.scale() <= Decimal::kMaxDigits) {
        try {
            return QVariant::fromValue(Decimal(product, l.scale() + r.scale()));
        } catch (const DecimalOverflow &) { }
    }
    return l.toDouble() * r.toDouble();
}

QVariant evaluate(const Node &node, const PackedRecord &values)
{
    switch (node.kind) {
    case Node::Kind::Literal:
        return node.literal;
    case Node::Kind::Field:
        return values.value(node.column);
    case Node::Kind::Operator:
        break;
    }
    switch (node.op) {
    case Op::Or:
        return truth(evaluate(*node.left, values)) || truth(evaluate(*node.right, values));
    case Op::And:
        return truth(evaluate(*node.left, values)) && truth(evaluate(*node.right, values));
    case Op::Not:
        return !truth(evaluate(*node.left, values));
    case Op::IsNull:
        return isNull(evaluate(*node.left, values));
    case Op::NotNull:
        return !isNull(evaluate(*node.left, values));
    case Op::Neg: {
        const QVariant v = asNumber(evaluate(*node.left, values));
        return isNull(v) ? QVariant() : arithmetic(Op::Sub, QVariant(qint64(0)), v);
    }
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
        return arithmetic(node.op, evaluate(*node.left, values), evaluate(*node.right, values));
    default:
        break;
    }
    // A stored text against a text literal: equality of the UTF-8 bytes, nothing decoded.
    if ((node.op == Op::Eq || node.op == Op::Ne) && node.left->kind == Node::Kind::Field
        && node.right->kind == Node::Kind::Literal && node.right->text) {
        QByteArray stored;
        if (values.textBytes(node.left->column, stored)) {
            const bool equal = stored == node.right->utf8;
            return node.op == Op::Eq ? equal : !equal;
        }
    }
    const QVariant a = evaluate(*node.left, values);
    const QVariant b = evaluate(*node.right, values);
    if (isNull(a) || isNull(b))
        return false;
    const auto order = compare(a, b);
    if (!order)
        return false;
    switch (node.op) {
    case Op::Eq:
        return *order == 0;
    case Op::Ne:
        return *order != 0;
    case Op::Lt:
        return *order < 0;
    case Op::Gt:
        return *order > 0;
    case Op::Le:
        return *order <= 0;
    case Op::Ge:
        return *order >= 0;
    default:
        return false;
    }
}

void collectNames(const Node *node, QStringList &names)
{
    if (!node)
        return;
    if (node->kind == Node::Kind::Field && !names.contains(node->name, Qt::CaseInsensitive))
        names.append(node->name);
    collectNames(node->left.get(), names);
    collectNames(node->right.get(), names);
}

void bindNode(Node *node, const std::function<int(const QString &)> &columnOf)
{
    if (!node)
        return;
    if (node->kind == Node::Kind::Field)
        node->column = columnOf(node->name);
    bindNode(node->left.get(), columnOf);
    bindNode(node->right.get(), columnOf);
}

} // namespace

// A comparison read from the record's bytes when the stored values have the kinds the test
// expects (a text against a text literal, integers in a sum or in exact arithmetic); any other
// kind (a null included) goes the general way, so both ways give one answer.
struct FilterExpression::Test
{
    enum class Kind : quint8 { And, Or, Not, TextEquals, Sum, NumberOrder, Evaluate };
    // Sum: one integer times its coefficient.
    struct Term
    {
        int slot = 0;
        qint64 coefficient = 0;
    };
    Kind kind = Kind::Evaluate;
    Op op = Op::Eq; // Sum: the sum against 0
    bool negated = false; // TextEquals: <>
    int column = -1;
    QByteArray utf8;
    std::vector<Term> terms; // Sum
    Decimal::Mantissa constant = 0; // Sum
    quint64 needed = 0; // Sum: a bit per integer it reads
    const Node *node = nullptr;
    std::unique_ptr<Test> left;
    std::unique_ptr<Test> right;
};

namespace {

using Test = FilterExpression::Test;

bool isComparison(Op op)
{
    return op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Gt || op == Op::Le
        || op == Op::Ge;
}

// Arithmetic the exact path can take: integer fields and number literals under + - *.
bool isExactArithmetic(const Node &node)
{
    switch (node.kind) {
    case Node::Kind::Field:
        return true;
    case Node::Kind::Literal:
        return !node.text
            && (node.literal.metaType().id() == QMetaType::LongLong
                || node.literal.metaType() == QMetaType::fromType<Decimal>());
    case Node::Kind::Operator:
        break;
    }
    switch (node.op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
        return isExactArithmetic(*node.left) && isExactArithmetic(*node.right);
    case Op::Neg:
        return isExactArithmetic(*node.left);
    default:
        return false;
    }
}

// An exact number: mantissa and decimal digits, as the decimals of the general way add
// and multiply them.
struct Exact
{
    Decimal::Mantissa mantissa = 0;
    int scale = 0;
};

bool rescaled(Exact &value, int scale)
{
    while (value.scale < scale) {
        if (__builtin_mul_overflow(value.mantissa, Decimal::Mantissa(10), &value.mantissa))
            return false;
        ++value.scale;
    }
    return true;
}

// The value of the arithmetic from the record's integers; false when a field holds anything
// but an integer (a null included) or a step leaves the range, so that the general way
// decides.
bool exactValue(const Node &node, const PackedRecord &values, Exact &result)
{
    switch (node.kind) {
    case Node::Kind::Field: {
        const PackedRecord::Cell cell = values.cell(node.column);
        if (cell.kind != PackedRecord::Kind::Integer)
            return false;
        result = { cell.integer(), 0 };
        return true;
    }
    case Node::Kind::Literal:
        if (node.literal.metaType().id() == QMetaType::LongLong) {
            result = { node.literal.toLongLong(), 0 };
        } else {
            const Decimal decimal = node.literal.value<Decimal>();
            result = { decimal.mantissa(), decimal.scale() };
        }
        return true;
    case Node::Kind::Operator:
        break;
    }
    Exact left;
    if (!exactValue(*node.left, values, left))
        return false;
    if (node.op == Op::Neg) {
        result = { -left.mantissa, left.scale };
        return true;
    }
    Exact right;
    if (!exactValue(*node.right, values, right))
        return false;
    if (node.op == Op::Mul) {
        result.scale = left.scale + right.scale;
        return result.scale <= Decimal::kMaxDigits
            && !__builtin_mul_overflow(left.mantissa, right.mantissa, &result.mantissa);
    }
    const int scale = std::max(left.scale, right.scale);
    if (!rescaled(left, scale) || !rescaled(right, scale))
        return false;
    result.scale = scale;
    return node.op == Op::Add
        ? !__builtin_add_overflow(left.mantissa, right.mantissa, &result.mantissa)
        : !__builtin_sub_overflow(left.mantissa, right.mantissa, &result.mantissa);
}

// A side of a comparison as a sum: each field times its coefficient, plus a constant, all
// mantissas of `scale` digits. `bound` caps the magnitude of the value and `peak` that of
// every value the exact arithmetic meets on the way to it, whatever integers the fields hold.
struct LinearForm
{
    std::vector<std::pair<int, Decimal::Mantissa>> terms; // column, coefficient
    Decimal::Mantissa constant = 0;
    int scale = 0;
    double bound = 0;
    double peak = 0;
};

// Far enough inside the 128 bits of the exact arithmetic that the rounding of the bounds,
// taken in doubles, cannot matter: below it no step of the exact way overflows, and a sum
// over the record's integers gives its very result.
constexpr double kSumLimit = 0x1p120;

bool withinLimit(LinearForm &form, double bound, double peak)
{
    form.bound = bound;
    form.peak = std::max(peak, bound);
    return form.peak < kSumLimit;
}

bool rescaled(LinearForm &form, int scale)
{
    Decimal::Mantissa factor = 1;
    double bound = form.bound;
    for (; form.scale < scale; ++form.scale) {
        factor *= 10;
        bound *= 10;
    }
    if (!withinLimit(form, bound, form.peak))
        return false;
    for (auto &term : form.terms)
        term.second *= factor;
    form.constant *= factor;
    return true;
}

// left + right, or left - right, at the larger of their scales.
bool summed(LinearForm &left, LinearForm right, bool subtract)
{
    const int scale = std::max(left.scale, right.scale);
    if (!rescaled(left, scale) || !rescaled(right, scale)
        || !withinLimit(left, left.bound + right.bound, std::max(left.peak, right.peak)))
        return false;
    const Decimal::Mantissa sign = subtract ? -1 : 1;
    for (const auto &[column, coefficient] : right.terms) {
        auto same = std::find_if(left.terms.begin(), left.terms.end(),
            [column = column](const auto &term) { return term.first == column; });
        if (same == left.terms.end())
            left.terms.emplace_back(column, sign * coefficient);
        else
            same->second += sign * coefficient;
    }
    left.constant += sign * right.constant;
    return true;
}

// The node as a sum of fields times constants; false for a product of two fields, a scale
// the decimals cannot hold, or values that could leave the limit.
bool linearForm(const Node &node, LinearForm &form)
{
    switch (node.kind) {
    case Node::Kind::Field:
        form = {};
        form.terms.emplace_back(node.column, 1);
        return withinLimit(form, 0x1p63, 0);
    case Node::Kind::Literal:
        if (!isExactArithmetic(node))
            return false;
        form = {};
        if (node.literal.metaType().id() == QMetaType::LongLong) {
            form.constant = node.literal.toLongLong();
        } else {
            const Decimal decimal = node.literal.value<Decimal>();
            form.constant = decimal.mantissa();
            form.scale = decimal.scale();
        }
        return withinLimit(form, std::abs(double(form.constant)), 0);
    case Node::Kind::Operator:
        break;
    }
    if (node.op == Op::Neg) {
        if (!linearForm(*node.left, form))
            return false;
        for (auto &term : form.terms)
            term.second = -term.second;
        form.constant = -form.constant;
        return true;
    }
    if (node.op != Op::Add && node.op != Op::Sub && node.op != Op::Mul)
        return false;
    LinearForm right;
    if (!linearForm(*node.left, form) || !linearForm(*node.right, right))
        return false;
    if (node.op != Op::Mul)
        return summed(form, std::move(right), node.op == Op::Sub);
    if (!form.terms.empty() && !right.terms.empty())
        return false;
    if (form.terms.empty())
        std::swap(form, right);
    form.scale += right.scale;
    if (form.scale > Decimal::kMaxDigits
        || !withinLimit(form, form.bound * right.bound, std::max(form.peak, right.peak)))
        return false;
    for (auto &term : form.terms)
        term.second *= right.constant;
    form.constant *= right.constant;
    return true;
}

// The comparison as one sum over the record's integers against 0: left - right. False where
// it takes no such form or needs more integers than a record gives in one step.
bool compileSum(const Node &node, QVector<int> &sumColumns, Test &test)
{
    LinearForm difference;
    LinearForm right;
    if (!linearForm(*node.left, difference) || !linearForm(*node.right, right)
        || !summed(difference, std::move(right), true))
        return false;
    QVector<int> columns = sumColumns;
    for (const auto &term : difference.terms) {
        qsizetype slot = columns.indexOf(term.first);
        if (slot < 0) {
            slot = columns.size();
            columns.append(term.first);
        }
        if (slot >= 64)
            return false;
        // Below the limit a coefficient times 2^63 stays under 2^120.
        test.terms.push_back({ int(slot), qint64(term.second) });
        test.needed |= quint64(1) << slot;
    }
    sumColumns = columns;
    test.kind = Test::Kind::Sum;
    test.op = node.op;
    test.constant = difference.constant;
    return true;
}

std::unique_ptr<Test> compileNode(const Node &node, QVector<int> &sumColumns)
{
    auto test = std::make_unique<Test>();
    test->node = &node;
    if (node.kind != Node::Kind::Operator)
        return test;
    switch (node.op) {
    case Op::And:
    case Op::Or:
        test->kind = node.op == Op::And ? Test::Kind::And : Test::Kind::Or;
        test->left = compileNode(*node.left, sumColumns);
        test->right = compileNode(*node.right, sumColumns);
        return test;
    case Op::Not:
        test->kind = Test::Kind::Not;
        test->left = compileNode(*node.left, sumColumns);
        return test;
    default:
        break;
    }
    if (!isComparison(node.op))
        return test;
    if (isExactArithmetic(*node.left) && isExactArithmetic(*node.right)) {
        if (!compileSum(node, sumColumns, *test))
            test->kind = Test::Kind::NumberOrder;
        return test;
    }
    const Node *field = node.left.get();
    const Node *literal = node.right.get();
    if (field->kind == Node::Kind::Literal)
        std::swap(field, literal);
    if (field->kind == Node::Kind::Field && literal->kind == Node::Kind::Literal && literal->text
        && (node.op == Op::Eq || node.op == Op::Ne)) {
        test->kind = Test::Kind::TextEquals;
        test->column = field->column;
        test->negated = node.op == Op::Ne;
        test->utf8 = literal->utf8;
    }
    return test;
}

// Whether an order (-1, 0, 1) fulfils the comparison.
bool holds(Op op, int order)
{
    switch (op) {
    case Op::Eq:
        return order == 0;
    case Op::Ne:
        return order != 0;
    case Op::Lt:
        return order < 0;
    case Op::Gt:
        return order > 0;
    case Op::Le:
        return order <= 0;
    default:
        return order >= 0;
    }
}

// The integers of the sum columns as one record gives them.
struct SumValues
{
    const qint64 *integers = nullptr;
    quint64 present = 0;
};

bool passes(const Test &test, const PackedRecord &values, const SumValues &sums)
{
    switch (test.kind) {
    case Test::Kind::And:
        return passes(*test.left, values, sums) && passes(*test.right, values, sums);
    case Test::Kind::Or:
        return passes(*test.left, values, sums) || passes(*test.right, values, sums);
    case Test::Kind::Not:
        return !passes(*test.left, values, sums);
    case Test::Kind::TextEquals: {
        const PackedRecord::Cell cell = values.cell(test.column);
        if (cell.kind != PackedRecord::Kind::Text)
            break;
        const bool equal = cell.length == test.utf8.size()
            && std::memcmp(cell.data, test.utf8.constData(), size_t(cell.length)) == 0;
        return equal != test.negated;
    }
    case Test::Kind::Sum: {
        if ((sums.present & test.needed) != test.needed)
            break;
        Decimal::Mantissa sum = test.constant;
        for (const Test::Term &term : test.terms)
            sum += Decimal::Mantissa(term.coefficient) * sums.integers[term.slot];
        return holds(test.op, sum < 0 ? -1 : int(sum > 0));
    }
    case Test::Kind::NumberOrder: {
        Exact left;
        Exact right;
        if (!exactValue(*test.node->left, values, left)
            || !exactValue(*test.node->right, values, right))
            break;
        const int scale = std::max(left.scale, right.scale);
        if (!rescaled(left, scale) || !rescaled(right, scale))
            break;
        return holds(test.node->op,
            left.mantissa < right.mantissa ? -1 : int(right.mantissa < left.mantissa));
    }
    case Test::Kind::Evaluate:
        break;
    }
    return truth(evaluate(*test.node, values));
}

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

void FilterExpression::compile()
{
    m_sumColumns.clear();
    m_test = compileNode(*m_root, m_sumColumns);
}

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString &text)
{
    std::unique_ptr<FilterExpression> expression(new FilterExpression);
    Parser parser(tokenize(text));
    expression->m_root = parser.parseAll();
    expression->compile();
    return expression;
}

QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    collectNames(m_root.get(), names);
    return names;
}

void FilterExpression::bind(const std::function<int(const QString &)> &columnOf)
{
    bindNode(m_root.get(), columnOf);
    compile();
}

bool FilterExpression::matches(const PackedRecord &values) const
{
    std::array<qint64, 64> integers;
    SumValues sums;
    if (!m_sumColumns.isEmpty()) {
        sums.integers = integers.data();
        sums.present
            = values.integers(m_sumColumns.constData(), int(m_sumColumns.size()), integers.data());
    }
    return passes(*m_test, values, sums);
}

QString filterLiteral(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}
