#include "server/core/methodregistry.h"

void MethodRegistry::add(const QString &name, ServerMethod method)
{
    m_methods.insert(name.toLower(), std::move(method));
}

const ServerMethod *MethodRegistry::find(const QString &name) const
{
    const auto it = m_methods.constFind(name.toLower());
    return it == m_methods.cend() ? nullptr : &it.value();
}
