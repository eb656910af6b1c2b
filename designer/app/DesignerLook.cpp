/*
 * Turns a look number into one of four fixed colour schemes and applies it to the whole
 * application. Any number outside the menus' range falls back to the default. The chosen scheme
 * becomes a full QPalette, with the midlight, shadow and disabled-text colours derived from it,
 * and apply switches to Fusion before setting that palette.
 */
#include "designer/app/DesignerLook.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace designer {

namespace {

// One row per look, in look-number order from kFirst; QColor takes each value as RGB and sets
// alpha to solid.
struct Scheme {
    const char* name;
    QRgb window, button, base, alternate, text, highlight, highlightText, light, mid, dark, workspace;
};

// The four schemes: blue, black, silver and aqua. Each gives the window face (dark for black,
// light for the others), the text, a highlight, the 3-D edges and the tinted workspace behind the
// child windows.
constexpr Scheme kSchemes[4] = {
    {"蓝色月光", 0xD6E4F5, 0xE3EDFA, 0xFFFFFF, 0xEEF4FC, 0x15253D, 0x3D7BC4, 0xFFFFFF, 0xFFFFFF, 0xA7BFDE,
     0x6F8DB5, 0xABC4E4},
    {"黑耀石", 0x45484D, 0x55595F, 0x2E3034, 0x393C40, 0xF0F0F0, 0xE39B2B, 0x101010, 0x6B7077, 0x3A3D41,
     0x202225, 0x2B2D31},
    {"银色", 0xE7EAEE, 0xF1F3F5, 0xFFFFFF, 0xF4F6F8, 0x1E2329, 0x5A7BA6, 0xFFFFFF, 0xFFFFFF, 0xC2C8D0,
     0x8C949E, 0xC9CED6},
    {"流体", 0xDCEAF2, 0xE8F3F8, 0xFFFFFF, 0xF0F7FB, 0x0F2D40, 0x1F8AC0, 0xFFFFFF, 0xFFFFFF, 0xA9CBDD,
     0x5F93AE, 0x9CC6DA},
};

const Scheme& scheme(int look)
{
    // Normalising first keeps the index within 0–3: look 216 gives index 1, and 999 becomes 217,
    // which gives index 2.
    return kSchemes[DesignerLook::normalized(look) - DesignerLook::kFirst];
}

} // namespace

int DesignerLook::normalized(int look)
{
    return look >= kFirst && look <= kLast ? look : kDefault;
}

const char* DesignerLook::name(int look)
{
    return scheme(look).name;
}

QPalette DesignerLook::palette(int look)
{
    const Scheme& s = scheme(look);
    QPalette p;
    p.setColor(QPalette::Window, QColor(s.window));
    p.setColor(QPalette::WindowText, QColor(s.text));
    p.setColor(QPalette::Button, QColor(s.button));
    p.setColor(QPalette::ButtonText, QColor(s.text));
    p.setColor(QPalette::Base, QColor(s.base));
    p.setColor(QPalette::AlternateBase, QColor(s.alternate));
    p.setColor(QPalette::Text, QColor(s.text));
    p.setColor(QPalette::ToolTipBase, QColor(s.base));
    p.setColor(QPalette::ToolTipText, QColor(s.text));
    p.setColor(QPalette::Highlight, QColor(s.highlight));
    p.setColor(QPalette::HighlightedText, QColor(s.highlightText));
    p.setColor(QPalette::Light, QColor(s.light));
    // Midlight and shadow have no column of their own: darker(104) dims the light edge slightly,
    // and darker(150) dims the dark edge markedly.
    p.setColor(QPalette::Midlight, QColor(s.light).darker(104));
    p.setColor(QPalette::Mid, QColor(s.mid));
    p.setColor(QPalette::Dark, QColor(s.dark));
    p.setColor(QPalette::Shadow, QColor(s.dark).darker(150));
    p.setColor(QPalette::BrightText, QColor(0xFF4040));
    p.setColor(QPalette::Link, QColor(s.highlight));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, normalized(look) == 216 ? QColor(0x8A8E94) : QColor(0x9AA0A8));
    return p;
}

QBrush DesignerLook::workspaceBrush(int look)
{
    return QBrush(QColor(scheme(look).workspace));
}

void DesignerLook::apply(int look)
{
    // The style is replaced only when it is not already Fusion (matched case-insensitively) and
    // the factory can create it. The palette is set afterwards because switching the application
    // style resets the palette.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
    }
    QApplication::setPalette(palette(look));
}

} // namespace designer
