#pragma once

#include "instrument/shell/api/DocumentView.h"
#include "instrument/shell/api/PlotCommandTarget.h"

#include <QWidget>

namespace shell {

class ShellFrame;

// A view that stands in for a document's real view until that exists: it sets its title (the tab's
// label), shows its panes when activated and has no plots, so plot commands change nothing.
class PlaceholderView : public QWidget, public DocumentView, public PlotCommandTarget
{
    Q_OBJECT
public:
    enum class Panes { Generator, Scope };

    PlaceholderView(ShellFrame& frame, const QString& title, Panes panes, QWidget* parent = nullptr);

    void onViewActivated() override;
    void routePlotCommand(int command) override;
    bool isPlotCommandChecked(int command) const override;

    // How many plot commands reached this view (they are ignored: there is no plot).
    int routedCommandCount() const { return m_routed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShellFrame& m_frame;
    Panes m_panes;
    int m_routed = 0;
};

} // namespace shell
