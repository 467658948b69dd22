#include "server/sql/sqldialect.h"

#include "platform/remote/remoteconnection.h"
#include "platform/text/decimal.h"
#include "server/sql/numericinference.h"
#include "server/sql/sqltokens.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

using Kind = SchemaTypes::Kind;

[[noreturn]] void refuse(const QString &what)
{
    throw ServerError(
        QStringLiteral("SQL Server construct not supported here: %1").arg(what).toStdString());
}

[[noreturn]] void malformed(const QString &what)
{
    throw ServerError(QStringLiteral("Incorrect SQL syntax: %1").arg(what).toStdString());
}

// Words that are syntax, never an operand, so that "then + x" is not read as an addition.
const QSet<QString> &keywords()
{
    static const QSet<QString> words = {
        "select",
        "from",
        "where",
        "and",
        "or",
        "not",
        "in",
        "is",
        "null",
        "like",
        "between",
        "case",
        "when",
        "then",
        "else",
        "end",
        "as",
        "on",
        "join",
        "left",
        "right",
        "inner",
        "outer",
        "full",
        "cross",
        "group",
        "by",
        "order",
        "having",
        "union",
        "all",
        "distinct",
        "exists",
        "insert",
        "into",
        "values",
        "update",
        "set",
        "delete",
        "top",
        "asc",
        "desc",
        "escape",
        "collate",
        "except",
        "intersect",
        "with",
        "default",
    };
    return words;
}

bool isKeyword(const Token &token)
{
    return token.kind == TokenKind::Word && keywords().contains(token.text.toLower());
}

// SQL Server functions SQLite lacks or reads differently, refused by name.
const QSet<QString> &refusedFunctions()
{
    static const QSet<QString> names = {
        "datepart",
        "datename",
        "year",
        "month",
        "day",
        "getutcdate",
        "sysdatetime",
        "current_timestamp",
        "isdate",
        "isnumeric",
        "newid",
        "patindex",
        "stuff",
        "replicate",
        "space",
        "datalength",
        "str",
        "right",
        "object_id",
        "scope_identity",
        "ident_current",
        "eomonth",
        "format",
        "iif",
        "choose",
        "try_convert",
        "try_cast",
        "string_agg",
        "quotename",
        "reverse",
        "row_number",
        "rank",
        "dense_rank",
        "ntile",
        "isnull2",
    };
    return names;
}

struct SqlType
{
    QString name; // lower case
    int precision = -1;
    int scale = -1;
};

SqlType parseType(const Tokens &t, int begin, int end)
{
    if (begin >= end || t[begin].kind != TokenKind::Word)
        malformed(QStringLiteral("missing type name"));
    SqlType type { t[begin].text.toLower() };
    int i = begin + 1;
    if (i < end && t[i].isSymbol("(")) {
        const int c = closing(t, i, end);
        const auto parts = splitTopLevel(t, i + 1, c);
        auto number = [&](const std::pair<int, int> &part) {
            if (part.second - part.first == 1 && t[part.first].isWord("max"))
                return 0;
            if (part.second - part.first != 1 || t[part.first].kind != TokenKind::Number)
                malformed(QStringLiteral("type size of %1").arg(type.name));
            return t[part.first].text.toInt();
        };
        if (!parts.isEmpty())
            type.precision = number(parts[0]);
        if (parts.size() > 1)
            type.scale = number(parts[1]);
        if (parts.size() > 2)
            malformed(QStringLiteral("type size of %1").arg(type.name));
        i = c + 1;
    }
    if (i != end)
        malformed(QStringLiteral("type %1").arg(type.name));
    return type;
}

bool isDecimalType(const SqlType &type)
{
    return type.name == QLatin1String("decimal") || type.name == QLatin1String("numeric");
}

QString datePart(const Tokens &t, const std::pair<int, int> &range, const char *function)
{
    if (range.second - range.first == 1 && t[range.first].kind == TokenKind::Word) {
        const QString unit = t[range.first].text.toLower();
        if (unit == QLatin1String("day") || unit == QLatin1String("dd")
            || unit == QLatin1String("d"))
            return QStringLiteral("day");
        if (unit == QLatin1String("minute") || unit == QLatin1String("mi")
            || unit == QLatin1String("n"))
            return QStringLiteral("minute");
        refuse(QStringLiteral("%1(%2, ...)").arg(QLatin1String(function), t[range.first].text));
    }
    malformed(QStringLiteral("date part of %1").arg(QLatin1String(function)));
}

// A text that is no bare column has no collation in SQLite: its comparisons, sorting and
// grouping would be by bytes. The server's texts compare under one collation, whatever the
// operands are.
const QString kCollated = QStringLiteral(" collate gbk");

QString collated(const QString &text)
{
    return text.endsWith(kCollated) ? text : text + kCollated;
}

// A number literal as its exact text: SQLite would read 12345678901234567.5 as a double.
QString numberLiteral(const Tokens &t, const std::pair<int, int> &range)
{
    const auto [b, e] = range;
    if (e - b == 1 && t[b].kind == TokenKind::Number)
        return t[b].text;
    if (e - b == 2 && (t[b].isSymbol("-") || t[b].isSymbol("+"))
        && t[b + 1].kind == TokenKind::Number)
        return t[b].text + t[b + 1].text;
    return {};
}

class Translator
{
public:
    struct Piece
    {
        QString text;
        Kind kind = Kind::Unknown;
        int next = 0;
        int scale = -1; // of a decimal column named on its own, or of a cast to decimal
        QString number; // the exact text of a number literal standing alone
    };

    Translator(const Tokens &tokens, const SchemaTypes &types)
        : t(tokens)
        , m_types(types)
    {
        collectTables();
    }

