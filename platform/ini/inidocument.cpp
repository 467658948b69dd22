#include "platform/ini/inidocument.h"

#include "platform/ini/inierror.h"
#include "platform/text/gbk.h"
#include "platform/text/trim.h"

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

QString checkedSection(const QString &section)
{
    const QString name = text::Trim(section);
    if (name.isEmpty() || hasLineBreak(name) || name.contains(u']'))
        throw IniError("Invalid INI section name: \"" + section.toStdString() + "\"");
    return name;
}

QString checkedKey(const QString &key)
{
    const QString name = text::Trim(key);
    if (name.isEmpty() || hasLineBreak(name) || name.contains(u'=') || name.startsWith(u';')
        || name.startsWith(u'['))
        throw IniError("Invalid INI key name: \"" + key.toStdString() + "\"");
    return name;
}

QString readValue(const QString &stored)
{
    QString value = text::Trim(stored);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

IniDocument IniDocument::parse(const QByteArray &bytes)
{
    IniDocument document;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            document.m_lines.push_back(parseLine(bytes.mid(start), QByteArray()));
            break;
        }
        const bool crlf = newline > start && bytes.at(newline - 1) == '\r';
        const qsizetype contentEnd = crlf ? newline - 1 : newline;
        document.m_lines.push_back(parseLine(
            bytes.mid(start, contentEnd - start), crlf ? QByteArray("\r\n") : QByteArray("\n")));
        start = newline + 1;
    }
    return document;
}

// Lines are split on bytes ('\r' and '\n' never occur inside a GBK character) but read
// as text, because the second byte of a Chinese character can be '[' or ']'.
IniDocument::Line IniDocument::parseLine(QByteArray raw, QByteArray end)
{
    Line line;
    line.raw = std::move(raw);
    line.end = std::move(end);
    const QString content = text::Trim(text::fromGbk(line.raw));
    if (content.startsWith(u'[')) {
        const qsizetype close = content.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = text::Trim(content.mid(1, close - 1));
        }
        return line;
    }
    if (content.startsWith(u';'))
        return line;
    const qsizetype equals = content.indexOf(u'=');
    if (equals > 0) {
        const QString name = text::Trim(content.left(equals));
        if (!name.isEmpty()) {
            line.kind = Kind::Key;
            line.name = name;
            line.value = content.mid(equals + 1);
        }
    }
    return line;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes;
    for (const Line &line : m_lines)
        bytes += line.raw + line.end;
    return bytes;
}

QByteArray IniDocument::lineEnd() const
{
    for (const Line &line : m_lines) {
        if (!line.end.isEmpty())
            return line.end;
    }
    return QByteArrayLiteral("\r\n");
}

IniDocument::Range IniDocument::rangeFrom(std::size_t header) const
{
    std::size_t end = header + 1;
    while (end < m_lines.size() && m_lines[end].kind != Kind::Section)
        ++end;
    return { header, end };
}

std::optional<IniDocument::Range> IniDocument::findSection(const QString &section) const
{
    const QString name = text::Trim(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, name))
            return rangeFrom(i);
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKey(const Range &range, const QString &key) const
{
    const QString name = text::Trim(key);
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, name))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const std::optional<Range> range = findSection(section);
    if (!range)
        return std::nullopt;
    const std::optional<std::size_t> line = findKey(*range, key);
    if (!line)
        return std::nullopt;
    return readValue(m_lines[*line].value);
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList names;
    const std::optional<Range> range = findSection(section);
    if (!range)
        return names;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Kind::Key && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

bool IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = checkedSection(section);
    const QString keyName = checkedKey(key);
    if (hasLineBreak(value))
        throw IniError(
            "INI values cannot hold line breaks (key \"" + keyName.toStdString() + "\")");

    const QByteArray end = lineEnd();
    const std::optional<Range> range = findSection(sectionName);
    if (range) {
        if (const std::optional<std::size_t> index = findKey(*range, keyName)) {
            // The key keeps the spelling it has in the file.
            const QByteArray raw = text::toGbk(m_lines[*index].name + u'=' + value);
            if (raw == m_lines[*index].raw)
                return false;
            m_lines[*index] = parseLine(raw, m_lines[*index].end);
            return true;
        }
        // After the section's last line that is not blank, so that the blank line
        // before the next section stays where it is.
        std::size_t at = range->end;
        while (at > range->header + 1 && text::Trim(text::fromGbk(m_lines[at - 1].raw)).isEmpty())
            --at;
        if (m_lines[at - 1].end.isEmpty())
            m_lines[at - 1].end = end;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
            parseLine(text::toGbk(keyName + u'=' + value), end));
        return true;
    }
    if (!m_lines.empty() && m_lines.back().end.isEmpty())
        m_lines.back().end = end;
    m_lines.push_back(parseLine(text::toGbk(u'[' + sectionName + u']'), end));
    m_lines.push_back(parseLine(text::toGbk(keyName + u'=' + value), end));
    return true;
}

bool IniDocument::removeKey(const QString &section, const QString &key)
{
    const std::optional<Range> range = findSection(section);
    if (!range)
        return false;
    const QString name = text::Trim(key);
    bool removed = false;
    for (std::size_t i = range->end; i > range->header + 1; --i) {
        const Line &line = m_lines[i - 1];
        if (line.kind == Kind::Key && sameName(line.name, name)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i - 1));
            removed = true;
        }
    }
    return removed;
}

bool IniDocument::removeSection(const QString &section)
{
    bool removed = false;
    while (const std::optional<Range> range = findSection(section)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->header),
            m_lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        removed = true;
    }
    return removed;
}
