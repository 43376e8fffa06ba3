#pragma once
// What the main window's tests share: a temporary folder that is the current
// folder and holds the settings file, a data module, the scripted dialogs,
// and the window made on them.

#include "ScriptedDialogs.h"
#include "records/RegionalSettings.h"
#include "records/VantrelDataModule.h"
#include "ui/Main.h"
#include "ui/MainCommands.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"

#include <QByteArrayList>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

inline RegionalSettings regional()
{
    return RegionalSettings(QStringLiteral("M/d/yyyy"), '.', 2016);
}

inline void addRecord(TVantrelDM& dm, const QByteArray& id)
{
    dm.kbmVANTREL.Append();
    dm.kbmVANTRELGlobal_ID.SetAsString(id);
    dm.kbmVANTRELField_Pt_Name.SetAsString("MW-1");
    dm.kbmVANTRELStatus.SetAsString("DRY");
    dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
    dm.kbmVANTREL.Post();
}

class MainFormFixture {
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TVantrelDM> m_dm;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TMainForm> m_form;
    QString m_startFolder;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString settingsPath() const { return path(QStringLiteral("vantrel.xml")); }
    TVantrelDM& dm() { return *m_dm; }
    ScriptedDialogs& dialogs() { return *m_dialogs; }
    TMainForm& form() { return *m_form; }
    TMainCommands& commands() { return *part<TMainCommands>(); }
    // A part of the window (the ribbon, the recent files, the print
    // component...), found among its children as a user's tool would.
    template <typename T>
    T* part(const QString& name = QString()) const
    {
        return m_form->findChild<T*>(name);
    }
    TWellGrid* grid() const { return part<TWellGrid>(); }

    TMainForm& makeForm(const QStringList& arguments = {})
    {
        m_form = std::make_unique<TMainForm>(*m_dm, m_dialogs.get(), settingsPath(), arguments);
        return *m_form;
    }

    // A window shown and active, with file opened in it, as a user starts.
    void openInShownWindow(const QString& file)
    {
        makeForm();
        form().show();
        QApplication::setActiveWindow(&form());
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        form().OpenFile(file);
    }
    // The grid's cell of a table row's field, wherever the view shows it.
    QModelIndex cellOf(int tableRow, int field)
    {
        return grid()->model()->index(grid()->model()->rowOfTableRow(tableRow), TWellGridModel::columnOfField(field));
    }
    // Lets queued work (posts, repaints, focus changes) run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A deliverable in the temporary folder, written by a data module of its own.
    // A deliverable of the given GEO_WELL lines, as the reader stores them.
    QString writeDeliverableText(const QString& name, const QByteArray& text)
    {
        TVantrelDM other(regional());
        other.OpenDeliverableText(path(name), text);
        other.SaveDeliverable(path(name));
        return path(name);
    }
    QString writeDeliverable(const QString& name, const QByteArrayList& ids = {"A"})
    {
        TVantrelDM other(regional());
        for (const QByteArray& id : ids)
            addRecord(other, id);
        other.SaveDeliverable(path(name));
        return path(name);
    }

    // For the test class's init() and cleanup().
    void setUpFixture()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_startFolder = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        m_dm = std::make_unique<TVantrelDM>(regional());
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void tearDownFixture()
    {
        m_form.reset();
        m_dialogs.reset();
        m_dm.reset();
        QDir::setCurrent(m_startFolder);
        m_dir.reset();
    }
};
