#include "server/sql/collatedfunctions.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace {

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// The length of the UTF-8 character that starts at text[i].
qsizetype characterLength(QByteArrayView text, qsizetype i)
{
    qsizetype n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

char32_t characterAt(QByteArrayView text, qsizetype i, qsizetype length)
{
    if (length == 1)
        return char32_t(static_cast<unsigned char>(text[i]));
    const QString c = QString::fromUtf8(text.sliced(i, length));
    return c.isEmpty() ? 0 : c.toUcs4().value(0);
}

// Whether needle occurs at text[at], ASCII letters without case.
bool matchesAt(QByteArrayView text, qsizetype at, QByteArrayView needle)
{
    if (at + needle.size() > text.size())
        return false;
    for (qsizetype k = 0; k < needle.size(); ++k)
        if (folded(text[at + k]) != folded(needle[k]))
            return false;
    return true;
}

QByteArrayView bytesOf(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QByteArrayView(text, sqlite3_value_bytes(value));
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

void charindexFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArrayView needle = bytesOf(argv[0]);
    const QByteArrayView haystack = bytesOf(argv[1]);
    if (needle.isEmpty()) {
        sqlite3_result_int(context, 0);
        return;
    }
    int position = 1;
    for (qsizetype i = 0; i < haystack.size(); i += characterLength(haystack, i), ++position) {
        if (matchesAt(haystack, i, needle)) {
            sqlite3_result_int(context, position);
            return;
        }
    }
    sqlite3_result_int(context, 0);
}

void replaceFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArrayView text = bytesOf(argv[0]);
    const QByteArrayView from = bytesOf(argv[1]);
    const QByteArrayView to = bytesOf(argv[2]);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (!from.isEmpty() && matchesAt(text, i, from)) {
            out.append(to);
            i += from.size();
            continue;
        }
        const qsizetype n = characterLength(text, i);
        out.append(text.sliced(i, n));
        i += n;
    }
    sqlite3_result_text(context, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    std::optional<char32_t> escape;
    if (argc == 3) {
        const QString e = QString::fromUtf8(bytesOf(argv[2]));
        if (e.toUcs4().size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.toUcs4().first();
    }
    sqlite3_result_int(context, likeMatches(bytesOf(argv[0]), bytesOf(argv[1]), escape) ? 1 : 0);
}

} // namespace

bool likeMatches(QByteArrayView pattern, QByteArrayView value, std::optional<char32_t> escape)
{
    while (!value.isEmpty() && value.back() == ' ')
        value.chop(1);
    // Greedy matching with one point to go back to: the last % seen, and where its match
    // would resume in the value.
    qsizetype p = 0, v = 0;
    qsizetype starPattern = -1, starValue = 0;
    while (v < value.size()) {
        if (p < pattern.size()) {
            const qsizetype n = characterLength(pattern, p);
            const char32_t c = characterAt(pattern, p, n);
            if (escape && c == *escape && p + n < pattern.size()) {
                const qsizetype m = characterLength(pattern, p + n);
                const qsizetype w = characterLength(value, v);
                if (m == w && matchesAt(value, v, pattern.sliced(p + n, m))) {
                    p += n + m;
                    v += w;
                    continue;
                }
            } else if (c == U'%') {
                starPattern = p + n;
                starValue = v;
                p += n;
                continue;
            } else if (c == U'_') {
                p += n;
                v += characterLength(value, v);
                continue;
            } else {
                const qsizetype w = characterLength(value, v);
                if (n == w && matchesAt(value, v, pattern.sliced(p, n))) {
                    p += n;
                    v += w;
                    continue;
                }
            }
        }
        if (starPattern < 0)
            return false;
        starValue += characterLength(value, starValue);
        v = starValue;
        p = starPattern;
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

void registerCollatedFunctions(sqlite3 *db)
{
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(
        db, "tv_charindex", 2, pure, nullptr, &charindexFunction, nullptr, nullptr);
    sqlite3_create_function(db, "tv_replace", 3, pure, nullptr, &replaceFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, pure, nullptr, &likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, pure, nullptr, &likeFunction, nullptr, nullptr);
}