    // Translates any range: a statement, a subquery, a list of arguments or an expression.
    // kind, when given, receives the kind of the range when it is one operand chain.
    QString range(int begin, int end, Kind *kind = nullptr);

    Piece castTo(const Piece &value, const SqlType &type, int style) const;

    // The items of an IN list of two or more literals, or nothing where [begin, end) holds
    // anything else. SQLite compares with the items of such a list under the left operand's
    // collation alone (a list of one is an "=", which takes the item's): its texts go without
    // one, which is most of what a long list costs to translate and to parse.
    std::optional<QString> literalList(int begin, int end) const
    {
        if (end - begin < 3 || (end - begin) % 2 == 0)
            return std::nullopt;
        qsizetype length = 0;
        for (int k = begin; k < end; ++k) {
            const Token &tok = t[k];
            if ((k - begin) % 2 == 1
                    ? !tok.isSymbol(",")
                    : tok.kind != TokenKind::String && tok.kind != TokenKind::Number)
                return std::nullopt;
            length += tok.text.size() + 3;
        }
        QString out;
        out.reserve(length);
        for (int k = begin; k < end; ++k) {
            const Token &tok = t[k];
            if (k > begin && tok.spaceBefore)
                out += u' ';
            if (tok.kind != TokenKind::String)
                out += tok.text;
            else if (!tok.text.contains(u'\''))
                out += u'\'' + tok.text + u'\'';
            else
                out += spell(tok);
        }
        return out;
    }

    // The numeric type of the expression in [begin, end), its columns found among the
    // statement's tables (numericTypeOf()).
    NumericType numericType(int begin, int end, int *next = nullptr) const
    {
        return numericTypeOf(
            t, begin, end,
            [this](const QStringList &parts) {
                if (parts.last() == QLatin1String("*"))
                    return NumericType();
                if (parts.size() >= 2) {
                    const QString qualifier = parts[parts.size() - 2].toLower();
                    return m_types.numericType(
                        parts.last(), { m_aliases.value(qualifier, qualifier) });
                }
                return m_types.numericType(parts.last(), m_tables);
            },
            next);
    }

private:
    Piece primary(int i, int end);
    Piece call(int i, int end);
    Piece translated(const std::pair<int, int> &r)
    {
        Piece p;
        p.text = range(r.first, r.second, &p.kind).trimmed();
        p.next = r.second;
        p.number = numberLiteral(t, r);
        if (const NumericType type = numericType(r.first, r.second); type.isDecimal())
            p.scale = type.scale;
        return p;
    }
    bool startsOperand(int i, int end) const;
    bool hasCompound(int begin, int end) const;
    void collectTables();
    Kind kindOfName(const QStringList &parts) const;
    int scaleOfName(const QStringList &parts) const;

    const Tokens &t;
    const SchemaTypes &m_types;
    QStringList m_tables;
    QHash<QString, QString> m_aliases; // lower-case alias -> table
};

void Translator::collectTables()
{
    for (int i = 0; i < t.size(); ++i) {
        const Token &tok = t[i];
        if ((tok.kind != TokenKind::Word && tok.kind != TokenKind::QuotedName)
            || (i > 0 && t[i - 1].isSymbol(".")) || !m_types.hasTable(tok.text))
            continue;
        m_tables.append(tok.text.toLower());
        int a = i + 1;
        if (a < t.size() && t[a].isWord("as"))
            ++a;
        if (a < t.size()
            && (t[a].kind == TokenKind::QuotedName
                || (t[a].kind == TokenKind::Word && !isKeyword(t[a])))
            && !(a + 1 < t.size() && t[a + 1].isSymbol("(")))
            m_aliases.insert(t[a].text.toLower(), tok.text.toLower());
    }
}

Kind Translator::kindOfName(const QStringList &parts) const
{
    const QString column = parts.last();
    if (column == QLatin1String("*"))
        return Kind::Unknown;
    if (parts.size() >= 2) {
        const QString qualifier = parts[parts.size() - 2].toLower();
        return m_types.columnKind(column, { m_aliases.value(qualifier, qualifier) });
    }
    return m_types.columnKind(column, m_tables);
}

int Translator::scaleOfName(const QStringList &parts) const
{
    if (parts.size() >= 2) {
        const QString qualifier = parts[parts.size() - 2].toLower();
        return m_types.decimalScale(parts.last(), { m_aliases.value(qualifier, qualifier) });
    }
    return m_types.decimalScale(parts.last(), m_tables);
}

bool Translator::hasCompound(int begin, int end) const
{
    return findTopLevel(t, begin, end, [](const Token &tok) {
        return tok.isWord("union") || tok.isWord("except") || tok.isWord("intersect");
    }) >= 0;
}

bool Translator::startsOperand(int i, int end) const
{
    const Token &tok = t[i];
    switch (tok.kind) {
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Parameter:
    case TokenKind::QuotedName:
        return true;
    case TokenKind::Word:
        if (tok.isWord("case") || tok.isWord("null"))
            return true;
        // left( and right( are functions, left join is syntax.
        if ((tok.isWord("left") || tok.isWord("right")) && i + 1 < end && t[i + 1].isSymbol("("))
            return true;
        return !isKeyword(tok);
    case TokenKind::Symbol:
        return tok.isSymbol("(");
    default:
        return false;
    }
}

