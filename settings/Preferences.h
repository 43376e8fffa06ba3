#pragma once
// The Preferences dialog and the three preferences it keeps in the settings
// store's section "PreferencesForm.rsPropSaver".

#include "records/ErrorReporter.h"
#include "settings/WidgetPlacement.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QCheckBox;
class QPushButton;
class QTabWidget;
class QWidget;
class TrsPropSaver;
class TrsStorage;

inline constexpr char kPreferencesSection[] = "PreferencesForm.rsPropSaver";

// Reads the new item row preference as the main window does: the
// Preferences section made current (where it stays, for the store's other
// boolean reads), then "UseNewItemRow" with false for an absent key. A value
// that is no boolean raises the store's error.
bool readUseNewItemRow(TrsStorage& storage);

class TPreferencesForm : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog on the main window's store and loads it before
    // FormCreate. Each box loads on its own: a key that cannot be read as a
    // boolean leaves its box at the default, and the keys that failed are
    // named in one message to report; creation goes on.
    TPreferencesForm(TrsStorage& storage, QWidget* owner, ErrorReporter report);
    ~TPreferencesForm() override;

    QCheckBox* cbAddGlobalID() const { return m_addGlobalId; }
    QCheckBox* cbUseNewItemRow() const { return m_useNewItemRow; }
    QCheckBox* cbPasteFilePathToClipboardOnSave() const { return m_pastePath; }
    QPushButton* OKButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    TrsPropSaver& rsPropSaver() const { return *m_saver; }

    // The dialog's sizes are given at 96 dpi; this is the factor for the
    // screen it is on.
    double scale() const { return m_scale; }

    // The message naming the keys that could not be read, and the file.
    static QString unreadableKeysMessage(const QStringList& keys, const QString& file);

    // Esc and the window manager's close do nothing: only OK and Cancel end
    // the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadBoxes(TrsStorage& storage);
    void FormCreate();
    void OKButtonClick();
    int px(int pixelsAt96Dpi) const;

    ErrorReporter m_report;
    double m_scale = 1.0;
    QTabWidget* m_pageControl;
    QWidget* m_general;
    QCheckBox* m_addGlobalId;
    QCheckBox* m_useNewItemRow;
    QCheckBox* m_pastePath;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    TWidgetPlacement m_placement;
    std::unique_ptr<TrsPropSaver> m_saver;
};
