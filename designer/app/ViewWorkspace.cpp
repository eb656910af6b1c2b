/*
 * Holds each open response view as a CChildFrame sub-window of a QMdiArea and tracks which kinds
 * are open in a bitmask. The bit is set when a view is created and cleared from the frame's
 * closing signal. Opening creates the frame, tiles the windows and then draws the model's current
 * filter; the dB view is first given the overlay number type. The arrangements work on the
 * viewport rectangle over the visible, non-minimised, enabled windows in creation order. Plot
 * commands are mapped through cmd::plotOperation and go either to the active view or to each open
 * view. Pictures are written per view, as SVG or as a grabbed raster.
 */
#include "designer/app/ViewWorkspace.h"

#include "designer/app/CChildFrame.h"
#include "designer/app/CFupinView.h"
#include "designer/app/CFupindBView.h"
#include "designer/app/CjieyueView.h"
#include "designer/app/ClingjidianView.h"
#include "designer/app/CmaichongView.h"
#include "designer/app/CommandIds.h"
#include "designer/app/CqunshiyanView.h"
#include "designer/app/CxiangpinView.h"
#include "designer/app/DesignModel.h"
#include "plot/CPfxPlot.h"
#include "plot/PlotSvg.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace designer {

namespace {

// Marks the window menu's items that list the child windows, so that the next listing replaces them.
constexpr const char* kWindowListItem = "windowListItem";

} // namespace

ViewWorkspace::ViewWorkspace(QMainWindow& window, const DesignModel& model) : m_model(model)
{
    // The area is parented to the main window, so the window owns and deletes it; this object only
    // keeps the pointer.
    m_area = new QMdiArea(&window);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    window.setCentralWidget(m_area);
    // The signal is forwarded as activeViewChanged, so listeners do not need the area itself.
    connect(m_area, &QMdiArea::subWindowActivated, this, &ViewWorkspace::activeViewChanged);
}

CChildFrame* ViewWorkspace::childFrame(ViewKind kind) const
{
    // A linear search; sub-windows that are not CChildFrame are skipped, and the first frame of
    // the kind wins.
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        auto* frame = qobject_cast<CChildFrame*>(sub);
        if (frame && frame->kind() == kind)
            return frame;
    }
    return nullptr;
}

CResponseView* ViewWorkspace::view(ViewKind kind) const
{
    CChildFrame* frame = childFrame(kind);
    return frame ? frame->view() : nullptr;
}

CChildFrame* ViewWorkspace::activeFrame() const
{
    // qobject_cast yields null both when nothing is active and when the active sub-window is not a
    // view frame.
    return qobject_cast<CChildFrame*>(m_area->activeSubWindow());
}

void ViewWorkspace::setBackground(const QBrush& brush)
{
    m_area->setBackground(brush);
}

// ---- opening and drawing ------------------------------------------------------------------------

CChildFrame* ViewWorkspace::createView(ViewKind kind)
{
    CResponseView* v = nullptr;
    switch (kind) {
    case ViewKind::Fupin:
        v = new CFupinView;
        break;
    case ViewKind::FupindB:
        v = new CFupindBView;
        break;
    case ViewKind::Xiangpin:
        v = new CxiangpinView;
        break;
    case ViewKind::Maichong:
        v = new CmaichongView;
        break;
    case ViewKind::Jieyue:
        v = new CjieyueView;
        break;
    case ViewKind::Qunshiyan:
        v = new CqunshiyanView;
        break;
    case ViewKind::Lingjidian:
        v = new ClingjidianView;
        break;
    }
    // The frame receives the view; the open bit is set here, before the view is tiled or drawn, so
    // that openView and openAllViews see it as open.
    auto* frame = new CChildFrame(v);
    m_area->addSubWindow(frame);
    connect(frame, &CChildFrame::closing, this, &ViewWorkspace::onViewClosed);
    // Any plot switching its tracking or area-selection mode is reported as interactionChanged, so
    // the window can update its checked commands.
    connect(v->plot(), &plot::PlotBase::interactionModeChanged, this, &ViewWorkspace::interactionChanged);
    m_openViews |= viewKindInfo(kind).openBit;
    frame->show();
    return frame;
}

bool ViewWorkspace::openView(ViewKind kind)
{
    // The bit, not a window search, decides whether the kind is open; if the bit is set but no
    // frame is found, nothing is activated.
    if (m_openViews & viewKindInfo(kind).openBit) {
        if (CChildFrame* frame = childFrame(kind))
            m_area->setActiveSubWindow(frame);
        return false;
    }
    CChildFrame* frame = createView(kind);
    // Tiling happens before drawing, so every open window, not only the new one, gets a new
    // geometry.
    tileSideBySide();
    drawView(frame->view());
    return true;
}

void ViewWorkspace::openAllViews()
{
    for (ViewKind kind : kOpenAllOrder) {
        // The group delay is only skipped from being opened for an analog filter; if it is already
        // open, drawAllViews still redraws it.
        if (kind == ViewKind::Qunshiyan && m_model.current() == DesignModel::Current::Analog)
            continue;
        if (!(m_openViews & viewKindInfo(kind).openBit))
            createView(kind);
    }
    tileSideBySide();
    drawAllViews();
}

