#include "platform/text/dateparse.h"

#include <QTime>

namespace {

constexpr int twoDigitYearWindow = 50;

// A cursor over the text with the class library's scanning steps; each step skips the
// blanks before what it reads.
class Scanner
{
public:
    explicit Scanner(const QString &text)
        : m_text(text)
    { }

    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }

    // Up to four significant digits, as the class library's scanner reads them: a longer
    // run ends the number there. The count of digits read tells a two-digit year from a
    // four-digit one.
    bool number(int &value, int &length)
    {
        skipBlanks();
        const qsizetype start = m_pos;
        value = 0;
        while (m_pos < m_text.size() && m_text.at(m_pos) >= u'0' && m_text.at(m_pos) <= u'9'
            && value < 1000) {
            value = value * 10 + (m_text.at(m_pos).unicode() - u'0');
            ++m_pos;
        }
        length = static_cast<int>(m_pos - start);
        return length > 0;
    }

    bool character(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool word(const QString &word)
    {
        skipBlanks();
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        m_pos += word.size();
        return true;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos) == u' ')
            ++m_pos;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

std::optional<QDate> scanDate(Scanner &scanner, const QDate &today)
{
    int first = 0;
    int second = 0;
    int length = 0;
    int yearLength = 0;
    if (!scanner.number(first, yearLength) || !scanner.character(u'-')
        || !scanner.number(second, length))
        return std::nullopt;
    int year = today.year();
    int month = first;
    int day = second;
    if (scanner.character(u'-')) {
        if (!scanner.number(day, length))
            return std::nullopt;
        year = first;
        month = second;
        if (yearLength <= 2) {
            const int centuryBase = today.year() - twoDigitYearWindow;
            year += centuryBase / 100 * 100;
            if (year < centuryBase)
                year += 100;
        }
    }
    scanner.character(u'-'); // a closing separator is allowed
    if (year < 1 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

// -1 when no half-day word follows, else the hours it adds.
int scanHalfDay(Scanner &scanner)
{
    if (scanner.word(QStringLiteral("AM")) || scanner.word(QStringLiteral("上午")))
        return 0;
    if (scanner.word(QStringLiteral("PM")) || scanner.word(QStringLiteral("下午")))
        return 12;
    return -1;
}

std::optional<QTime> scanTime(Scanner &scanner)
{
    int baseHour = scanHalfDay(scanner);
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int length = 0;
    if (!scanner.number(hour, length))
        return std::nullopt;
    if (scanner.character(u':')) {
        if (!scanner.number(minute, length))
            return std::nullopt;
        if (scanner.character(u':')) {
            if (!scanner.number(second, length))
                return std::nullopt;
            if (scanner.character(u'.') && !scanner.number(millisecond, length))
                return std::nullopt;
        }
    }
    if (baseHour < 0)
        baseHour = scanHalfDay(scanner);
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + baseHour;
    }
    if (!QTime::isValid(hour, minute, second, millisecond))
        return std::nullopt;
    return QTime(hour, minute, second, millisecond);
}

std::optional<QDateTime> parseOnce(const QString &text, const QDate &today, bool withTime)
{
    Scanner scanner(text);
    const std::optional<QDate> date = scanDate(scanner, today);
    if (!date)
        return std::nullopt;
    QTime time(0, 0);
    if (!scanner.atEnd()) {
        if (!withTime)
            return std::nullopt;
        const std::optional<QTime> scanned = scanTime(scanner);
        if (!scanned || !scanner.atEnd())
            return std::nullopt;
        time = *scanned;
    }
    return QDateTime(*date, time);
}

std::optional<QDateTime> parse(const QString &text, const QDate &today, bool withTime)
{
    if (auto value = parseOnce(text, today, withTime))
        return value;
    QString dashed = text;
    dashed.replace(u'/', u'-');
    return parseOnce(dashed, today, withTime);
}

} // namespace

namespace text {

std::optional<QDateTime> parseDateTimeYmd(const QString &text, const QDate &today)
{
    return parse(text, today, true);
}

std::optional<QDate> parseDateYmd(const QString &text, const QDate &today)
{
    if (auto value = parse(text, today, false))
        return value->date();
    return std::nullopt;
}

} // namespace text

QDateTime StrToDateTimeYMD(const QString &text)
{
    return text::parseDateTimeYmd(text).value_or(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
}
