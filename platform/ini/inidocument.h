#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The lines of an INI file in memory, with the lookup rules of the Windows profile API:
// section and key names compare without regard to case and to the blanks around them;
// values lose the blanks around them and one pair of enclosing quotes; of duplicate
// sections only the first counts, and of duplicate keys in it only the first. Lines
// that start with ';' are comments. Every line that a change does not touch is kept
// byte for byte, with its own line end; new lines take the line end of the file's first
// line (CR LF for a file that has none). The bytes are GBK.
class IniDocument
{
public:
    static IniDocument parse(const QByteArray &bytes);
    QByteArray toBytes() const;

    // The value, or nothing when the section or the key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Section names in file order, each name once, as first spelt.
    QStringList sections() const;
    // Key names of the section in file order, each name once.
    QStringList keys(const QString &section) const;

    // Sets the first occurrence, or adds the key at the end of the section, or the
    // section at the end of the file. Returns whether the bytes changed. Names must be
    // non-blank and neither may hold a line break; a key may not hold '=' nor start
    // with ';' or '[', a section name may not hold ']'; a value may not hold a line
    // break (it would turn into lines of its own). Otherwise IniError.
    bool setValue(const QString &section, const QString &key, const QString &value);
    // Removes every occurrence of the key in the section that counts, so that the key
    // then reads as missing. Returns whether anything was removed.
    bool removeKey(const QString &section, const QString &key);
    // Removes every section of that name with all its lines, for the same reason.
    bool removeSection(const QString &section);

private:
    enum class Kind { Other, Section, Key };
    struct Line
    {
        QByteArray raw; // without its line end
        QByteArray end; // "\r\n", "\n" or empty for a last line without one
        Kind kind = Kind::Other;
        QString name; // section or key name, trimmed
        QString value; // the text after '=' as it stands
    };
    struct Range
    {
        std::size_t header; // index of the section line
        std::size_t end; // one past its last line
    };

    static Line parseLine(QByteArray raw, QByteArray end);
    std::optional<Range> findSection(const QString &section) const;
    std::optional<std::size_t> findKey(const Range &range, const QString &key) const;
    Range rangeFrom(std::size_t header) const;
    QByteArray lineEnd() const;

    std::vector<Line> m_lines;
};
