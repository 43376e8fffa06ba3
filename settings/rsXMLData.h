#pragma once
// The settings file back end: reads an XML file into a TrsSection tree and
// writes the tree back as UTF-8 text with CR LF line ends.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TrsSection;

class TrsXMLData {
public:
    // Deeper files are refused: bounds the parser's stack and the writer's
    // recursion whatever the input.
    static constexpr int kMaxNesting = 100;

    explicit TrsXMLData(QString filePath, char decimalSeparator = defaultDecimalSeparator());

    const QString& filePath() const { return m_filePath; }

    // Reads the file into root (which the caller has emptied). No file or an
    // empty file leaves the tree as it is; a bad file raises an EVantrelError
    // "TrsXMLData parser error: ..." and a file that cannot be opened one of
    // its own.
    void read(TrsSection& root) const;
    // Replaces the file with the tree through a temporary file beside it, so a
    // failed write leaves the old file whole; creates the folder when missing.
    void write(const TrsSection& root) const;

    // The parser and writer on their own, for tests and fuzzing: any bytes in,
    // a tree or an EVantrelError out; and the file's bytes for a tree.
    static void parse(QByteArrayView bytes, TrsSection& root, char decimalSeparator);
    static QByteArray format(const TrsSection& root, char decimalSeparator);

private:
    static char defaultDecimalSeparator();

    QString m_filePath;
    char m_decimalSeparator;
};
