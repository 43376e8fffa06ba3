#pragma once
// The user's regional settings that the records and files depend on: the
// short date pattern, its date separator and the decimal separator. Taken as
// a value everywhere, so tests fix them instead of reading the machine's.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

class RegionalSettings {
public:
    // Normalises the pattern: month or weekday names fall back to M/d/yyyy and
    // a two-digit year is widened, so a saved date never loses its century.
    RegionalSettings(const QString& shortDatePattern, char decimalSeparator, int currentYear = 0);

    static RegionalSettings fromLocale(const QLocale& locale);
    static RegionalSettings fromSystem();

    const QString& shortDatePattern() const { return m_pattern; }
    char dateSeparator() const { return m_dateSeparator; }
    char decimalSeparator() const { return m_decimalSeparator; }
    // The year that anchors the two-digit-year window; today's unless fixed.
    int currentYear() const;

    // The date in the short date pattern, '/' written as '/'.
    void appendDate(QByteArray& out, QDate date) const;
    // Writes the same at p (room for kMaxDateLength bytes); returns the end.
    char* writeDate(char* p, QDate date) const;
    static constexpr int kMaxDateLength = 64;
    QByteArray formatDate(QDate date) const;
    // The general date conversion: the whole regional short form (three
    // numbers, the year included, joined by the date separator alone), or
    // one of the forms other programs write (2016-04-05, 20160405, with an
    // optional time). Never a year below 100.
    std::optional<QDate> parseDate(QByteArrayView text) const;
    std::optional<QDate> parseShortDate(QByteArrayView text) const;
    // A decimal number in the user's number format (the field conversion).
    std::optional<double> parseNumber(QByteArrayView text) const;

    // Places a year below 100 in the hundred years around the current year.
    static int expandTwoDigitYear(int year, int currentYear);

private:
    struct Token {
        enum Kind { Literal, Day, Day2, Month, Month2, Year4 } kind;
        QByteArray literal;
    };
    void compile();

    QString m_pattern;
    char m_dateSeparator = '/';
    char m_decimalSeparator = '.';
    int m_currentYear = 0;
    std::vector<Token> m_tokens;
    char m_order[3] = {'M', 'D', 'Y'};
};
