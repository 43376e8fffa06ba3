#pragma once
// Key tips of the ribbon: Alt pressed and released alone, or F10, puts a
// letter over the application button ("F"), each tab and each quick access
// button (1, 2, ...). Typing a tab's letter shows the letters of that tab's
// buttons; typing a button's letter runs it. Esc steps back a level, any
// other key or a click ends the tips.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;
class TRibbon;

// The dynamic property a ribbon button carries its key tip in.
inline constexpr char kKeyTipProperty[] = "keyTip";

class TRibbonKeyTips : public QObject {
    Q_OBJECT
public:
    explicit TRibbonKeyTips(TRibbon& ribbon);
    ~TRibbonKeyTips() override;

    enum class Level { Hidden, Top, Tab };
    Level level() const { return m_level; }
    // The letters shown, each with the widget it stands over.
    QList<std::pair<QString, QWidget*>> shownTips() const;

    void showTop();
    void hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTab(int tab);
    void addBadge(const QString& tip, QWidget* over, const QRect& rect);
    void clearBadges();
    // True when the key was taken.
    bool keyTyped(int key, const QString& text);
    bool isInRibbonWindow(QObject* object) const;

    TRibbon& m_ribbon;
    Level m_level = Level::Hidden;
    bool m_altAlone = false;
    struct Badge {
        QString tip;
        QPointer<QWidget> target;
        int tab = -1; // a tab's badge: its index
        QLabel* label;
    };
    QList<Badge> m_badges;
};