QString Translator::range(int begin, int end, Kind *kind)
{
    QString out;
    int lastStart = -1;
    Kind lastKind = Kind::Unknown;
    bool oneOperand = true;
    QString limit;
    bool inSelectList = false;
    bool itemStart = false; // at the first token of a select-list item
    auto gap = [&](const Token &tok) { return tok.spaceBefore && !out.isEmpty() ? " " : ""; };

    for (int i = begin; i < end;) {
        const Token &tok = t[i];
        if (tok.isWord("select")) {
            out += gap(tok) + tok.text;
            ++i;
            int j = i;
            QString head;
            if (j < end && (t[j].isWord("distinct") || t[j].isWord("all")))
                head = u' ' + t[j++].text;
            if (j < end && t[j].isWord("top")) {
                if (!limit.isEmpty())
                    refuse(QStringLiteral("TOP twice in one SELECT"));
                ++j;
                if (j < end && t[j].kind == TokenKind::Number)
                    limit = t[j++].text;
                else if (j + 2 < end && t[j].isSymbol("(") && t[j + 1].kind == TokenKind::Number
                    && t[j + 2].isSymbol(")")) {
                    limit = t[j + 1].text;
                    j += 3;
                } else {
                    refuse(QStringLiteral("TOP with an expression"));
                }
                if (limit.contains(u'.') || limit.contains(u'e', Qt::CaseInsensitive))
                    refuse(QStringLiteral("TOP %1").arg(limit));
                if (j < end && t[j].isWord("percent"))
                    refuse(QStringLiteral("TOP n PERCENT"));
                if (j + 1 < end && t[j].isWord("with") && t[j + 1].isWord("ties"))
                    refuse(QStringLiteral("TOP n WITH TIES"));
                if (hasCompound(begin, end))
                    refuse(QStringLiteral("TOP in a UNION"));
                out += head;
                i = j;
            }
            inSelectList = true;
            itemStart = true;
            lastStart = -1;
            oneOperand = false;
            continue;
        }
        if (tok.isWord("from"))
            inSelectList = false;
        if (tok.isWord("current_timestamp") || tok.isWord("current_date")
            || tok.isWord("current_time"))
            refuse(tok.text.toUpper() + QStringLiteral(" (use getdate())"));
        // "select total = sum(x)" names a column in SQL Server; SQLite would compare.
        if (inSelectList && itemStart && i + 1 < end
            && (tok.kind == TokenKind::Word || tok.kind == TokenKind::QuotedName)
            && t[i + 1].isSymbol("="))
            refuse(QStringLiteral("column alias = expression in a select list"));
        itemStart = inSelectList
            && (tok.isSymbol(",") || (itemStart && (tok.isWord("distinct") || tok.isWord("all"))));
        if (tok.isWord("into") && inSelectList)
            refuse(QStringLiteral("SELECT ... INTO"));
        if (tok.isWord("top"))
            refuse(QStringLiteral("TOP outside the head of a SELECT"));
        if (tok.isWord("with") && i + 1 < end && t[i + 1].isSymbol("("))
            refuse(QStringLiteral("table hints WITH (...)"));
        if (tok.isWord("like") && i + 1 < end && t[i + 1].kind == TokenKind::String
            && t[i + 1].text.contains(u'['))
            refuse(QStringLiteral("LIKE pattern with [ ] character classes"));
        if (tok.kind == TokenKind::Variable)
            refuse(tok.text.startsWith(QLatin1String("@@"))
                    ? tok.text
                    : QStringLiteral("variable ") + tok.text);
        if (tok.kind == TokenKind::Word && tok.text.startsWith(u'#'))
            refuse(QStringLiteral("temporary table ") + tok.text);
        if (tok.isSymbol(";"))
            refuse(QStringLiteral("more than one statement in one request"));
        if (tok.isSymbol("!<") || tok.isSymbol("!>") || tok.isSymbol("=="))
            refuse(QStringLiteral("operator ") + tok.text);

        if ((tok.isSymbol("+") || tok.isSymbol("-")) && lastStart >= 0 && i + 1 < end) {
            const Piece right = primary(i + 1, end);
            const bool plus = tok.isSymbol("+");
            if (plus
                && ((lastKind == Kind::Text && right.kind == Kind::Number)
                    || (lastKind == Kind::Number && right.kind == Kind::Text)))
                // SQL Server would convert the text to a number, or fail on it.
                refuse(QStringLiteral("+ of a text and a number"));
            if (plus && (lastKind == Kind::Text || right.kind == Kind::Text)) {
                // SQL Server's + of text is concatenation; SQLite's + would add the texts
                // as numbers.
                out += QStringLiteral(" || ") + collated(right.text.trimmed());
                lastKind = Kind::Text;
            } else if (lastKind == Kind::DateTime || right.kind == Kind::DateTime) {
                if (lastKind == Kind::DateTime && right.kind == Kind::DateTime)
                    refuse(QStringLiteral("arithmetic on two dates"));
                if (lastKind != Kind::DateTime && !plus)
                    refuse(QStringLiteral("a number minus a date"));
                const QString date
                    = (lastKind == Kind::DateTime ? out.mid(lastStart) : right.text).trimmed();
                const QString days
                    = (lastKind == Kind::DateTime ? right.text : out.mid(lastStart)).trimmed();
                out.truncate(lastStart);
                out += QStringLiteral(" tv_dateadd('day', %1(%2), %3)")
                           .arg(plus ? "" : "-", days, date);
                lastKind = Kind::DateTime;
            } else {
                out += gap(tok) + tok.text;
                lastStart = out.size();
                out += right.text;
                lastKind = right.kind == Kind::Unknown ? lastKind : right.kind;
            }
            i = right.next;
            continue;
        }
        if (tok.kind == TokenKind::String
            && (lastStart >= 0 || (i > begin && t[i - 1].isWord("as")))) {
            // 'name' after a value names its column.
            out += gap(tok) + spell(tok);
            lastStart = -1;
            lastKind = Kind::Unknown;
            oneOperand = false;
            ++i;
            continue;
        }
        if (startsOperand(i, end)) {
            if (lastStart >= 0)
                oneOperand = false; // two operands side by side: "x alias"
            const Piece p = primary(i, end);
            lastStart = out.size();
            out += (tok.spaceBefore && !out.isEmpty() ? " " : "") + p.text;
            lastKind = p.kind;
            i = p.next;
            continue;
        }
        out += gap(tok) + spell(tok);
        lastStart = -1;
        lastKind = Kind::Unknown;
        oneOperand = false;
        ++i;
    }
    if (!limit.isEmpty())
        out += QStringLiteral(" limit ") + limit;
    if (kind)
        *kind = oneOperand ? lastKind : Kind::Unknown;
    return out;
}

