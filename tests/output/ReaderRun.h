#pragma once
// Runs one of the small Python readers in readers/ and gives back its JSON.

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

inline QJsonDocument runReader(const QString& script, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VANTREL_PYTHON), QStringList{QStringLiteral(VANTREL_READERS "/") + script} + args);
    EXPECT_TRUE(p.waitForFinished(120000));
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << err.constData();
    return doc;
}

inline QStringList jsonRow(const QJsonValue& row)
{
    QStringList out;
    for (const QJsonValue& v : row.toArray())
        out << v.toString();
    return out;
}

// JSON values print as their compact text in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QJsonValue& v, std::ostream* os)
{
    *os << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}
inline void PrintTo(const QJsonArray& v, std::ostream* os) { *os << QJsonDocument(v).toJson(QJsonDocument::Compact).toStdString(); }
QT_END_NAMESPACE
