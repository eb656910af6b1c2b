#pragma once

#include "instrument/scope/CFilterLibrary.h"
#include "instrument/scope/engine/CAnalysisSelection.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QSplitter;
class QTreeWidget;
class QTimer;
class QTreeWidgetItem;

namespace platform {
class HandoverReceiver;
}
namespace props {
class CPropertyGrid;
}
namespace api {
class DocumentView;
}

namespace scope {

class CAnalysisTarget;
class CDropListCombo;
class CTextProp;

// The docking pane "波形处理": a tree of options for the time-domain processing, the analysis and
// its window, the designed filters with the filter of each channel, and the data and image
// commands; below it, while a filter's item is selected, a read-only grid of that filter's
// parameters. The pane owns the filter library and the receiving end of the designer's hand-over:
// every path the designer announces, and every file the user adds, goes into the library here, on
// the user-interface thread. The items under "已设计滤波器" only show the library: they follow its
// changes, whoever made them. After restoreSettings() the pane keeps its choices between runs: the
// time-domain processing, the analysis and its window, and each channel's filter by its file.
class CSbqTreeCtrl : public QWidget
{
    Q_OBJECT
public:
    // The plain items under "数据操作"; they run the view's recording, export and image commands (and
    // report them as dataCommand). "导出数据…" and "复制数据" stand under "数据" after "卸除数据".
    enum DataItem {
        StartRecording,
        StopRecording,
        LoadData,
        UnloadData,
        SaveImage,
        LoadImage,
        UnloadImage,
        ExportData,
        CopyData,
        DataItemCount
    };
    // The command number of an item: the same command the menu runs.
    static int commandOf(DataItem item);

    static constexpr int kMenuAddFilter = 32890; // "添加滤波器"
    static constexpr int kMenuDelete = 32804;    // "删除"

    // Where the choices are kept in the settings.
    static constexpr const char* kTimeOpKey = "Scope/TimeOp"; // 0, 1, 2 or 4
    // The marked analysis items by their CAnalysisSelection::Item names, joined by "+"
    // ("LinearSpectrum+PhaseSpectrum", "AutoCorrelation"; empty: no spectrum marked).
    static constexpr const char* kAnalysisKey = "Scope/Analysis";
    static constexpr const char* kWindowKey = "Scope/Window"; // index in the window list
    static constexpr const char* kFilterKeys[2] = {"Scope/FilterKA1", "Scope/FilterCH2"}; // full paths
    static constexpr const char* kFilteringKey = "Scope/Filtering";

    // handoverSuffix: the --ipc-suffix of the command line. listen: own the hand-over (tests of the
    // tree alone pass false).
    explicit CSbqTreeCtrl(const QString& handoverSuffix = {}, bool listen = true, QWidget* parent = nullptr);
    ~CSbqTreeCtrl() override;

    // The oscilloscope view the pane drives; null: none is active.
    void setTarget(CAnalysisTarget* target);
    // The view whose commands the "数据操作" items run, with the states and messages of its menu
    // commands; null: none is active (the items are greyed).
    void setCommandTarget(api::DocumentView* view);

    // How the pane talks to the user: messages (OK), Yes/No questions and the file-open dialog.
    // Modal boxes by default; tests record them.
    void setMessageSink(std::function<void(const QString&)> sink) { m_message = std::move(sink); }
    void setQuestionSink(std::function<bool(const QString&)> sink) { m_question = std::move(sink); }
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    // Chooses the choices kept from the last run as the user would, on the target set with
    // setTarget(), and keeps the user's choices from now on. A kept choice that is unknown, a
    // filter file that is gone or no longer reads, leaves the default without a message.
    void restoreSettings();

    // ---- the user's actions ----------------------------------------------------------------
    void addFilterFromDialog();               // "添加滤波器"
    void loadFilterFile(const QString& path); // the designer's hand-over and the dialog
    // A filter file opened through the main window: loaded as "添加滤波器" loads it (a loaded one is
    // read again if the user says so), then its item is selected with its parameters shown. False
    // with the reason when it is not in the library afterwards.
    bool openFilterFile(const QString& path, QString& error);
    void deleteFilter(QTreeWidgetItem* item); // "删除" on a filter's item
    void chooseChannelFilter(int channel, const QString& choice);
    void setFilteringChecked(bool checked); // "滤波处理" clicked
    // The rate the channels run at changed (the view's sampleRateChanged). The marks of filters
    // designed for another rate follow; when the user made the change, each channel filtering
    // through a filter that no longer fits asks whether to go on (No: it is no longer filtered).
    void followSampleRate(bool chosen);
    void chooseTimeOp(int op);
    void chooseAnalysis(CAnalysisSelection::Item item, bool checked);
    void chooseWindow(int index); // index in the window list
    // A click on a "数据操作" item: its command runs when the view has it enabled; false otherwise.
    bool runDataCommand(DataItem item);
    // Greys the items whose command is unavailable now; also done four times a second, as the
    // frame does for its menus, so the items follow what the menus and the view change.
    void refreshDataItems();

