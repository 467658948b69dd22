#pragma once

#include <QString>
#include <stdexcept>

// Every refusal of a dataset or a field (an unknown field, a value that does not fit, an
// operation in the wrong state, a filter that does not parse). The text is meant to be
// shown to the operator or passed on to the application-wide handler as it is.
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
    QString message() const { return QString::fromUtf8(what()); }
};
