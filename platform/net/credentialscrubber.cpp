#include "platform/net/credentialscrubber.h"

#include <algorithm>

namespace net {

QString stripUrlCredentials(const QString &text)
{
    static const QString separator = QStringLiteral("://");
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype mark = text.indexOf(separator, from);
        if (mark < 0)
            break;
        const qsizetype start = mark + separator.size();
        qsizetype end = start;
        qsizetype lastAt = -1;
        while (end < text.size() && text[end] != u'/' && !text[end].isSpace()) {
            if (text[end] == u'@')
                lastAt = end;
            ++end;
        }
        if (lastAt >= 0) {
            result += QStringView(text).mid(copied, start - copied);
            copied = lastAt + 1;
        }
        from = std::max(start, copied);
    }
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace net
