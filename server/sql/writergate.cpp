#include "server/sql/writergate.h"

#include <QFileInfo>

#include <map>
#include <memory>

std::timed_mutex &writerGate(const QString &databaseFile)
{
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<std::timed_mutex>> gates;
    const QFileInfo info(databaseFile);
    const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    std::lock_guard lock(guard);
    std::unique_ptr<std::timed_mutex> &gate = gates[key];
    if (!gate)
        gate = std::make_unique<std::timed_mutex>();
    return *gate;
}
