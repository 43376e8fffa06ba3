#pragma once
// The one error type of the program: a message for the user, raised by the
// table, the readers and writers and the document operations.

#include <QByteArray>
#include <QString>
#include <stdexcept>

class EVantrelError : public std::runtime_error {
public:
    explicit EVantrelError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The error box appends a period when the message's last character sorts
// after "." (letters, digits, ')'...), but not after a quote or a period.
QString withClosingPeriod(const QString& message);