Translator::Piece Translator::primary(int i, int end)
{
    const Token &tok = t[i];
    const QLatin1String lead(tok.spaceBefore ? " " : "");
    if (tok.isSymbol("(")) {
        const int c = closing(t, i, end);
        Piece p;
        if (i > 0 && t[i - 1].isWord("in"))
            if (const std::optional<QString> list = literalList(i + 1, c)) {
                p.text = lead + u'(' + *list + u')';
                p.next = c + 1;
                return p;
            }
        p.text = lead + u'(' + range(i + 1, c, &p.kind).trimmed() + u')';
        p.next = c + 1;
        return p;
    }
    if ((tok.isSymbol("-") || tok.isSymbol("+")) && i + 1 < end) {
        Piece p = primary(i + 1, end);
        p.text = lead + tok.text + p.text.trimmed();
        return p;
    }
    if (tok.kind == TokenKind::String)
        return { lead + spell(tok) + kCollated, Kind::Text, i + 1 };
    if (tok.kind == TokenKind::Number)
        return { lead + tok.text, Kind::Number, i + 1 };
    if (tok.isWord("case")) {
        int depth = 0;
        int e = -1;
        for (int j = i; j < end && e < 0; ++j) {
            if (t[j].isWord("case"))
                ++depth;
            else if (t[j].isWord("end") && --depth == 0)
                e = j;
        }
        if (e < 0)
            malformed(QStringLiteral("CASE without END"));
        Kind kind = Kind::Unknown;
        const int then = findTopLevel(t, i + 1, e, [](const Token &x) { return x.isWord("then"); });
        if (then >= 0 && then + 1 < e && startsOperand(then + 1, e))
            kind = primary(then + 1, e).kind;
        return { lead + tok.text + u' ' + range(i + 1, e).trimmed() + u' ' + t[e].text, kind,
            e + 1 };
    }
    if ((tok.kind == TokenKind::Word || tok.kind == TokenKind::QuotedName) && i + 1 < end
        && t[i + 1].isSymbol("(") && !tok.isWord("null")) {
        Piece p = call(i, end);
        p.text = lead + p.text;
        return p;
    }
    if (tok.kind == TokenKind::Word || tok.kind == TokenKind::QuotedName) {
        QStringList parts { tok.text };
        QString text = spell(tok);
        int j = i + 1;
        while (j + 1 < end && t[j].isSymbol(".")
            && (t[j + 1].kind == TokenKind::Word || t[j + 1].kind == TokenKind::QuotedName
                || t[j + 1].isSymbol("*"))) {
            parts.append(t[j + 1].text);
            text += u'.' + spell(t[j + 1]);
            j += 2;
        }
        if (tok.isWord("null"))
            return { lead + text, Kind::Unknown, j };
        return { lead + text, kindOfName(parts), j, scaleOfName(parts) };
    }
    return { lead + spell(tok), Kind::Unknown, i + 1 };
}

