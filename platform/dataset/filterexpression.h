#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class PackedRecord;

#include <functional>
#include <memory>

// A dataset filter: comparisons (= <> < > <= >=), "and", "or", "not", parentheses, field
// names (plain or in [brackets]), numbers, quoted texts with doubled quotes inside, the
// arithmetic + - * on numbers and "is null" / "is not null". Keywords ignore case.
//
// A comparison with a null operand is false. Texts compare exactly, character code by
// character code (case and blanks count), which orders date and code texts as the server
// does; a text compared with a number is read as a number.
class FilterExpression
{
public:
    // Raises DataSetError "Filter expression error at position N: ..." (N counts characters
    // from 1) when the text does not parse.
    static std::unique_ptr<FilterExpression> parse(const QString &text);
    ~FilterExpression();

    QStringList fieldNames() const;
    // Resolves every field name to its column; the resolver raises for unknown names.
    void bind(const std::function<int(const QString &name)> &columnOf);
    bool matches(const PackedRecord &values) const;

    struct Node;
    struct Test;

private:
    FilterExpression();
    void compile();

    std::unique_ptr<Node> m_root;
    // The tree again as typed tests on the stored bytes, made whenever columns are bound.
    std::unique_ptr<Test> m_test;
    // The columns whose integers the tests of sums read, taken from a record in one step.
    QVector<int> m_sumColumns;
};

// A text as a filter literal: quoted, with every quote inside doubled, so that a name an
// operator typed or a server sent can never change the expression around it.
QString filterLiteral(const QString &text);
