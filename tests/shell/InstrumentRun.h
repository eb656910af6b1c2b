#pragma once

// One run of the instrument's main window with its real views, for tests of what it keeps between
// runs: the window, its views and panes, and a catcher of the modal boxes it opens.
#include "instrument/generator/CHsfPropertyCtrl.h"
#include "instrument/generator/CHsfsqView.h"
#include "instrument/properties/CCheckBoxProp.h"
#include "instrument/properties/CListProp.h"
#include "instrument/properties/CPropertyGrid.h"
#include "instrument/properties/CSimBoundedNumberSubProp.h"
#include "instrument/scope/CSbqPropertyCtrl.h"
#include "instrument/scope/CSbqTreeCtrl.h"
#include "instrument/scope/CSbqView.h"
#include "instrument/shell/CMainFrame.h"
#include "platform/core/AppSettings.h"

#include <QApplication>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>

#include <memory>

namespace testsupport {

// Closes every modal box that opens and keeps its text.
class ModalCatcher : public QObject
{
public:
    ModalCatcher()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

struct InstrumentRun {
    std::unique_ptr<shell::CMainFrame> frame;
    scope::CSbqView* scope = nullptr;
    scope::CSbqPropertyCtrl* scopePane = nullptr;
    scope::CSbqTreeCtrl* tree = nullptr;
    generator::CHsfsqView* generator = nullptr;
    generator::CHsfPropertyCtrl* generatorPane = nullptr;

    // The window as KA1 opens it, over `settings` (which must outlive the run).
    static InstrumentRun start(platform::AppSettings& settings)
    {
        InstrumentRun run;
        run.frame = std::make_unique<shell::CMainFrame>(settings);
        run.frame->openInitialDocuments();
        run.frame->show();
        run.scope = run.findView<scope::CSbqView>();
        run.generator = run.findView<generator::CHsfsqView>();
        using Pane = api::ShellFrame::Pane;
        run.scopePane = qobject_cast<scope::CSbqPropertyCtrl*>(run.frame->paneContents(Pane::ScopeSettings));
        run.tree = qobject_cast<scope::CSbqTreeCtrl*>(run.frame->paneContents(Pane::AnalysisTree));
        run.generatorPane =
            qobject_cast<generator::CHsfPropertyCtrl*>(run.frame->paneContents(Pane::GeneratorSettings));
        return run;
    }

    template <typename Item> Item* scopeItem(int data) const
    {
        return qobject_cast<Item*>(scopePane->property(data));
    }
    template <typename Item> Item* generatorItem(int data) const
    {
        return qobject_cast<Item*>(generatorPane->property(data));
    }
    // Types a number into a settings pane's item, as the user would.
    static void typeNumber(props::CPropertyGrid* grid, props::CProperty* item, int value)
    {
        auto* number = qobject_cast<props::CSimBoundedNumberSubProp*>(item);
        number->setValue(value);
        grid->notifyChanged(number);
    }

private:
    template <typename View> View* findView() const
    {
        for (int i = 0; i < frame->documentTabs()->count(); ++i)
            if (auto* view = qobject_cast<View*>(frame->documentTabs()->widget(i)))
                return view;
        return nullptr;
    }
};

} // namespace testsupport
