#pragma once

#include <QString>

#include <stdexcept>

namespace report {

// A report that cannot be loaded or prepared: a broken template, a data link that was
// never bound. It travels to the application-wide handler like any other failure.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace report
