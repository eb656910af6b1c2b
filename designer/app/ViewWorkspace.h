#pragma once

#include "designer/app/ViewKind.h"
#include "dsp/filters/CoefficientExport.h"

#include <QList>
#include <QObject>
#include <QString>

class QBrush;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace designer {

class CChildFrame;
class CResponseView;
class DesignModel;

// The workspace of the seven response views: one child window per open view in the main window's
// central area, the set of open views (one bit each), opening views with the current filter drawn
// in them and redrawing them, the arrangements of the window menu (side by side, one above
// another, cascade, icons) and the plot commands, which go to the active view's plot (zoom, move)
// or to every open view's plot (tracking readout, area selection).
class ViewWorkspace : public QObject
{
    Q_OBJECT

public:
    // Puts the area into `window` as its central widget; the views draw the current filter of
    // `model`. Both must outlive this.
    ViewWorkspace(QMainWindow& window, const DesignModel& model);

    QMdiArea* area() const { return m_area; }
    // One bit per open view (ViewKindInfo::openBit).
    unsigned openViews() const { return m_openViews; }
    CChildFrame* childFrame(ViewKind kind) const;
    CResponseView* view(ViewKind kind) const;
    // The active child window when it is one of the seven views.
    CChildFrame* activeFrame() const;
    void setBackground(const QBrush& brush);

    // Opens the view, tiles the views side by side and draws the current filter in it; an open
    // view is only activated. True when a view was opened.
    bool openView(ViewKind kind);
    // After a design or an opened file: opens every view that is not open (the group delay not for
    // an analog filter), tiles them side by side and draws the current filter in every open view.
    void openAllViews();
    // The number type whose response the dB view overlays (Double: none).
    void setQuantisedOverlay(dsp::CoefficientExport::NumberType type);
    dsp::CoefficientExport::NumberType quantisedOverlay() const { return m_overlay; }

    void tileSideBySide();
    void tileOneAboveAnother();
    // Each window one title bar lower and further right than the one before, skipping disabled ones.
    void cascade();
    // Minimised windows in a row along the bottom.
    void arrangeIcons();

    // A zoom or move command in the active view's plot.
    void runPlotCommand(int command);
    // Tracking readout or area selection switched in the plot of every open view, the view kinds in
    // template order; the visit stops at the first kind with no open view.
    void toggleInteraction(int command);
    // Whether the active view's plot has the tracking readout or the area selection on.
    bool isInteractionOn(int command) const;

    // The active view, or every open view with its name added to the file name; the picture's
    // format follows the extension (bmp, png or the vector svg), its size is the plot's. False with the
    // message for the user in `error`; `written` is the first file written.
    bool savePictures(const QString& path, bool allViews, QString& written, QString& error) const;
    // Waits (processing events) until the pole-zero roots are shown; false on timeout.
    bool waitForBackgroundWork(int timeoutMs) const;

    // The open child windows, numbered, below the items of the window menu; the active one checked.
    void fillWindowList(QMenu* menu);
    // Closes every view (their windows go with the next deletion pass).
    void closeAll();

signals:
    // Another child window became active (or none is).
    void activeViewChanged();
    void viewClosed(designer::ViewKind kind);
    // A plot's tracking readout or area selection was switched.
    void interactionChanged();

private:
    CChildFrame* createView(ViewKind kind);
    void drawView(CResponseView* view);
    void drawAllViews();
    void onViewClosed(ViewKind kind);
    void tile(bool sideBySide);
    QList<QMdiSubWindow*> arrangedWindows() const;

    const DesignModel& m_model;
    QMdiArea* m_area = nullptr;
    unsigned m_openViews = 0;
    dsp::CoefficientExport::NumberType m_overlay = dsp::CoefficientExport::NumberType::Double;
};

} // namespace designer
