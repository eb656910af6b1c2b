/*
 * Turns look command numbers into names, colour sets, a palette and a style sheet, and apply()
 * puts them on the whole application over the Fusion style. colours() is the only source of
 * colours: palette() and styleSheet() both derive from it, so editing one colour set changes both
 * the palette roles and the bar, tab and border styling. Looks from LookFirst up to, but not
 * including, LookBlue get Fusion's standard palette and no style sheet. Any number that is not a
 * known look falls to the silver scheme.
 */
#include "instrument/shell/LookScheme.h"

#include "instrument/api/CommandIds.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

namespace shell {

// Only the four looks offered in menus have names. The older looks and unknown numbers give an
// empty string.
QString LookScheme::name(int look)
{
    switch (look) {
    case api::cmd::LookBlue:
        return QStringLiteral("蓝色月光");
    case api::cmd::LookBlack:
        return QStringLiteral("黑耀石");
    case api::cmd::LookSilver:
        return QStringLiteral("银色");
    case api::cmd::LookAqua:
        return QStringLiteral("流体");
    default:
        return QString();
    }
}

// The braces follow the field order of Colours: window, base, text, button, highlight, barTop,
// barBottom, border, tabSelected. Silver shares its branch with default, so unknown numbers get
// the silver colours.
LookScheme::Colours LookScheme::colours(int look)
{
    switch (look) {
    case api::cmd::LookBlue:
        return {QColor(0xd6, 0xe4, 0xf5), QColor(0xff, 0xff, 0xff), QColor(0x15, 0x2a, 0x4a),
                QColor(0xe3, 0xed, 0xfa), QColor(0x3b, 0x6e, 0xb8), QColor(0xe9, 0xf1, 0xfc),
                QColor(0xc2, 0xd6, 0xef), QColor(0x8d, 0xab, 0xd4), QColor(0xff, 0xff, 0xff)};
    case api::cmd::LookBlack:
        return {QColor(0x35, 0x37, 0x3b), QColor(0x23, 0x24, 0x27), QColor(0xe6, 0xe6, 0xe6),
                QColor(0x44, 0x47, 0x4c), QColor(0xe0, 0x8a, 0x1e), QColor(0x4a, 0x4d, 0x53),
                QColor(0x2c, 0x2e, 0x32), QColor(0x1b, 0x1c, 0x1e), QColor(0x5a, 0x5e, 0x66)};
    case api::cmd::LookAqua:
        return {QColor(0xdd, 0xee, 0xf0), QColor(0xff, 0xff, 0xff), QColor(0x10, 0x33, 0x3d),
                QColor(0xe8, 0xf5, 0xf7), QColor(0x17, 0x93, 0xb5), QColor(0xf0, 0xfa, 0xfb),
                QColor(0xbf, 0xe2, 0xe8), QColor(0x7f, 0xbc, 0xc8), QColor(0xff, 0xff, 0xff)};
    case api::cmd::LookSilver:
    default:
        return {QColor(0xe8, 0xea, 0xed), QColor(0xff, 0xff, 0xff), QColor(0x1e, 0x1e, 0x1e),
                QColor(0xf0, 0xf1, 0xf3), QColor(0x4a, 0x74, 0xa8), QColor(0xf7, 0xf8, 0xf9),
                QColor(0xd9, 0xdc, 0xe0), QColor(0xa8, 0xad, 0xb4), QColor(0xff, 0xff, 0xff)};
    }
}

QPalette LookScheme::palette(int look)
{
    if (look >= api::cmd::LookFirst && look < api::cmd::LookBlue) {
        // A Fusion style object is created only to read its standard palette and is then deleted.
        // If it cannot be created, the code falls through to colours(), whose default branch gives
        // silver.
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
            const QPalette plain = fusion->standardPalette();
            delete fusion;
            return plain;
        }
    }
    // One text colour serves every text role. The button colour doubles as AlternateBase, and the
    // border colour is also PlaceholderText and Mid. Light, Dark and Shadow are shades of barTop
    // and border: lighter(110) is 10% lighter, darker(120) and darker(160) are progressively
    // darker.
    const Colours c = colours(look);
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.button);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::ToolTipBase, c.base);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::PlaceholderText, c.border);
    p.setColor(QPalette::Highlight, c.highlight);
    // Selected text is white in every scheme, whatever the highlight colour.
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, c.highlight);
    p.setColor(QPalette::Light, c.barTop.lighter(110));
    p.setColor(QPalette::Midlight, c.barTop);
    p.setColor(QPalette::Mid, c.border);
    p.setColor(QPalette::Dark, c.border.darker(120));
    p.setColor(QPalette::Shadow, c.border.darker(160));
    // Disabled text is a fixed grey, darker on the black look, and it is set only for the Disabled
    // group.
    const QColor disabledText =
        look == api::cmd::LookBlack ? QColor(0x80, 0x80, 0x80) : QColor(0x9a, 0x9a, 0x9a);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return p;
}

