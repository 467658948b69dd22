#include "server/sql/sqltokens.h"

#include "platform/remote/remoteconnection.h"

namespace {

bool isWordChar(QChar c)
{
    if (c.unicode() < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'_' || c == u'$' || c == u'#';
    // Chinese aliases and names are plain identifiers in both dialects.
    return c.isLetterOrNumber() || c.isMark() || c.isHighSurrogate() || c.isLowSurrogate();
}

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20 || c == QChar(0x3000) || c == QChar(0xFEFF);
}

// A one-character symbol's text. The common ones share static texts: a long IN list is half
// commas, and a text of its own for each would be an allocation for each.
QString symbolText(QChar c)
{
    static const QString common[] = { QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","),
        QStringLiteral("="), QStringLiteral("."), QStringLiteral("*") };
    static constexpr char16_t kCommon[] = u"(),=.*";
    for (int k = 0; k < 6; ++k)
        if (c == QChar(kCommon[k]))
            return common[k];
    return QString(c);
}

[[noreturn]] void fail(const char *what)
{
    throw ServerError(std::string("SQL text has ") + what);
}

} // namespace

Tokens tokenize(const QString &sql)
{
    Tokens tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    bool space = false;
    auto push = [&](TokenKind kind, QString text) {
        tokens.append(Token { kind, std::move(text), space });
        space = false;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (isBlank(c)) {
            space = true;
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            space = true;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                fail("an unterminated comment");
            i = end + 2;
            space = true;
        } else if (c == u'\'') {
            // Taken a run at a time up to the next quote: a long IN list is mostly literals.
            QString value;
            ++i;
            for (;;) {
                const qsizetype quote = sql.indexOf(u'\'', i);
                if (quote < 0)
                    fail("an unterminated string literal");
                value.append(QStringView(sql).sliced(i, quote - i));
                i = quote + 1;
                if (i < n && sql[i] == u'\'') {
                    value += u'\'';
                    ++i;
                    continue;
                }
                break;
            }
            push(TokenKind::String, value);
        } else if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            QString value;
            ++i;
            for (;;) {
                if (i >= n)
                    fail("an unterminated quoted name");
                if (sql[i] == close) {
                    if (i + 1 < n && sql[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += sql[i++];
            }
            push(TokenKind::QuotedName, value);
        } else if ((c.isDigit() && c.unicode() < 0x80)
            || (c == u'.' && i + 1 < n && sql[i + 1].unicode() < 0x80 && sql[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < n && sql[i].unicode() < 0x80 && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && sql[j].unicode() < 0x80 && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].unicode() < 0x80 && sql[i].isDigit())
                        ++i;
                }
            }
            push(TokenKind::Number, sql.mid(start, i - start));
        } else if ((c == u':' || c == u'@') && i + 1 < n
            && (isWordChar(sql[i + 1]) || (c == u'@' && sql[i + 1] == u'@'))) {
            const qsizetype start = i;
            ++i;
            if (c == u'@' && sql[i] == u'@')
                ++i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            if (c == u':')
                push(TokenKind::Parameter, sql.mid(start + 1, i - start - 1));
            else
                push(TokenKind::Variable, sql.mid(start, i - start));
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            // N'...' is SQL Server's Unicode literal; every literal is Unicode here.
            if (i - start == 1 && (c == u'N' || c == u'n') && i < n && sql[i] == u'\'')
                continue;
            push(TokenKind::Word, sql.mid(start, i - start));
        } else {
            static const char *const pairs[] = { "<>", "<=", ">=", "!=", "||", "==", "!<", "!>" };
            qsizetype length = 1;
            if (i + 1 < n) {
                const QStringView two = QStringView(sql).sliced(i, 2);
                for (const char *p : pairs)
                    if (two == QLatin1String(p))
                        length = 2;
            }
            push(TokenKind::Symbol, length == 1 ? symbolText(c) : sql.mid(i, length));
            i += length;
        }
    }
    return tokens;
}

QString spell(const Token &token)
{
    switch (token.kind) {
    case TokenKind::String:
        // Most literals hold no quote: one allocation for them.
        if (!token.text.contains(u'\''))
            return u'\'' + token.text + u'\'';
        return u'\'' + QString(token.text).replace(u'\'', QLatin1String("''")) + u'\'';
    case TokenKind::QuotedName:
        return u'"' + QString(token.text).replace(u'"', QLatin1String("\"\"")) + u'"';
    case TokenKind::Parameter:
        return u':' + token.text;
    default:
        return token.text;
    }
}

namespace {

[[noreturn]] void malformed(const QString &what)
{
    throw ServerError(QStringLiteral("Incorrect SQL syntax: %1").arg(what).toStdString());
}

} // namespace

int closing(const Tokens &t, int open, int end)
{
    int depth = 0;
    for (int i = open; i < end; ++i) {
        if (t[i].isSymbol("("))
            ++depth;
        else if (t[i].isSymbol(")") && --depth == 0)
            return i;
    }
    malformed(QStringLiteral("missing )"));
}

QVector<std::pair<int, int>> splitTopLevel(const Tokens &t, int begin, int end)
{
    QVector<std::pair<int, int>> parts;
    if (begin >= end)
        return parts;
    int depth = 0;
    int start = begin;
    for (int i = begin; i < end; ++i) {
        if (t[i].isSymbol("("))
            ++depth;
        else if (t[i].isSymbol(")"))
            --depth;
        else if (depth == 0 && t[i].isSymbol(",")) {
            parts.append({ start, i });
            start = i + 1;
        }
    }
    parts.append({ start, end });
    for (const auto &[b, e] : parts)
        if (b >= e)
            malformed(QStringLiteral("empty item in a list"));
    return parts;
}

int lastTopLevelWord(const Tokens &t, int begin, int end, QLatin1String word)
{
    int found = -1;
    for (int i = begin, depth = 0; i < end; ++i) {
        if (t[i].isSymbol("("))
            ++depth;
        else if (t[i].isSymbol(")"))
            --depth;
        else if (depth == 0 && t[i].isWord(word))
            found = i;
    }
    return found;
}
