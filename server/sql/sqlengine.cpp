#include "server/sql/sqlengine.h"

void ProcedureRegistry::add(const QString &name, Procedure procedure)
{
    m_procedures.insert(name.toLower(), std::move(procedure));
}

const Procedure *ProcedureRegistry::find(const QString &name) const
{
    auto it = m_procedures.constFind(name.toLower());
    return it == m_procedures.constEnd() ? nullptr : &it.value();
}

struct SqlEngine::Private
{
};

SqlEngine::SqlEngine(const QString &, const ProcedureRegistry &) : d(std::make_unique<Private>()) { }
SqlEngine::~SqlEngine() = default;
SqlEngine::Outcome SqlEngine::run(const QString &, const Params &)
{
    throw ServerError("not built yet");
}
DataPacket SqlEngine::nativeQuery(const QString &, const QVariantList &)
{
    throw ServerError("not built yet");
}
qint64 SqlEngine::nativeExecute(const QString &, const QVariantList &)
{
    throw ServerError("not built yet");
}
void SqlEngine::begin() { }
void SqlEngine::commit() { }
void SqlEngine::rollback() { }
bool SqlEngine::inTransaction() const { return false; }
QString SqlEngine::baseTableOf(const QString &) const { return {}; }
QStringList SqlEngine::keyColumnsOf(const QString &) { return {}; }
QVector<FieldDesc> SqlEngine::columnsOf(const QString &) { return {}; }
