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
