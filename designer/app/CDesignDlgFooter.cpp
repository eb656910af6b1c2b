/*
 * Builds the footer shared by the design dialogs: a sunken status label above right-aligned "设计"
 * and "取消" buttons wired to the dialog's accept and reject. setStatus and status read and write
 * the label's text.
 */
#include "designer/app/CDesignDlgFooter.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace designer {

CDesignDlgFooter::CDesignDlgFooter(QDialog* dialog) : QWidget(dialog)
{
    auto* layout = new QVBoxLayout(this);
    // Zero margins keep the footer flush with the dialog's own layout margins.
    layout->setContentsMargins(0, 0, 0, 0);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("ctl1021"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setMinimumHeight(22);
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("设计"), this);
    ok->setObjectName(QStringLiteral("ctl1"));
    // As the default button, Enter in the dialog triggers the design.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("ctl2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The footer is the dialog's child, so these connections end when the dialog is destroyed.
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void CDesignDlgFooter::setStatus(const QString& text)
{
    m_status->setText(text);
}

QString CDesignDlgFooter::status() const
{
    return m_status->text();
}

} // namespace designer
