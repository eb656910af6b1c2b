#include "instrument/shell/StatusPaneWidget.h"

#include <QHBoxLayout>
#include <QLabel>

namespace shell {

StatusPaneWidget::StatusPaneWidget(const QString& text, QWidget* parent)
    : QFrame(parent), m_iconLabel(new QLabel(this)), m_textLabel(new QLabel(text, this))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(3);
    m_iconLabel->setFixedSize(16, 16);
    m_iconLabel->hide();
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_textLabel, 1);
    m_textLabel->setTextFormat(Qt::PlainText);
}

QString StatusPaneWidget::text() const
{
    return m_textLabel->text();
}

void StatusPaneWidget::setText(const QString& text)
{
    m_textLabel->setText(text);
}

void StatusPaneWidget::setIcon(const QIcon& icon)
{
    m_icon = icon;
    m_iconLabel->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
    m_iconLabel->setVisible(!icon.isNull());
}

void StatusPaneWidget::setPaneWidth(int pixels)
{
    if (pixels > 0) {
        setFixedWidth(pixels);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

} // namespace shell
