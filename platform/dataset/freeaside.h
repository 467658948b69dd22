#pragma once

#include <QCoreApplication>
#include <QThreadPool>

#include <memory>
#include <type_traits>

// Hands a value of many rows to a thread of the pool, which destroys it there: freeing a few
// hundred thousand values takes long enough that the caller's thread should not wait for it.
// Without an application (no pool that is waited for at exit) the value stays the caller's.
template <typename T> void freeAside(T &&value)
{
    static_assert(!std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>,
        "freeAside takes the value over");
    if (!QCoreApplication::instance())
        return;
    auto held = std::make_shared<std::decay_t<T>>(std::move(value));
    QThreadPool::globalInstance()->start([held]() mutable { held.reset(); });
}
