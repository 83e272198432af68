#pragma once

#include <QString>

#include <stdexcept>

namespace print {

// Any printer operation that cannot be carried out. The print command turns every one of them
// into the same message, so the reason is for tests and debugging only.
class PrinterError final : public std::runtime_error
{
public:
    explicit PrinterError(const QString& reason)
        : std::runtime_error(reason.toStdString())
        , m_reason(reason)
    {
    }

    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace print
