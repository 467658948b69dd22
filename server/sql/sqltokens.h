#pragma once

#include <QString>
#include <QVector>

// The lexical pieces of a client statement. The translator works on these, never on the raw
// text, so that string literals, quoted names and Chinese identifiers are never mistaken for
// syntax.
enum class TokenKind {
    Word, // keyword or plain identifier (ASCII letters, digits, _, any non-ASCII letter)
    QuotedName, // [name] or "name"; text holds the bare name
    String, // 'text' with '' for a quote; text holds the value
    Number, // 12, 1.5, .5
    Parameter, // :name; text holds the name
    Variable, // @name or @@name; text holds the whole spelling
    Symbol, // operators and punctuation, one or two characters
};

struct Token
{
    TokenKind kind = TokenKind::Symbol;
    QString text;
    // Whether blanks or a comment preceded the token (kept so the output stays readable).
    bool spaceBefore = false;

    bool isWord(const char *word) const; // ASCII case-insensitive
    bool isSymbol(const char *symbol) const;
};
using Tokens = QVector<Token>;

// Splits a statement into tokens, dropping comments and blanks. Throws ServerError on an
// unterminated literal, quoted name or comment.
Tokens tokenize(const QString &sql);

// SQLite spelling of one token: names are double-quoted when they need it, literals re-quoted.
QString spell(const Token &token);