void ViewWorkspace::drawView(CResponseView* v)
{
    // The dB view is given the overlay type before each draw, so a view opened after
    // setQuantisedOverlay still shows the current type.
    if (auto* db = qobject_cast<CFupindBView*>(v))
        db->setQuantisation(m_overlay);
    // Without a current filter, nothing is drawn into the view.
    if (const dsp::CBasicFilter* filter = m_model.currentFilter())
        v->drawFilter(*filter);
}

void ViewWorkspace::drawAllViews()
{
    for (const ViewKindInfo& info : kViewKinds) {
        if (CResponseView* v = view(info.kind))
            drawView(v);
    }
}

void ViewWorkspace::setQuantisedOverlay(dsp::CoefficientExport::NumberType type)
{
    // Only an open dB view receives the type now; one opened later gets it from drawView.
    m_overlay = type;
    if (auto* db = qobject_cast<CFupindBView*>(view(ViewKind::FupindB)))
        db->setQuantisation(m_overlay);
}

void ViewWorkspace::onViewClosed(ViewKind kind)
{
    // Clearing the bit is what lets openView create this kind again.
    m_openViews &= ~viewKindInfo(kind).openBit;
    emit viewClosed(kind);
}

void ViewWorkspace::closeAll()
{
    m_area->closeAllSubWindows();
}

// ---- arrangement --------------------------------------------------------------------------------

void ViewWorkspace::tileSideBySide()
{
    tile(true);
}

void ViewWorkspace::tileOneAboveAnother()
{
    tile(false);
}

QList<QMdiSubWindow*> ViewWorkspace::arrangedWindows() const
{
    // Hidden, minimised and disabled windows keep their place.
    QList<QMdiSubWindow*> windows;
    // Creation order fixes which window goes where, so the same set of windows always tiles the
    // same way.
    for (QMdiSubWindow* sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isVisible() && !sub->isMinimized() && sub->isEnabled())
            windows.append(sub);
    }
    return windows;
}

void ViewWorkspace::cascade()
{
    // Each window one title bar lower and further right than the one before, all of the same
    // size, so that the last one still ends inside the workspace.
    const QList<QMdiSubWindow*> windows = arrangedWindows();
    if (windows.isEmpty())
        return;
    const QRect area = m_area->viewport()->rect();
    // The offset is the style's title-bar height plus 4, and never less than 16 pixels.
    const int step =
        std::max(16, m_area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()) + 4);
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMaximized())
            sub->showNormal();
        // All windows share one size: the area minus every step, raised to the window's minimum
        // and to two thirds of the area, then capped at the area. For example, with an 800×600
        // area, a step of 24 and 3 windows, each window is 752×552.
        const QSize size = QSize(area.width() - step * (n - 1), area.height() - step * (n - 1))
                               .expandedTo(sub->minimumSize())
                               .expandedTo(QSize(area.width() * 2 / 3, area.height() * 2 / 3))
                               .boundedTo(area.size());
        // Each corner is pulled back so that the window ends inside the area. With 10 windows in
        // the same area, the size is 584×400, and the last corner becomes (216, 200) instead of
        // (216, 216).
        const QPoint corner(std::min(i * step, std::max(0, area.width() - size.width())),
                            std::min(i * step, std::max(0, area.height() - size.height())));
        sub->setGeometry(QRect(corner, size));
        // Raising each window in turn leaves the last one on top, and that one is then made
        // active.
        sub->raise();
    }
    m_area->setActiveSubWindow(windows.last());
}

void ViewWorkspace::tile(bool sideBySide)
{
    const QList<QMdiSubWindow*> windows = arrangedWindows();
    const int n = static_cast<int>(windows.size());
    if (n == 0)
        return;
    // Side by side: columns, each column split into rows when there are more than three
    // windows (the later columns take the extra rows). One above another is the transpose.
    const int lines = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(double(n))));
    const int base = n / lines;
    const int extra = n % lines;
    const QRect area = m_area->viewport()->rect();
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        // The last `extra` lines take one more cell each, so the cell counts always add up to n.
        const int cells = base + (line >= lines - extra ? 1 : 0);
        for (int cell = 0; cell < cells && index < n; ++cell, ++index) {
            QRect r;
            if (sideBySide) {
                // Edges come from integer multiplication before division, so neighbouring cells
                // share their borders exactly and the last one reaches the area's far edge.
                const int x0 = area.width() * line / lines;
                const int x1 = area.width() * (line + 1) / lines;
                const int y0 = area.height() * cell / cells;
                const int y1 = area.height() * (cell + 1) / cells;
                r = QRect(x0, y0, x1 - x0, y1 - y0);
            } else {
                const int y0 = area.height() * line / lines;
                const int y1 = area.height() * (line + 1) / lines;
                const int x0 = area.width() * cell / cells;
                const int x1 = area.width() * (cell + 1) / cells;
                r = QRect(x0, y0, x1 - x0, y1 - y0);
            }
            QMdiSubWindow* sub = windows[index];
            if (sub->isMaximized())
                sub->showNormal();
            sub->setGeometry(r);
        }
    }
}

