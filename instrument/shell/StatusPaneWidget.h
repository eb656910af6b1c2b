#pragma once

#include <QFrame>
#include <QIcon>

class QLabel;

namespace shell {

// One pane of the status bar: an optional 16-pixel icon and a text, with an optional fixed width.
class StatusPaneWidget : public QFrame
{
    Q_OBJECT
public:
    explicit StatusPaneWidget(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setIcon(const QIcon& icon);
    bool hasIcon() const { return !m_icon.isNull(); }
    // Width in pixels; 0 lets the pane follow its contents.
    void setPaneWidth(int pixels);

private:
    QLabel* m_iconLabel;
    QLabel* m_textLabel;
    QIcon m_icon;
};

} // namespace shell
