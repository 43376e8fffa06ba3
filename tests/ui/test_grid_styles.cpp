// The cell styles handed to exports and printing follow the skin the grid is
// painted with.

#include "settings/Skins.h"
#include "ui/GridStyles.h"

#include <QApplication>
#include <QTableView>
#include <QtTest>

namespace {
// Reduces a colour to the 24-bit form the style structs hold, so a skin's palette colour can be
// compared with what currentGridStyles returns.
std::uint32_t rgb(const QColor& c)
{
    // QColor::rgb gives 0xAARRGGBB; the mask drops the alpha byte, so opaque 0xFF123456 becomes
    // 0x123456.
    return static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFFu;
}
} // namespace

class TestGridStyles : public QObject {
    Q_OBJECT
private slots:
    // Each of the four palette roles gets a different colour, so a role read in place of another
    // fails its comparison.
    void stylesTakeTheGridsPaletteAndFont()
    {
        QTableView grid;
        QPalette p = grid.palette();
        p.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
        p.setColor(QPalette::Text, QColor(0xAB, 0xCD, 0xEF));
        p.setColor(QPalette::Button, QColor(0x01, 0x02, 0x03));
        p.setColor(QPalette::ButtonText, QColor(0xFE, 0xDC, 0xBA));
        grid.setPalette(p);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(11);
        grid.setFont(f);

        const TGridStyles s = currentGridStyles(grid);
        QCOMPARE(s.content.backColor, 0x123456u);
        QCOMPARE(s.content.textColor, 0xABCDEFu);
        QCOMPARE(s.header.backColor, 0x010203u);
        QCOMPARE(s.header.textColor, 0xFEDCBAu);
        QCOMPARE(s.content.fontSize, 11);
        // The family is compared with what QFontInfo resolves, not with the requested name,
        // because that family may not be installed.
        QCOMPARE(s.content.fontName, QFontInfo(f).family());
        QVERIFY(s.group.bold);
        QVERIFY(s.rowHeight > 0 && s.headerHeight > 0);
    }

    // Changing the skin must change what currentGridStyles reads from the grid.
    void everySkinGivesItsOwnColours()
    {
        TdxSkinController skins;
        QTableView grid;
        QSet<std::uint32_t> backs;
        for (const QString& name : TdxSkinController::skinNames()) {
            skins.setSkinName(name);
            const TGridStyles s = currentGridStyles(grid);
            QCOMPARE(s.content.backColor, rgb(TdxSkinController::scheme(name)->palette.color(QPalette::Base)));
            QCOMPARE(s.content.textColor, rgb(TdxSkinController::scheme(name)->palette.color(QPalette::Text)));
            backs.insert(s.header.backColor);
        }
        // Every skin must yield a header back colour of its own: the set has to grow to the length
        // of the name list.
        QCOMPARE(backs.size(), TdxSkinController::skinNames().size());
    }
};

QTEST_MAIN(TestGridStyles)
#include "test_grid_styles.moc"
