#pragma once
// The About box: program icon, name, version and build read from the
// executable's stamp, and the project's web address.

#include <QDialog>
#include <QLabel>

class QPushButton;
class QTabWidget;

// A label that reports a left click, for the web address.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    static const QString kHomeAddress;

    QTabWidget* PageControl = nullptr;
    QLabel* Icon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* VersionNotes = nullptr;
    TLinkLabel* URL = nullptr;
    QPushButton* OKButton = nullptr;

    void FormCreate();
    void URLClick();

protected:
    void showEvent(QShowEvent* event) override;
};
