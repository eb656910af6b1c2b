/*
 * Shows the given titles in a list with Activate and Close buttons. Activating a row closes the
 * dialog with accept and then emits activateRequested with the row index. Close rejects the
 * dialog.
 */
#include "instrument/shell/WindowListDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

WindowListDialog::WindowListDialog(const QStringList& titles, int current, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("窗口"));
    m_list->addItems(titles);
    m_list->setCurrentRow(current);
    auto* activate = new QPushButton(QStringLiteral("激活(&A)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    activate->setDefault(true);
    auto emitActivate = [this] {
        const int row = m_list->currentRow();
        // Accepted before emitting, so the dialog is already hidden when receivers switch windows.
        accept();
        // With no current row, for example an empty list, the dialog still closes but nothing is
        // emitted.
        if (row >= 0)
            emit activateRequested(row);
    };
    connect(activate, &QPushButton::clicked, this, emitActivate);
    connect(m_list, &QListWidget::itemDoubleClicked, this, emitActivate);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(activate);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(380, 220);
}

} // namespace shell