Translator::Piece Translator::call(int i, int end)
{
    const QString name = t[i].text.toLower();
    const int open = i + 1;
    const int close = closing(t, open, end);
    const auto args = splitTopLevel(t, open + 1, close);
    const int next = close + 1;
    auto expect = [&](int count) {
        if (args.size() != count)
            malformed(QStringLiteral("%1() takes %2 arguments").arg(name, QString::number(count)));
    };
    auto arg = [&](int k) { return translated(args[k]); };

    if (name == QLatin1String("isnull")) {
        expect(2);
        const Piece a = arg(0), b = arg(1);
        const Kind kind = a.kind != Kind::Unknown ? a.kind : b.kind;
        const QString text = QStringLiteral("ifnull(%1, %2)").arg(a.text, b.text);
        return { kind == Kind::Text ? collated(text) : text, kind, next };
    }
    if (name == QLatin1String("getdate")) {
        expect(0);
        return { QStringLiteral("tv_getdate()"), Kind::DateTime, next };
    }
    if (name == QLatin1String("datediff")) {
        expect(3);
        const QString unit = datePart(t, args[0], "datediff");
        return { QStringLiteral("tv_datediff('%1', %2, %3)").arg(unit, arg(1).text, arg(2).text),
            Kind::Number, next };
    }
    if (name == QLatin1String("dateadd")) {
        expect(3);
        const QString unit = datePart(t, args[0], "dateadd");
        return { QStringLiteral("tv_dateadd('%1', %2, %3)").arg(unit, arg(1).text, arg(2).text),
            Kind::DateTime, next };
    }
    if (name == QLatin1String("convert")) {
        if (args.size() != 2 && args.size() != 3)
            malformed(QStringLiteral("convert() takes 2 or 3 arguments"));
        const SqlType type = parseType(t, args[0].first, args[0].second);
        int style = -1;
        if (args.size() == 3) {
            const auto [b, e] = args[2];
            if (e - b != 1 || t[b].kind != TokenKind::Number)
                refuse(QStringLiteral("CONVERT with a computed style"));
            style = t[b].text.toInt();
        }
        Piece p = castTo(arg(1), type, style);
        p.next = next;
        return p;
    }
    if (name == QLatin1String("cast")) {
        const int as = lastTopLevelWord(t, open + 1, close, QLatin1String("as"));
        if (as < 0 || as == open + 1)
            malformed(QStringLiteral("cast() without AS"));
        Piece p = castTo(translated({ open + 1, as }), parseType(t, as + 1, close), -1);
        p.next = next;
        return p;
    }
    if (name == QLatin1String("left")) {
        expect(2);
        return { collated(QStringLiteral("substr(%1, 1, %2)").arg(arg(0).text, arg(1).text)),
            Kind::Text, next };
    }
    if (name == QLatin1String("substring")) {
        expect(3);
        return {
            collated(
                QStringLiteral("substr(%1, %2, %3)").arg(arg(0).text, arg(1).text, arg(2).text)),
            Kind::Text, next
        };
    }
    if (name == QLatin1String("len")) {
        expect(1);
        // len() does not count trailing blanks.
        return { QStringLiteral("length(rtrim(%1))").arg(arg(0).text), Kind::Number, next };
    }
    if (name == QLatin1String("charindex")) {
        if (args.size() == 3)
            refuse(QStringLiteral("charindex() with a start position"));
        expect(2);
        return { QStringLiteral("tv_charindex(%1, %2)").arg(arg(0).text, arg(1).text), Kind::Number,
            next };
    }
    if (name == QLatin1String("replace")) {
        expect(3);
        return { collated(QStringLiteral("tv_replace(%1, %2, %3)")
                              .arg(arg(0).text, arg(1).text, arg(2).text)),
            Kind::Text, next };
    }
    if (refusedFunctions().contains(name))
        refuse(name + QStringLiteral("()"));
    if ((name == QLatin1String("sum") || name == QLatin1String("avg")) && args.size() == 1) {
        // SQLite adds decimals as doubles: 1234.5000000000002 for ten times 123.45.
        auto [b, e] = args[0];
        const bool distinct = t[b].isWord("distinct");
        if (distinct || t[b].isWord("all"))
            ++b;
        if (const NumericType x = numericType(b, e); x.isDecimal()) {
            if (distinct)
                refuse(QStringLiteral("%1(DISTINCT ...) of decimals").arg(name));
            Piece p { QStringLiteral("tv_%1(%2, %3)")
                          .arg(name, range(b, e).trimmed(), QString::number(x.scale)),
                Kind::Number, next };
            p.scale = (name == QLatin1String("sum") ? sumOf(x) : averageOf(x)).scale;
            return p;
        }
    }

    Kind kind = Kind::Unknown;
    if (name == QLatin1String("ltrim") || name == QLatin1String("rtrim")
        || name == QLatin1String("upper") || name == QLatin1String("lower"))
        kind = Kind::Text;
    else if (name == QLatin1String("count") || name == QLatin1String("sum")
        || name == QLatin1String("avg") || name == QLatin1String("abs")
        || name == QLatin1String("round"))
        kind = Kind::Number;
    Kind inner = Kind::Unknown;
    const QString text = spell(t[i]) + u'(' + range(open + 1, close, &inner).trimmed() + u')';
    if ((name == QLatin1String("max") || name == QLatin1String("min")
            || name == QLatin1String("coalesce") || name == QLatin1String("ifnull"))
        && !args.isEmpty())
        kind = translated(args[0]).kind;
    return { kind == Kind::Text ? collated(text) : text, kind, next };
}

Translator::Piece Translator::castTo(const Piece &value, const SqlType &type, int style) const
{
    const QString &n = type.name;
    const QString x = value.text.trimmed();
    if (style >= 0 && !(n.contains(QLatin1String("char")) || n == QLatin1String("text")))
        refuse(QStringLiteral("CONVERT to %1 with a style").arg(n));
    if (n == QLatin1String("varchar") || n == QLatin1String("nvarchar")
        || n == QLatin1String("char") || n == QLatin1String("nchar")) {
        QString text;
        if (style >= 0) {
            if (style != 112 && style != 120)
                refuse(QStringLiteral("CONVERT style %1").arg(style));
            text = QStringLiteral("tv_format(%1, %2)").arg(x, QString::number(style));
        } else {
            if (value.kind == Kind::DateTime)
                refuse(QStringLiteral("a date converted to text without style 112 or 120"));
            if (value.scale >= 0)
                // A decimal keeps its scale as text: 248.50, not 248.5.
                text = QStringLiteral("tv_decimal_text(%1, %2)")
                           .arg(x, QString::number(value.scale));
            else
                text = QStringLiteral("cast(%1 as text)").arg(x);
        }
        if (type.precision > 0)
            text = QStringLiteral("substr(%1, 1, %2)").arg(text, QString::number(type.precision));
        return { collated(text), Kind::Text, 0 };
    }
    if (n == QLatin1String("int") || n == QLatin1String("integer") || n == QLatin1String("bigint")
        || n == QLatin1String("smallint") || n == QLatin1String("tinyint"))
        // SQLite's cast reads the leading digits of any text; SQL Server fails on a text that is
        // no integer.
        return {
            QStringLiteral("tv_int(%1, '%2')").arg(x, n == QLatin1String("integer") ? "int" : n),
            Kind::Number, 0
        };
    if (isDecimalType(type)) {
        // SQLite's cast keeps every digit; SQL Server rounds to the scale and fails on a value
        // beyond the precision. A number literal goes as its text, every digit of it.
        const int scale = std::max(type.scale, 0);
        const int precision = type.precision > 0 ? type.precision : 18;
        if (precision > Decimal::kMaxDigits || scale > precision)
            malformed(QStringLiteral("decimal(%1, %2)").arg(precision).arg(scale));
        const QString sizes
            = QString::number(precision) + QStringLiteral(", ") + QString::number(scale);
        Piece p { value.number.isEmpty()
                ? QStringLiteral("tv_decimal(%1, %2)").arg(x, sizes)
                : QStringLiteral("tv_decimal('%1', %2, 'numeric')").arg(value.number, sizes),
            Kind::Number, 0 };
        p.scale = scale;
        return p;
    }
    if (n == QLatin1String("float") || n == QLatin1String("real"))
        return { QStringLiteral("cast(%1 as real)").arg(x), Kind::Number, 0 };
    if (n == QLatin1String("datetime") || n == QLatin1String("smalldatetime"))
        return { QStringLiteral("tv_datetime(%1)").arg(x), Kind::DateTime, 0 };
    if (n == QLatin1String("image") || n == QLatin1String("varbinary"))
        return { QStringLiteral("cast(%1 as blob)").arg(x), Kind::Unknown, 0 };
    refuse(QStringLiteral("CAST to %1").arg(n));
}

