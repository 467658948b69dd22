#pragma once

#include <QString>

// The application title this test executable starts with.
inline QString testTitle()
{
    return QStringLiteral("配套厂客户端");
}
