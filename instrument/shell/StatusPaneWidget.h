#pragma once

#include <QFrame>
#include <QIcon>

namespace shell {

// One pane of the status bar: an optional 16-pixel icon and a text, with an optional width. A text
// longer than the pane has room for is cut short with "…" and the whole text becomes the pane's tool
// tip, so a long text never runs over the next pane. A pane with a width wants that width and gives
// way down to its icon and the "…" when the bar is too narrow for all panes; a pane without one wants
// its whole text.
class StatusPaneWidget : public QFrame
{
    Q_OBJECT
public:
    explicit StatusPaneWidget(const QString& text, QWidget* parent = nullptr);

    // The whole text, as given.
    QString text() const { return m_text; }
    void setText(const QString& text);
    // The text as the pane shows it at its present width (cut short with "…" when it does not fit).
    QString shownText() const;
    // Where the text is drawn, in the pane's coordinates.
    QRect textRect() const;
    void setIcon(const QIcon& icon);
    bool hasIcon() const { return !m_icon.isNull(); }
    // Width in pixels; 0 lets the pane follow its contents.
    void setPaneWidth(int pixels);
    int paneWidth() const { return m_paneWidth; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The room taken by the frame, the margins and the icon beside the text.
    int fixedPart() const;
    bool iconOnly() const;
    void updateToolTip();

    QString m_text;
    QIcon m_icon;
    int m_paneWidth = 0;
};

} // namespace shell
