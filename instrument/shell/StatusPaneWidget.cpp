/*
 * A sunken status-bar pane that paints an optional 16-pixel icon and a single line of text, cut
 * short with "…" to fit its width. The size hints use the same margin, icon and spacing constants
 * as paintEvent and textRect, so measuring and drawing agree. setPaneWidth() fixes the width and
 * caps the widget's maximum. The tool tip is recomputed after any change to text, icon, size, font
 * or style, so it carries the whole text only while that text is cut.
 */
#include "instrument/shell/StatusPaneWidget.h"

#include <QEvent>
#include <QPainter>

namespace shell {

namespace {

constexpr int kMargin = 4;      // left and right of the contents, in pixels
constexpr int kIconSize = 16;   // the icon is square
constexpr int kIconSpacing = 3; // between the icon and the text

} // namespace

StatusPaneWidget::StatusPaneWidget(const QString& text, QWidget* parent) : QFrame(parent), m_text(text)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // The height is fixed and the width follows the size hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StatusPaneWidget::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    updateToolTip();
    update();
}

void StatusPaneWidget::setIcon(const QIcon& icon)
{
    m_icon = icon;
    updateGeometry();
    updateToolTip();
    update();
}

void StatusPaneWidget::setPaneWidth(int pixels)
{
    // Negative widths clamp to 0, and 0 lifts the cap so the pane follows its contents.
    m_paneWidth = qMax(0, pixels);
    setMaximumWidth(m_paneWidth > 0 ? m_paneWidth : QWIDGETSIZE_MAX);
    updateGeometry();
}

bool StatusPaneWidget::iconOnly() const
{
    // A blank or whitespace-only text such as " " counts as no text, so such a pane centres its
    // icon.
    return hasIcon() && m_text.trimmed().isEmpty();
}

int StatusPaneWidget::fixedPart() const
{
    // Frame, margins and, when there is an icon, the icon and its gap. With a 1-pixel frame and an
    // icon this is 2 + 8 + 19 = 29.
    return 2 * frameWidth() + 2 * kMargin + (hasIcon() ? kIconSize + kIconSpacing : 0);
}

QRect StatusPaneWidget::textRect() const
{
    QRect r = contentsRect().adjusted(kMargin, 0, -kMargin, 0);
    if (hasIcon())
        r.setLeft(r.left() + kIconSize + kIconSpacing);
    return r;
}

QString StatusPaneWidget::shownText() const
{
    // The text is cut to the width left beside the icon. A negative width is clamped to 0.
    return fontMetrics().elidedText(m_text, Qt::ElideRight, qMax(0, textRect().width()));
}

QSize StatusPaneWidget::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The height fits the taller of the font and the icon, plus 2 pixels and the frame. A fixed
    // pane width overrides every width calculation below.
    const int height = qMax(metrics.height(), kIconSize) + 2 + 2 * frameWidth();
    if (m_paneWidth > 0)
        return {m_paneWidth, height};
    if (iconOnly())
        return {2 * frameWidth() + 2 * kMargin + kIconSize, height};
    return {fixedPart() + metrics.horizontalAdvance(m_text), height};
}

QSize StatusPaneWidget::minimumSizeHint() const
{
    // The minimum width still leaves room for "…" (or the bare icon), so a squeezed pane shows
    // that its text was cut. It is never more than a fixed pane width.
    int width = iconOnly() ? 2 * frameWidth() + kIconSize
                           : fixedPart() + fontMetrics().horizontalAdvance(QStringLiteral("…"));
    if (m_paneWidth > 0)
        width = qMin(width, m_paneWidth);
    return {width, sizeHint().height()};
}

void StatusPaneWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect contents = contentsRect();
    if (hasIcon()) {
        // Alone, the icon stands in the middle of its pane; with a text, at its left.
        const int x = iconOnly() ? contents.center().x() - kIconSize / 2 + 1 : contents.left() + kMargin;
        const QRect iconRect(x, contents.center().y() - kIconSize / 2 + 1, kIconSize, kIconSize);
        m_icon.paint(&painter, iconRect);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void StatusPaneWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateToolTip();
}

void StatusPaneWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateToolTip();
}

// The whole text as the tip while it is cut short; no tip while it shows whole.
void StatusPaneWidget::updateToolTip()
{
    // Comparing the cut text with the full text tells whether anything was lost.
    setToolTip(shownText() == m_text ? QString() : m_text);
}

} // namespace shell
