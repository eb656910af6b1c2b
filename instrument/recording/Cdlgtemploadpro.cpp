/*
 * Builds the modal loading dialog from a bar, a label and a cancel button wired to reject.
 * setProgress keeps the bar and the label in step, and progress() and text() read them back.
 */
#include "instrument/recording/Cdlgtemploadpro.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace recording {

Cdlgtemploadpro::Cdlgtemploadpro(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("载入文件..."));
    setModal(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progress"));
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("text"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Cancel goes through reject, so exec() returns Rejected, just as it does when the window is
    // closed.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_text);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    setMinimumWidth(320);
    // Starts at 0 so the label shows a value before the first report arrives.
    setProgress(0);
}

void Cdlgtemploadpro::setProgress(int percent)
{
    // Clamped first so the bar and the text agree: 130 shows as 100 and -5 as 0.
    percent = qBound(0, percent, 100);
    m_bar->setValue(percent);
    m_text->setText(QStringLiteral("完成%1%").arg(percent));
}

int Cdlgtemploadpro::progress() const
{
    return m_bar->value();
}

QString Cdlgtemploadpro::text() const
{
    return m_text->text();
}

} // namespace recording
