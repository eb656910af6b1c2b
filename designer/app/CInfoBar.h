#pragma once

#include "designer/app/CommandIds.h"

#include <QWidget>

namespace designer {

// The floating parameter pane "滤波器参数": the current filter's description, one item per line,
// on a 3-D panel in the button-highlight colour. A tool window of the main window (it floats
// above it and is not dockable); hiding it is the same as closing it.
class CInfoBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kTitle = "滤波器参数";
    static constexpr int kCommand = cmd::FloatingPane;

    explicit CInfoBar(QWidget* parent = nullptr);

    void setParameterText(const QString& text);
    QString parameterText() const { return m_text; }

signals:
    void visibilityChanged(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_text;
};

} // namespace designer
