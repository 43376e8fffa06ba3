#pragma once
// Runs one of the small Python readers in readers/ and gives back its JSON.

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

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
