#include "instrument/shell/ViewFactory.h"

#include "instrument/shell/PlaceholderView.h"
#include "instrument/shell/ShellFrame.h"

namespace shell {

QWidget* ViewFactory::createGeneratorView(ShellFrame& frame, QWidget* parent)
{
    auto* view = new PlaceholderView(frame, QStringLiteral("函数发生器"), PlaceholderView::Panes::Generator, parent);
    frame.setPaneContents(ShellFrame::Pane::GeneratorSettings, new QWidget);
    return view;
}

// The oscilloscope: its view, the analysis tree ("波形处理") and the settings pane ("属性设置").
QWidget* ViewFactory::createScopeView(ShellFrame& frame, QWidget* parent)
{
    auto* view = new PlaceholderView(frame, QStringLiteral("数字存储示波器"), PlaceholderView::Panes::Scope, parent);
    frame.setPaneContents(ShellFrame::Pane::AnalysisTree, new QWidget);
    frame.setPaneContents(ShellFrame::Pane::ScopeSettings, new QWidget);
    return view;
}

} // namespace shell
