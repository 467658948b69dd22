#include "platform/net/safefilename.h"

namespace net {

QString safeFileName(const QString &name)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'/' || name[i] == u'\\')
            start = i + 1;
    }
    QString last = name.mid(start);
    if (last.size() >= 2 && last[1] == u':' && last[0].isLetter() && last[0].unicode() < 0x80)
        last.remove(0, 2);

    QString result;
    result.reserve(last.size());
    for (const QChar c : std::as_const(last)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;
        result += c == u':' ? QChar(u'_') : c;
    }
    if (result == QLatin1String(".") || result == QLatin1String(".."))
        return {};
    return result;
}

QString safeCacheFileName(const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        // A leading "." would hide the file on some systems.
        const bool hidingDot = code == u'.' && result.isEmpty();
        if (code < 0x20 || code == 0x7f || code == u'%' || code == u'/' || code == u'\\'
            || code == u':' || hidingDot)
            result += u'%' + QStringLiteral("%1").arg(int(code), 2, 16, QLatin1Char('0')).toUpper();
        else
            result += c;
    }
    return result;
}

QString safeLocalPath(const QString &folder, const QString &name)
{
    const QString file = safeFileName(name);
    if (file.isEmpty())
        return {};
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + file;
    return folder + u'/' + file;
}

} // namespace net