void ViewWorkspace::arrangeIcons()
{
    // Minimised windows in a row along the bottom of the workspace.
    const QRect area = m_area->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        // When the next icon would pass the right edge, it restarts at the left edge on the same
        // bottom line.
        if (x + size.width() > area.width())
            x = 0;
        sub->move(x, area.height() - size.height());
        x += size.width();
    }
}

void ViewWorkspace::fillWindowList(QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        // Only actions carrying the marker property are removed, so the menu's own commands stay;
        // each removed action is deleted later rather than at once.
        if (item->property(kWindowListItem).toBool()) {
            menu->removeAction(item);
            item->deleteLater();
        }
    }
    const QList<QMdiSubWindow*> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction* separator = menu->addSeparator();
    separator->setProperty(kWindowListItem, true);
    for (int i = 0; i < windows.size(); ++i) {
        // The guarded pointer becomes null if the window closes while the menu item still exists,
        // and the item then does nothing.
        QPointer<QMdiSubWindow> sub = windows[i];
        // The leading & makes the number the item's mnemonic, e.g. "&2 <title>" for the second
        // window.
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        item->setProperty(kWindowListItem, true);
        item->setCheckable(true);
        item->setChecked(sub == m_area->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, sub] {
            if (sub)
                m_area->setActiveSubWindow(sub);
        });
    }
}

// ---- plot commands ------------------------------------------------------------------------------

void ViewWorkspace::runPlotCommand(int command)
{
    // The command does nothing when no view is active or when the command maps to no plot
    // operation.
    const std::optional<plot::PlotOperation> operation = cmd::plotOperation(command);
    if (CChildFrame* frame = activeFrame(); frame && operation)
        frame->view()->plot()->run(*operation);
}

void ViewWorkspace::toggleInteraction(int command)
{
    const std::optional<plot::PlotOperation> operation = cmd::plotOperation(command);
    // Commands with no plot operation are ignored before any view is visited.
    if (!operation)
        return;
    // The view kinds in template order; the visit stops at the first kind with no open view.
    for (const ViewKindInfo& info : kViewKinds) {
        CResponseView* v = view(info.kind);
        if (!v)
            break;
        v->plot()->run(*operation);
    }
}

bool ViewWorkspace::isInteractionOn(int command) const
{
    const std::optional<plot::PlotOperation> operation = cmd::plotOperation(command);
    CChildFrame* frame = activeFrame();
    return frame && operation && frame->view()->plot()->isChecked(*operation);
}

// ---- pictures and background work ---------------------------------------------------------------

bool ViewWorkspace::savePictures(const QString& path, bool allViews, QString& written, QString& error) const
{
    std::vector<std::pair<CResponseView*, QString>> targets;
    const QFileInfo info(path);
    if (allViews) {
        // Each file name is built from the base name, an underscore and the view's menu text,
        // keeping the suffix; for example, "out.png" becomes "out_幅频图.png" for the first view.
        for (const ViewKindInfo& kind : kViewKinds)
            if (CResponseView* v = view(kind.kind))
                targets.emplace_back(v, info.dir().filePath(info.completeBaseName() + QLatin1Char('_') +
                                                            QString::fromUtf8(kind.menuText) +
                                                            QLatin1Char('.') + info.suffix()));
    } else if (CChildFrame* frame = activeFrame()) {
        targets.emplace_back(frame->view(), info.absoluteFilePath());
    }
    if (targets.empty()) {
        error = QStringLiteral("没有可以保存的图！");
        return false;
    }
    // The suffix is compared exactly, so upper-case "SVG" or "PNG" falls through to BMP like any
    // other extension.
    if (info.suffix() == QLatin1String("svg")) {
        // Vector pictures drawn by the plots' own painting.
        for (const auto& [v, file] : targets)
            if (!plot::PlotSvg::save(plot::PlotSvg::render(v->plot(), v->windowTitle()), file, error))
                return false;
        // With all views, the first written file is the one for the first open kind in template
        // order.
        written = targets.front().second;
        return true;
    }
    const QByteArray format = info.suffix() == QLatin1String("png") ? "PNG" : "BMP";
    for (const auto& [v, file] : targets) {
        // Written beside the target and renamed into place: a failed write leaves no half picture.
        QSaveFile out(file);
        // Opening, saving the grabbed plot or committing can each fail; the commit is what
        // replaces the target.
        if (!out.open(QIODevice::WriteOnly) || !v->plot()->grab().save(&out, format.constData()) ||
            !out.commit()) {
            error = QStringLiteral("无法保存文件 %1！").arg(QDir::toNativeSeparators(file));
            return false;
        }
    }
    written = targets.front().second;
    return true;
}

bool ViewWorkspace::waitForBackgroundWork(int timeoutMs) const
{
    // The static cast relies on createView always putting a ClingjidianView into the pole-zero
    // frame; without that view there is nothing to wait for, so the result is true.
    if (auto* roots = static_cast<ClingjidianView*>(view(ViewKind::Lingjidian)))
        return roots->waitForRoots(timeoutMs);
    return true;
}

} // namespace designer
