#pragma once
// Reads PDFs back with poppler's command-line tools.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One field of pdfinfo's answer, e.g. "Pages" or "Title".
inline QString pdfInfo(const QString& path, const QString& field)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The text of one page (1-based) in its physical layout.
inline QString pdfPageText(const QString& path, int page)
{
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
}

inline QString pdfText(const QString& path)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// One page's text in content order with all white space removed: a header
// wrapped over two lines reads as one word again.
inline QString pdfPageWords(const QString& path, int page)
{
    QString text = runTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                            QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

// The whole text in content order, white space kept.
inline QString pdfRawText(const QString& path)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
}