void stripSemicolons(const Tokens &t, int &begin, int &end)
{
    while (begin < end && t[begin].isSymbol(";"))
        ++begin;
    while (end > begin && t[end - 1].isSymbol(";"))
        --end;
}

void requireOneStatement(const Tokens &t, int begin, int end)
{
    if (findTopLevel(t, begin, end, [](const Token &x) { return x.isSymbol(";"); }) >= 0)
        refuse(QStringLiteral("more than one statement in one request"));
}

// Whether [begin, end) is nothing or a column alias: "x", "as x", "'x'".
bool aliasOnly(const Tokens &t, int begin, int end)
{
    const int rest = end - begin;
    return rest == 0 || (rest == 1 && t[begin].kind != TokenKind::Symbol)
        || (rest == 2 && t[begin].isWord("as"));
}

// The field of a select item that is a cast to decimal or image, as the cast types it.
std::optional<FieldDesc> castField(const Tokens &t, int b, int e)
{
    if (e - b < 3 || !(t[b].isWord("cast") || t[b].isWord("convert")) || !t[b + 1].isSymbol("("))
        return std::nullopt;
    const int c = closing(t, b + 1, e);
    if (!aliasOnly(t, c + 1, e))
        return std::nullopt;
    int typeBegin = -1, typeEnd = -1;
    if (t[b].isWord("convert")) {
        typeBegin = b + 2;
        typeEnd = findTopLevel(t, b + 2, c, [](const Token &x) { return x.isSymbol(","); });
    } else {
        const int as = lastTopLevelWord(t, b + 2, c, QLatin1String("as"));
        typeBegin = as < 0 ? -1 : as + 1;
        typeEnd = c;
    }
    if (typeBegin < 0 || typeEnd <= typeBegin)
        return std::nullopt;
    const SqlType type = parseType(t, typeBegin, typeEnd);
    FieldDesc field;
    if (isDecimalType(type)) {
        field.type = FieldType::Decimal;
        field.size = type.precision > 0 ? type.precision : 18;
        field.scale = std::max(type.scale, 0);
    } else if (type.name == QLatin1String("image") || type.name == QLatin1String("varbinary")) {
        field.type = FieldType::Blob;
    } else {
        return std::nullopt;
    }
    return field;
}

// The field of a select item computed as a decimal (a sum of decimals, an addition of them), as
// SQL Server types it. A column named on its own has its declared type already.
std::optional<FieldDesc> computedDecimalField(
    const Translator &translator, const Tokens &t, int b, int e)
{
    int next = b;
    const NumericType type = translator.numericType(b, e, &next);
    if (!type.isDecimal() || !aliasOnly(t, next, e))
        return std::nullopt;
    const bool named = std::all_of(t.begin() + b, t.begin() + next, [](const Token &x) {
        return x.kind == TokenKind::Word || x.kind == TokenKind::QuotedName || x.isSymbol(".");
    });
    if (named)
        return std::nullopt;
    FieldDesc field;
    field.type = FieldType::Decimal;
    field.size = type.precision;
    field.scale = type.scale;
    return field;
}

// The result columns of a SELECT that come back typed as SQL Server types them, where SQLite
// gives a computed column no type: casts to decimal or image, and decimals computed.
QHash<int, FieldDesc> typedColumns(
    const Translator &translator, const Tokens &t, int begin, int end)
{
    QHash<int, FieldDesc> columns;
    int i = begin;
    if (i >= end || !t[i].isWord("select"))
        return columns;
    ++i;
    if (i < end && (t[i].isWord("distinct") || t[i].isWord("all")))
        ++i;
    if (i < end && t[i].isWord("top"))
        i += i + 1 < end && t[i + 1].isSymbol("(") ? 4 : 2;
    int from = findTopLevel(t, i, end, [](const Token &x) { return x.isWord("from"); });
    if (from < 0)
        from = end;
    if (i >= from)
        return columns;
    const auto items = splitTopLevel(t, i, from);
    for (int k = 0; k < items.size(); ++k) {
        const auto [b, e] = items[k];
        std::optional<FieldDesc> field = castField(t, b, e);
        if (!field)
            field = computedDecimalField(translator, t, b, e);
        if (field)
            columns.insert(k, *field);
    }
    return columns;
}