QString LookScheme::styleSheet(int look)
{
    // The older looks return an empty sheet. When apply() sets it, any sheet from a previous look
    // is removed.
    if (look >= api::cmd::LookFirst && look < api::cmd::LookBlue)
        return QString();
    const Colours c = colours(look);
    // A top-to-bottom gradient from barTop to barBottom paints the menu bar, tool bars, status
    // bar, dock titles and unselected tabs. Below, %1 is this gradient, %2 the border, %3 the
    // selected tab's colour and %4 the highlight.
    const QString bar = QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
                            .arg(c.barTop.name(), c.barBottom.name());
    // Only tabs of the tab widget named DocumentTabs are styled. Unselected tabs sit 3 px lower
    // (margin-top), so the selected one, with margin 0 and a 2 px highlight line on top, stands
    // out above them.
    return QStringLiteral(
               "QMenuBar { background: %1; border-bottom: 1px solid %2; }"
               "QToolBar { background: %1; border: none; spacing: 2px; padding: 1px; }"
               "QStatusBar { background: %1; border-top: 1px solid %2; }"
               "QStatusBar::item { border: none; }"
               "QDockWidget::title { background: %1; padding: 3px 6px; border-bottom: 1px solid %2; }"
               "QTabWidget#DocumentTabs::pane { border: 1px solid %2; top: -1px; }"
               "QTabWidget#DocumentTabs > QTabBar::tab { background: %1; border: 1px solid %2;"
               " border-bottom: none; border-top-left-radius: 4px; border-top-right-radius: 4px;"
               " padding: 4px 14px; margin-right: 2px; margin-top: 3px; }"
               "QTabWidget#DocumentTabs > QTabBar::tab:selected { background: %3; margin-top: 0px;"
               " border-top: 2px solid %4; }")
        .arg(bar, c.border.name(), c.tabSelected.name(), c.highlight.name());
}

QIcon LookScheme::dropDownIcon(const QColor& ink, bool withBar)
{
    QIcon icon;
    // The arrow is drawn twice in 24×24 logical coordinates, once at 1× and once at 2× with the
    // matching device pixel ratio, so the icon has a sharp version on high-density screens.
    for (int scale : {1, 2}) {
        QPixmap pixmap(24 * scale, 24 * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        if (withBar)
            p.drawRect(QRectF(8, 7.4, 8, 1.3));
        // The triangle spans x 8 to 16 at y 11 and points down to (12, 15.5). The optional bar
        // lies just above it, at y 7.4.
        const QPointF arrow[] = {QPointF(8, 11), QPointF(16, 11), QPointF(12, 15.5)};
        p.drawPolygon(arrow, 3);
        // Painting is finished before the pixmap is given its ratio and stored in the icon.
        p.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

void LookScheme::apply(int look)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication (a core-only application) there are no widgets to style, so nothing
    // is done.
    if (!app)
        return;
    // The style is replaced only when it is not Fusion already, so repeated calls keep the same
    // style object.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Numbers outside isLook() become silver. The older looks pass through to the plain-palette
    // branches.
    const int scheme = isLook(look) ? look : api::cmd::LookSilver;
    QApplication::setPalette(palette(scheme));
    app->setStyleSheet(styleSheet(scheme));
}

} // namespace shell