    // ---- what the pane shows ---------------------------------------------------------------
    QTreeWidget* tree() const { return m_tree; }
    props::CPropertyGrid* grid() const { return m_grid; }
    QTreeWidgetItem* findItem(const QString& text) const;
    // The item of a designed filter by the label it shows, or by the filter's key (its file's path).
    QTreeWidgetItem* filterItem(const QString& label) const;
    QTreeWidgetItem* filterItemForPath(const QString& key) const;
    QTreeWidgetItem* dataItem(DataItem item) const { return m_dataItems[item]; }
    bool dataItemEnabled(DataItem item) const;
    // The labels of the items under "已设计滤波器", top down.
    QStringList filterItemNames() const;
    // The entries of a channel's filter list, rebuilt as when the list opens.
    QStringList openChannelList(int channel);
    QString channelChoice(int channel) const { return m_choice[channel]; }
    bool filteringChecked() const;
    // What follows a filter's label in the tree and in the channels' lists when it was designed
    // for another rate than the channels run at ("设计采样率 48000 Hz"); empty when it fits, and
    // while no view is active.
    QString rateMark(const QString& key) const;
    bool marked(const QString& itemText) const;
    const CFilterSlots& filterSlots() const { return m_library.filterSlots(); }
    CFilterLibrary& library() { return m_library; }
    const CAnalysisSelection& selection() const { return m_selection; }
    bool gridShown() const;
    // The tree's share of the pane's height while the grid shows (0.05 … 0.95); the boundary
    // between them is the handle of splitter().
    double share() const { return m_share; }
    void setShare(double share);
    QSplitter* splitter() const { return m_splitter; }
    // The note under the tree (hand-over state, a filter that found no free slot); empty: none.
    QString note() const;
    platform::HandoverReceiver* receiver() const { return m_receiver.get(); }
    // The grid row of a parameter number (1 … 20), or null.
    CTextProp* parameter(int number) const;

signals:
    void dataCommand(scope::CSbqTreeCtrl::DataItem item);
    // A filter was loaded, reloaded or deleted (the library changed).
    void filtersChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTree();
    void buildGrid();
    QTreeWidgetItem* addGroup(QTreeWidgetItem* parent, const QString& text);
    QTreeWidgetItem* addPlain(QTreeWidgetItem* parent, const QString& text);
    QAbstractButton* addButton(QTreeWidgetItem* parent, const QString& text, bool radio);
    QComboBox* addList(QTreeWidgetItem* parent, const QString& text, QComboBox* combo);
    void onItemClicked(QTreeWidgetItem* item);
    void loadPendingPaths();
    void showContextMenu(const QPoint& pos);
    void refreshMarks();
    void showLibrary();
    void showFilterEntry(QTreeWidgetItem* item, const CFilterLibrary::Entry& entry);
    void followChoice(int channel);
    void onFilterReloaded(const QString& key);
    void applyChannelFilter(int channel);
    bool agreeToRate(const QString& key);
    void showRateMarks();
    void showChoice(int channel, const QString& choice);
    void showFilterParameters(const QString& key);
    void hideGrid();
    void layoutChildren();
    void applyShare();
    void onBoundaryMoved(int position);
    void setNote(const QString& text);
    void message(const QString& text);
    bool ask(const QString& text);
    bool restoreAnalysis(const QString& kept);
    void keepAnalysis();
    void keepChannelFilters();
    bool keeping() const { return m_remember && !m_restoring; }

    CAnalysisTarget* m_target = nullptr;
    api::DocumentView* m_commandTarget = nullptr;
    QTreeWidgetItem* m_dataItems[DataItemCount] = {};
    QTimer* m_dataRefresh = nullptr;
    QSplitter* m_splitter = nullptr;
    QTreeWidget* m_tree = nullptr;
    props::CPropertyGrid* m_grid = nullptr;
    QLabel* m_note = nullptr;
    QTreeWidgetItem* m_filterGroup = nullptr;
    QCheckBox* m_filtering = nullptr;
    QButtonGroup* m_timeOps = nullptr;
    CDropListCombo* m_lists[2] = {nullptr, nullptr};
    QComboBox* m_window = nullptr;
    std::map<int, QAbstractButton*> m_analysisButtons; // by CAnalysisSelection::Item
    std::map<int, CTextProp*> m_parameters;            // by number
    CFilterLibrary m_library;
    CAnalysisSelection m_selection;
    // Each channel's choice: the text its list shows, and the key of the filter it names (empty
    // for "不滤波" and "无滤波器").
    QString m_choice[2];
    QString m_choiceKey[2];
    QString m_gridKey; // the filter the grid shows
    double m_share = 0.6;
    bool m_loading = false;
    bool m_remember = false; // restoreSettings() ran: the user's choices are kept
    bool m_restoring = false;
    QStringList m_pendingPaths;
    QString m_handoverNote;
    std::unique_ptr<platform::HandoverReceiver> m_receiver;
    std::function<void(const QString&)> m_message;
    std::function<bool(const QString&)> m_question;
    std::function<QString()> m_chooseFile;
};

} // namespace scope