ProcedureCall parseCall(const Tokens &t, int begin, int end, bool allowOutputs)
{
    // begin is the token after EXEC.
    ProcedureCall call;
    int i = begin;
    if (i >= end || (t[i].kind != TokenKind::Word && t[i].kind != TokenKind::QuotedName))
        malformed(QStringLiteral("EXEC without a procedure name"));
    call.name = t[i++].text;
    while (i + 1 < end && t[i].isSymbol(".")
        && (t[i + 1].kind == TokenKind::Word || t[i + 1].kind == TokenKind::QuotedName)) {
        call.name = t[i + 1].text; // dbo.name names the same procedure
        i += 2;
    }
    for (const auto &[b, e] : splitTopLevel(t, i, end)) {
        ProcedureArgument argument;
        const Token &first = t[b];
        const int length = e - b;
        if (length == 1 && first.kind == TokenKind::String) {
            argument.value = first.text;
        } else if ((length == 1 && first.kind == TokenKind::Number)
            || (length == 2 && first.isSymbol("-") && t[b + 1].kind == TokenKind::Number)) {
            const QString text = length == 1 ? first.text : u'-' + t[b + 1].text;
            if (text.contains(u'.')) {
                const auto d = Decimal::parse(text);
                if (!d)
                    malformed(QStringLiteral("number %1").arg(text));
                argument.value = QVariant::fromValue(*d);
            } else {
                bool ok = false;
                argument.value = text.toLongLong(&ok);
                if (!ok)
                    malformed(QStringLiteral("number %1").arg(text));
            }
        } else if (length == 1 && first.isWord("null")) {
            argument.value = QVariant();
        } else if (length == 1 && first.kind == TokenKind::Parameter) {
            argument.kind = ProcedureArgument::Kind::Parameter;
            argument.name = first.text;
        } else if (first.kind == TokenKind::Variable && length == 2
            && (t[b + 1].isWord("output") || t[b + 1].isWord("out"))) {
            if (!allowOutputs)
                refuse(
                    QStringLiteral("output variable %1 outside a DECLARE batch").arg(first.text));
            argument.kind = ProcedureArgument::Kind::Output;
            argument.name = first.text.toLower();
        } else if (first.kind == TokenKind::Variable && length >= 2 && t[b + 1].isSymbol("=")) {
            refuse(QStringLiteral("named procedure argument %1").arg(first.text));
        } else if (first.kind == TokenKind::Variable) {
            refuse(QStringLiteral("variable %1 as an input argument").arg(first.text));
        } else {
            refuse(QStringLiteral("procedure argument that is no literal (%1)").arg(spell(first)));
        }
        call.arguments.append(argument);
    }
    return call;
}

Translation outputBatch(const Tokens &t, int begin, int end)
{
    Translation result;
    result.kind = Translation::Kind::OutputBatch;
    const int exec = findTopLevel(
        t, begin, end, [](const Token &x) { return x.isWord("exec") || x.isWord("execute"); });
    if (exec < 0)
        refuse(QStringLiteral("DECLARE batch without EXEC"));
    const int select
        = findTopLevel(t, exec, end, [](const Token &x) { return x.isWord("select"); });
    if (select < 0)
        refuse(QStringLiteral("DECLARE batch without a final SELECT"));

    int declEnd = exec;
    int declBegin = begin + 1;
    stripSemicolons(t, declBegin, declEnd);
    for (const auto &[b, e] : splitTopLevel(t, declBegin, declEnd)) {
        if (t[b].kind != TokenKind::Variable || t[b].text.startsWith(QLatin1String("@@")))
            malformed(QStringLiteral("DECLARE of %1").arg(spell(t[b])));
        int typeBegin = b + 1;
        if (typeBegin < e && t[typeBegin].isWord("as"))
            ++typeBegin;
        const SqlType type = parseType(t, typeBegin, e);
        if (!type.name.contains(QLatin1String("char")))
            refuse(QStringLiteral("DECLARE of a %1 variable").arg(type.name));
        result.variables.append(t[b].text.toLower());
    }

    int callEnd = select;
    int callBegin = exec + 1;
    stripSemicolons(t, callBegin, callEnd);
    result.call = parseCall(t, callBegin, callEnd, true);
    for (const ProcedureArgument &a : result.call.arguments)
        if (a.kind == ProcedureArgument::Kind::Output && !result.variables.contains(a.name))
            malformed(QStringLiteral("undeclared variable %1").arg(a.name));

    int selectEnd = end;
    int selectBegin = select + 1;
    stripSemicolons(t, selectBegin, selectEnd);
    requireOneStatement(t, selectBegin, selectEnd);
    for (const auto &[b, e] : splitTopLevel(t, selectBegin, selectEnd)) {
        if (t[b].kind != TokenKind::Variable)
            refuse(QStringLiteral("a DECLARE batch whose SELECT reads more than its variables"));
        const QString variable = t[b].text.toLower();
        if (!result.variables.contains(variable))
            malformed(QStringLiteral("undeclared variable %1").arg(t[b].text));
        QString column = t[b].text.mid(1);
        int a = b + 1;
        if (a < e && t[a].isWord("as"))
            ++a;
        if (a == e - 1 && t[a].kind != TokenKind::Symbol && t[a].kind != TokenKind::Variable)
            column = t[a].text;
        else if (a != e)
            malformed(QStringLiteral("column of %1").arg(t[b].text));
        result.selection.append({ variable, column });
    }
    return result;
}

// The end of a branch of IF: the ELSE at this level, not one of a CASE inside the branch.
int elseOf(const Tokens &t, int begin, int end)
{
    int depth = 0, cases = 0, blocks = 0;
    for (int i = begin; i < end; ++i) {
        if (t[i].isSymbol("("))
            ++depth;
        else if (t[i].isSymbol(")"))
            --depth;
        else if (depth == 0 && t[i].isWord("case"))
            ++cases;
        else if (depth == 0 && t[i].isWord("begin"))
            ++blocks;
        else if (depth == 0 && t[i].isWord("end")) {
            if (cases > 0)
                --cases;
            else
                --blocks;
        } else if (depth == 0 && cases == 0 && blocks == 0 && t[i].isWord("else"))
            return i;
    }
    return -1;
}

