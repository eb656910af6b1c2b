#pragma once

#include "instrument/api/DocumentView.h"
#include "instrument/recording/Cdlgtemploadpro.h"
#include "instrument/recording/engine/RecordKind.h"
#include "instrument/scope/engine/CRecordingStage.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QWidget;

namespace plot {
class CPlot;
}
namespace recording {
class Cbasicfile;
class CRecordLoad;
class Ctempfile;
} // namespace recording

namespace scope {

class CSbqView;

// The oscilloscope view's recording, replay and image commands: writing the incoming blocks to a
// WAV, text or hex recording, showing a loaded recording in the screen's record view with its
// overview strip (each move of the visible window fetches a new window from the temporary store),
// saving what the view shows as an image and showing an image in place of the plots.
class CSbqRecording : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWindowPoints = 10000; // points fetched for the screen from a loaded recording

    enum PathKind { RecordPath, OpenRecordingPath, SaveImagePath, OpenImagePath };
    // Asks the user for a path of the given kind; empty: cancelled. Dialogs by default.
    using PathChooser = std::function<QString(PathKind)>;

    struct Host {
        std::function<void(const QString&)> message; // tell the user
        std::function<void(bool on)> animation;      // the status bar's recording animation
        std::function<void()> statusChanged;         // refresh the status bar and the command states
        // A recording or an image came or went: the view lays out its plots (none under an image)
        // and its texts of the live signals (none over a recording).
        std::function<void()> shownChanged;
        // A loaded recording's window on the screen was fetched anew (loaded, moved or zoomed).
        std::function<void()> windowShown;
    };

    CSbqRecording(CSbqView* view, plot::CPlot* screen, Host host);
    ~CSbqRecording() override;

    void StartRecording();
    void StopRecording();
    void LoadRecording();
    void UnloadRecording();
    void SaveImage();
    void LoadImage();
    void UnloadImage();

    // Opening through the main window (command line, "打开", dropping, recent files): a recording,
    // named by its file, its folder or its property file, is refused now for the reasons
    // LoadRecording gives, else it starts loading and done(true) follows once it is shown (false when
    // it turned out empty, failed or was cancelled); an image replaces the one shown only when it
    // decodes.
    api::FileOpenResult openRecording(const QString& path, std::function<void(bool opened)> done);
    api::FileOpenResult openImage(const QString& path);

    // The plots the view shows, where it shows them, as an SVG document; empty while an image is
    // shown in their place.
    QByteArray vectorPicture() const;

    // Ends the recording after a failure (the writer stopped itself).
    void abandonRecording();

    // The view's commands of this kind (menu and tree); false for other commands.
    bool handleCommand(int command);
    bool commandState(int command, api::CommandState& state) const;

    bool isRecording() const { return m_recorder != nullptr; }
    bool isLoading() const { return m_load && !m_loaded; }
    bool isLoaded() const { return m_loaded; }
    bool imageShown() const { return m_imageShown; }
    const QString& recordPath() const { return m_recordPath; }
    int recordKind() const { return m_recordKind; }
    const recording::Cbasicfile* recorder() const { return m_recorder ? m_recorder->file() : nullptr; }
    recording::Cdlgtemploadpro* progressDialog() const { return m_progress; }
    // Channels of the loaded recording (0 when none).
    int loadedChannels() const { return m_loadedChannels; }
    // The loaded recording's store (its format and length), null while none is loaded.
    const recording::Ctempfile* loadedStore() const;
    // Up to maxCount consecutive samples per channel of the span the screen shows of the loaded
    // recording, from its left edge (ch2 is left alone for one channel); returns how many.
    // first, when given, receives the index in the recording of the span's first sample.
    int readShownSpan(int32_t* ka1, int32_t* ch2, int maxCount, int64_t* first = nullptr);
    uint64_t windowsFetched() const { return m_windowsFetched; }

    void setPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }
    // Where temporary stores go (empty: the system's temporary folder).
    void setTempFolder(const QString& folder) { m_tempFolder = folder; }

private:
    QString choosePath(PathKind kind);
    // Why no recording can be loaded now (a channel is on, one is loaded); empty when it can.
    QString loadRefusal() const;
    bool startLoad(const QString& path, QString& error);
    bool showImage(const QString& path, QString& error);
    void onLoadFinished();
    void tearDownLoad();
    void endLoad(bool opened);
    void fetchWindow(qint64 visibleFraction, qint64 startFraction);
    void layoutImage();
    void shownChanged();
    bool eventFilter(QObject* watched, QEvent* event) override;

    CSbqView* m_view;
    plot::CPlot* m_screen;
    Host m_host;
    PathChooser m_chooser;
    QString m_tempFolder;

    // Recording: the recorder stage of the view's pipeline while a recording runs.
    std::unique_ptr<CRecordingStage> m_recorder;
    QString m_recordPath;
    int m_recordKind = recording::RecordKind::Wave;

    // Loaded recording
    std::unique_ptr<recording::CRecordLoad> m_load;
    std::function<void(bool)> m_loadDone; // told how a load through openRecording ended
    QPointer<recording::Cdlgtemploadpro> m_progress;
    bool m_loaded = false;
    int m_loadedChannels = 0;
    std::vector<int32_t> m_display[2];
    uint64_t m_windowsFetched = 0;

    // Image
    QLabel* m_image = nullptr;
    bool m_imageShown = false;
};

} // namespace scope
