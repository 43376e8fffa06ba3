#pragma once
// The application-wide skin: "Silver", "Blue" or "Black", each a palette and
// a style sheet over the Fusion style, set on the whole application at once.
// Controls that ask for the platform's own look (nativeStyle()) keep it.

#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringList>

class QStyle;
class QWidget;

struct TSkinScheme {
    QString name;
    QPalette palette;
    QString styleSheet;
};

class TdxSkinController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString SkinName READ SkinName WRITE setSkinName)
    Q_PROPERTY(bool NativeStyle READ NativeStyle)

public:
    explicit TdxSkinController(QObject* parent = nullptr);

    // The names of the skins, in the order of their buttons.
    static QStringList skinNames();
    // The scheme of a skin name (matched ignoring case); nullptr for none.
    static const TSkinScheme* scheme(const QString& name);

    // Empty until a skin is set.
    const QString& SkinName() const { return m_skinName; }
    // Sets the skin of the whole application and repaints every window; a
    // name that is no skin's is refused with an error and changes nothing.
    void setSkinName(const QString& name);
    bool NativeStyle() const { return false; }

    // The platform's own style, as it was before any skin: shared by the
    // controls that keep the native look (owned by the application).
    static QStyle* nativeStyle();
    // Gives a control the native look: the platform's style and palette, so
    // no skin reaches it.
    static void keepNative(QWidget& widget);

private:
    QString m_skinName;
};
