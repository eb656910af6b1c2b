#include "instrument/shell/ViewFactory.h"

#include "instrument/api/ShellFrame.h"
#include "instrument/generator/CHsfPropertyCtrl.h"
#include "instrument/generator/CHsfsqView.h"
#include "instrument/scope/CDemoSource.h"
#include "instrument/scope/CMeasurePane.h"
#include "instrument/scope/CSbqPropertyCtrl.h"
#include "instrument/scope/CSbqTreeCtrl.h"
#include "instrument/scope/CSbqView.h"
#include "instrument/scope/CUsbSource.h"

#include <QPointer>

#include <memory>

namespace shell {

QWidget* ViewFactory::createGeneratorView(api::ShellFrame& frame, QWidget* parent)
{
    auto* view = new generator::CHsfsqView(&frame, parent);
    auto* settings = new generator::CHsfPropertyCtrl;
    settings->setView(view);
    settings->restoreSettings(); // what the user set in the last run
    frame.setPaneContents(api::ShellFrame::Pane::GeneratorSettings, settings);
    return view;
}

// The oscilloscope: its view, the analysis tree ("波形处理"), the settings pane ("属性设置") and the
// measurement pane ("测量") that the view feeds.
QWidget* ViewFactory::createScopeView(api::ShellFrame& frame, QWidget* parent, const Settings& settings)
{
    auto* view = new scope::CSbqView(&frame, parent);
    auto usb = std::make_unique<scope::CUsbSource>();
    usb->setPortOverride(scope::CUsbSource::configuredPort(settings.usbPort));
    view->addSource(std::move(usb));
    // Demonstration mode: the generator's output straight into the oscilloscope.
    view->addSource(std::make_unique<scope::CDemoSource>([&frame] { return frame.generatorLink(); }));
    // The tree owns the designer's hand-over (--ipc-suffix gives tests names of their own).
    auto* tree = new scope::CSbqTreeCtrl(settings.ipcSuffix);
    tree->setTarget(&view->analyses());
    // Filters designed for another rate than the channels run at are marked and asked about.
    QObject::connect(view, &scope::CSbqView::sampleRateChanged, tree,
                     [tree](int, bool chosen) { tree->followSampleRate(chosen); });
    // Filter files opened through the main window go into the tree's library.
    view->setFilterFileOpener(
        [tree = QPointer<scope::CSbqTreeCtrl>(tree)](const QString& path, QString& error) {
            if (tree)
                return tree->openFilterFile(path, error);
            error = QStringLiteral("没有可以载入滤波器的分析窗格。");
            return false;
        });
    // Its "数据操作" items run the view's recording and image commands.
    tree->setCommandTarget(view);
    QObject::connect(view, &QObject::destroyed, tree, [tree] {
        tree->setTarget(nullptr);
        tree->setCommandTarget(nullptr);
    });
    frame.setPaneContents(api::ShellFrame::Pane::AnalysisTree, tree);
    auto* pane = new scope::CSbqPropertyCtrl;
    pane->setView(view);
    frame.setPaneContents(api::ShellFrame::Pane::ScopeSettings, pane);
    auto* measures = new scope::CMeasurePane;
    view->setMeasurePane(measures);
    frame.setPaneContents(api::ShellFrame::Pane::Measurements, measures);
    // What the user chose in the last run; the channels stay off.
    pane->restoreSettings();
    tree->restoreSettings();
    return view;
}

} // namespace shell