QString branch(Translator &translator, const Tokens &t, int begin, int end)
{
    stripSemicolons(t, begin, end);
    if (begin < end && t[begin].isWord("begin")) {
        if (!t[end - 1].isWord("end"))
            malformed(QStringLiteral("BEGIN without END"));
        ++begin;
        --end;
        stripSemicolons(t, begin, end);
    }
    if (begin >= end)
        malformed(QStringLiteral("IF without a statement"));
    if (!(t[begin].isWord("update") || t[begin].isWord("insert") || t[begin].isWord("delete")))
        refuse(QStringLiteral("IF with a %1 statement").arg(t[begin].text));
    requireOneStatement(t, begin, end);
    return translator.range(begin, end).trimmed();
}

Translation conditional(const Tokens &t, int begin, int end, const SchemaTypes &types)
{
    Translation result;
    result.kind = Translation::Kind::Conditional;
    Translator translator(t, types);
    int i = begin + 1;
    if (i < end && t[i].isWord("not")) {
        result.negated = true;
        ++i;
    }
    if (!(i + 1 < end && t[i].isWord("exists") && t[i + 1].isSymbol("(")))
        refuse(QStringLiteral("IF without EXISTS (...)"));
    const int c = closing(t, i + 1, end);
    if (!(i + 2 < c && t[i + 2].isWord("select")))
        malformed(QStringLiteral("EXISTS without SELECT"));
    result.condition = translator.range(i + 2, c).trimmed();
    const int otherwise = elseOf(t, c + 1, end);
    result.thenSql = branch(translator, t, c + 1, otherwise < 0 ? end : otherwise);
    if (otherwise >= 0)
        result.elseSql = branch(translator, t, otherwise + 1, end);
    return result;
}

// baseTableOfSelect() of text already split.
QString baseTableOfTokens(const Tokens &t)
{
    int begin = 0;
    int end = int(t.size());
    stripSemicolons(t, begin, end);
    if (begin >= end || !t[begin].isWord("select"))
        return {};
    if (findTopLevel(t, begin, end,
            [](const Token &x) {
                return x.isWord("union") || x.isWord("except") || x.isWord("intersect")
                    || x.isSymbol(";");
            })
        >= 0)
        return {};
    const int from = findTopLevel(t, begin, end, [](const Token &x) { return x.isWord("from"); });
    if (from < 0 || from + 1 >= end)
        return {};
    int i = from + 1;
    if (t[i].kind != TokenKind::Word && t[i].kind != TokenKind::QuotedName)
        return {};
    if (isKeyword(t[i]))
        return {};
    QString table = t[i++].text;
    while (i + 1 < end && t[i].isSymbol(".")
        && (t[i + 1].kind == TokenKind::Word || t[i + 1].kind == TokenKind::QuotedName)) {
        table = t[i + 1].text;
        i += 2;
    }
    if (i < end && t[i].isSymbol("("))
        return {}; // a table-valued function
    if (i < end && t[i].isWord("as"))
        ++i;
    if (i < end
        && (t[i].kind == TokenKind::QuotedName
            || (t[i].kind == TokenKind::Word && !isKeyword(t[i]))))
        ++i;
    if (i == end)
        return table;
    static const char *const clauses[] = { "where", "group", "order", "having" };
    for (const char *clause : clauses)
        if (t[i].isWord(QLatin1String(clause)))
            return table;
    return {};
}

} // namespace

Translation translateClientSql(const QString &clientSql, const SchemaTypes &types)
{
    const Tokens t = tokenize(clientSql);
    int begin = 0;
    int end = int(t.size());
    stripSemicolons(t, begin, end);
    if (begin >= end)
        malformed(QStringLiteral("empty statement"));
    const Token &first = t[begin];
    if (first.isWord("exec") || first.isWord("execute")) {
        requireOneStatement(t, begin, end);
        Translation result;
        result.kind = Translation::Kind::Procedure;
        result.call = parseCall(t, begin + 1, end, false);
        return result;
    }
    if (first.isWord("declare"))
        return outputBatch(t, begin, end);
    if (first.isWord("if"))
        return conditional(t, begin, end, types);
    for (const char *word :
        { "begin", "while", "goto", "waitfor", "print", "raiserror", "set", "use", "go", "truncate",
            "merge", "bulk", "dbcc", "backup", "restore", "grant", "revoke", "deny" })
        if (first.isWord(QLatin1String(word)))
            refuse(first.text.toUpper() + QStringLiteral(" statement"));
    // Transactions belong to the server (an apply runs in one), and VACUUM INTO would write a
    // file wherever the client says.
    for (const char *word : { "commit", "rollback", "save", "savepoint", "release", "vacuum" })
        if (first.isWord(QLatin1String(word)))
            throw ServerError(QStringLiteral("%1 is not allowed from a client")
                                  .arg(first.text.toUpper())
                                  .toStdString());
    requireOneStatement(t, begin, end);
    Translation result;
    Translator translator(t, types);
    result.sql = translator.range(begin, end).trimmed();
    result.typedColumns = typedColumns(translator, t, begin, end);
    result.baseTable = baseTableOfTokens(t);
    return result;
}

QString baseTableOfSelect(const QString &clientSql)
{
    try {
        return baseTableOfTokens(tokenize(clientSql));
    } catch (const ServerError &) {
        return {};
    }
}
