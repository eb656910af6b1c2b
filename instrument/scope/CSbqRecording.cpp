/*
 * Carries the scope view's file commands. It records live channels through a CRecordingStage
 * attached to the view's pipeline, loads a recording into a temporary store and replays windows of
 * it on the screen plot, saves the view as a bitmap or SVG picture, and shows a loaded image over
 * the plots. Recording runs StartRecording, setRecorder, then StopRecording or abandonRecording. A
 * load runs startLoad, the CRecordLoad signals, then onLoadFinished or tearDownLoad, and
 * fetchWindow follows each recordWindowMoved while loaded. handleCommand and commandState act on
 * m_recorder, m_load, m_loaded and m_imageShown, and the Host callbacks report each change back.
 */
#include "instrument/scope/CSbqRecording.h"

#include "instrument/api/CommandIds.h"
#include "instrument/recording/CImageFile.h"
#include "instrument/recording/CRecordLoad.h"
#include "instrument/recording/CSaveDlg.h"
#include "instrument/recording/Cdlgtemploadpro.h"
#include "instrument/recording/engine/RecordingPath.h"
#include "instrument/scope/CSbqView.h"
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"
#include "plot/PlotSvg.h"
#include "plot/ScopeRanges.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace scope {

namespace {

using recording::RecordKind;

// Colours 0xBBGGRR of a replayed recording: KA1 magenta (255,0,255), CH2 red (255,0,0).
constexpr plot::Colour kReplayKa1 = 0xFF00FF;
constexpr plot::Colour kReplayCh2 = 0x0000FF;

// Names of the replay series on the screen plot; loading and teardown remove any series with these
// names.
const QString kKa1 = QStringLiteral("KA1");
const QString kCh2 = QStringLiteral("CH2");

} // namespace

CSbqRecording::CSbqRecording(CSbqView* view, plot::CPlot* screen, Host host)
    : m_view(view), m_screen(screen), m_host(std::move(host))
{
    // The screen reports the visible window as scaled fractions; they are ignored until a load has
    // finished.
    connect(m_screen, &plot::CPlot::recordWindowMoved, this, [this](qint64 visible, qint64 start) {
        if (m_loaded)
            fetchWindow(visible, start);
    });
    // Watching the view lets a shown image follow its size.
    m_view->installEventFilter(this);
}

CSbqRecording::~CSbqRecording()
{
    // The recorder writes out what it buffered; the load's destructor removes the temporary stores.
    if (m_recorder)
        m_view->pipeline().setRecorder(nullptr);
    // The recorder is detached from the pipeline first, so no block reaches it while it is
    // destroyed; then the load goes.
    m_recorder.reset();
    m_load.reset();
}

QString CSbqRecording::choosePath(PathKind kind)
{
    // A set chooser replaces every dialog and gets the kind of path asked for.
    if (m_chooser)
        return m_chooser(kind);
    switch (kind) {
    case RecordPath: {
        recording::CSaveDlg dialog(m_view);
        dialog.setWindowTitle(QStringLiteral("选择位置"));
        // The dialog's default extension is that of the last recording kind.
        return dialog.chosenPath(QString::fromLatin1(RecordKind::extension(RecordKind::Kind(m_recordKind))));
    }
    case OpenRecordingPath:
        return QFileDialog::getOpenFileName(
            m_view, QStringLiteral("选择播放的文件"), QString(),
            QStringLiteral("Wave Files (*.wav);;Hex Files (*.hex);;Txt Files (*.txt);;All files (*)"));
    case SaveImagePath: {
        // A typed "bmp" or "png" in any case stays; CImageFile writes the type the extension names.
        recording::CSaveDlg dialog(m_view, recording::CSaveDlg::Kind::Image);
        return dialog.chosenPath(QStringLiteral("bmp"));
    }
    case OpenImagePath:
        return QFileDialog::getOpenFileName(
            m_view, QStringLiteral("载入图像"), QString(),
            QStringLiteral("BMP Files(*.bmp);;PNG Files(*.png);;任何文件 (*)"));
    }
    return {};
}

// ---- recording ---------------------------------------------------------------------------------

void CSbqRecording::StartRecording()
{
    // Only one recording at a time.
    if (m_recorder) {
        m_host.message(QStringLiteral("记录功能已启动！"));
        return;
    }
    // Blocks of the USB module never reach a recorder, so a recording of it would stay empty.
    const SourceFormat& source = m_view->currentSource().format();
    if (!source.recordable) {
        m_host.message(QStringLiteral("USB模块的数据不能记录！请使用声卡或演示模式。"));
        return;
    }
    const bool left = m_view->leftOn(), right = m_view->rightOn();
    if (!left && !right) {
        m_host.message(QStringLiteral("请先打开通道再开始记录！"));
        return;
    }
    const QString path = choosePath(RecordPath);
    if (path.isEmpty())
        return;
    m_recordPath = path;
    // The kind follows the chosen path's extension; an unknown extension keeps the previous kind.
    const RecordKind::Kind kind = RecordKind::fromPath(path.toStdString());
    if (kind != RecordKind::Unknown)
        m_recordKind = kind;
    auto stage = std::make_unique<CRecordingStage>(m_view->pipeline(), m_recordKind, path.toStdString(), left,
                                                   right, source.bitsPerSample, source.sampleRate);
    // A stage that could not create its file is dropped and nothing is attached.
    if (!stage->created()) {
        m_host.message(QString::fromStdString(stage->error()));
        return;
    }
    // A failed write ends the recording once the pipeline has returned from the block.
    stage->setFailureHandler([this] { QTimer::singleShot(0, this, &CSbqRecording::abandonRecording); });
    m_recorder = std::move(stage);
    // The stage stays owned here and the pipeline holds only its pointer, so every reset of
    // m_recorder comes after setRecorder(nullptr).
    m_view->pipeline().setRecorder(m_recorder.get());
    m_host.animation(true);
    m_host.statusChanged();
}

void CSbqRecording::StopRecording()
{
    if (!m_recorder)
        return;
    // Detached before close, so no block arrives while the file is finished.
    m_view->pipeline().setRecorder(nullptr);
    const bool ok = m_recorder->close();
    // The error is read before reset destroys the recorder.
    const QString error = QString::fromStdString(m_recorder->error());
    m_recorder.reset();
    m_host.animation(false);
    m_host.statusChanged();
    // Only a failed close with a reason is reported.
    if (!ok && !error.isEmpty())
        m_host.message(error);
}

void CSbqRecording::abandonRecording()
{
    if (!m_recorder)
        return;
    // The recorder stopped itself; what it wrote stays readable.
    m_view->pipeline().setRecorder(nullptr);
    const QString error = QString::fromStdString(m_recorder->error());
    m_recorder.reset();
    m_host.animation(false);
    m_host.statusChanged();
    m_host.message(error.isEmpty() ? QStringLiteral("记录文件写入失败，记录已停止。") : error);
}

// ---- loading -----------------------------------------------------------------------------------

QString CSbqRecording::loadRefusal() const
{
    // Loading is refused while any channel runs, naming the running source, and while a load
    // exists, including one still converting.
    if (m_view->leftOn() || m_view->rightOn()) {
        switch (m_view->source()) {
        case CSbqView::UsbModule:
            return QStringLiteral("请先关闭USB模块！");
        case CSbqView::Demonstration:
            return QStringLiteral("请先关闭演示模式！");
        default:
            return QStringLiteral("请先关闭声卡！");
        }
    }
    if (m_load)
        return QStringLiteral("已载入文件请先将载入的文件关闭！");
    return {};
}

void CSbqRecording::LoadRecording()
{
    if (const QString refusal = loadRefusal(); !refusal.isEmpty()) {
        m_host.message(refusal);
        return;
    }
    const QString path = choosePath(OpenRecordingPath);
    if (path.isEmpty())
        return;
    QString error;
    if (!startLoad(path, error))
        m_host.message(error);
}

api::FileOpenResult CSbqRecording::openRecording(const QString& path, std::function<void(bool opened)> done)
{
    if (const QString refusal = loadRefusal(); !refusal.isEmpty())
        return {api::FileOpenResult::Refused, refusal};
    QString error;
    if (!startLoad(path, error))
        return {api::FileOpenResult::Refused, error};
    // The load reports its end through queued signals, after this returns.
    m_loadDone = std::move(done);
    return {api::FileOpenResult::Loading, {}};
}

// Opens the reader of the recording at path (a file, its folder or its property file) and starts
// converting it into the temporary store under the progress dialog.
bool CSbqRecording::startLoad(const QString& path, QString& error)
{
    // The path is kept even when this load then fails.
    m_recordPath = path;
    const recording::RecordingPath::Resolved resolved = recording::RecordingPath::resolve(path.toStdString());
    if (resolved.kind == RecordKind::Unknown) {
        error =
            QFileInfo(path).isDir()
                ? QStringLiteral("文件夹“%1”中没有记录（数据属性文件和KA1的数据文件）。").arg(path)
                : QStringLiteral("不支持的文件类型：%1\n只能载入WAV（.wav）、文本（.txt）和HEX（.hex）记录。")
                      .arg(path);
        return false;
    }
    std::unique_ptr<recording::Cbasicfile> reader = RecordKind::make(resolved.kind);
    // The reader's own error is preferred; the generic message names the path only when it gives
    // none.
    if (!reader->open(resolved.file)) {
        const QString reason = QString::fromStdString(reader->error());
        error = reason.isEmpty() ? QStringLiteral("无法打开文件：%1").arg(path) : reason;
        return false;
    }
    // The load takes the reader and converts into stores under m_tempFolder.
    m_load = std::make_unique<recording::CRecordLoad>(std::move(reader), m_tempFolder);
    m_progress = new recording::Cdlgtemploadpro(m_view);
    // The dialog deletes itself when closed.
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    recording::CRecordLoad* load = m_load.get();
    connect(load, &recording::CRecordLoad::progress, m_progress.data(),
            &recording::Cdlgtemploadpro::setProgress);
    connect(load, &recording::CRecordLoad::finished, this, &CSbqRecording::onLoadFinished);
    connect(load, &recording::CRecordLoad::cancelled, this, &CSbqRecording::tearDownLoad);
    connect(load, &recording::CRecordLoad::failed, this, [this](const QString& message) {
        tearDownLoad();
        m_host.message(message);
    });
    // Rejecting the dialog cancels the load, whose cancelled signal then tears it down.
    connect(m_progress.data(), &QDialog::rejected, load, &recording::CRecordLoad::cancel);
    // Conversion starts and open() returns at once, so startLoad reports success while the load
    // still runs.
    load->start();
    m_progress->open();
    return true;
}

void CSbqRecording::endLoad(bool opened)
{
    // Moved out and cleared before the call, so each callback runs at most once, even if it starts
    // another load.
    std::function<void(bool)> done = std::move(m_loadDone);
    m_loadDone = nullptr;
    if (done)
        done(opened);
}

void CSbqRecording::onLoadFinished()
{
    if (m_progress) {
        // Cut from this object and the load first, so closing the dialog cannot cancel the
        // finished load.
        m_progress->disconnect(this);
        disconnect(m_progress.data(), nullptr, m_load.get(), nullptr);
        m_progress->accept();
        m_progress->close();
    }
    recording::Ctempfile& store = m_load->store();
    const recording::PcmFormat format = store.format();
    // An empty store or a zero rate is torn down; the zero check also keeps the division at the
    // time base from dividing by zero.
    if (store.total() == 0 || format.samplesPerSec == 0) {
        tearDownLoad();
        m_host.message(QStringLiteral("文件中没有数据！"));
        return;
    }
    // Anything but two channels is shown as one.
    m_loadedChannels = format.channels == 2 ? 2 : 1;
    for (int c = 0; c < 2; ++c)
        m_display[c].assign(c < m_loadedChannels ? size_t(kWindowPoints) : 0, 0);
    m_screen->RemoveSeries(kKa1);
    m_screen->RemoveSeries(kCh2);
    m_screen->setRecordView(true);
    m_screen->AddSeries(kReplayKa1, -1, kKa1, nullptr, kWindowPoints);
    if (m_loadedChannels == 2)
        m_screen->AddSeries(kReplayCh2, 1, kCh2, nullptr, kWindowPoints);
    // The whole record's length in ns: 480000 samples at 48000 Hz give 10,000,000,000 ns, 10 s.
    m_screen->SetTimeBase(int64_t(store.total()) * 1000000000LL / format.samplesPerSec, true);
    m_screen->look().valueScale = double(CSbqView::kFullScale) / 32767.0;
    m_loaded = true;
    shownChanged();
    // The first window starts at the record's start with the current visible fraction.
    fetchWindow(m_screen->visibleFraction(), 0);
    m_screen->update();
    m_host.statusChanged();
    endLoad(true);
    // Data that ended at a malformed part are shown up to there; the user learns why.
    if (!m_load->readerMessage().isEmpty())
        m_host.message(m_load->readerMessage());
}

void CSbqRecording::fetchWindow(qint64 visibleFraction, qint64 startFraction)
{
    // Nothing is fetched before onLoadFinished sizes the buffers or after teardown empties them.
    if (!m_load || m_display[0].empty())
        return;
    // The start arrives in units of 1e-9 and the visible fraction in 1e-8: a start of 500000000 is
    // 0.5 and a visible 10000000 is 0.1.
    const int n =
        m_load->store().readWindow(m_display[0].data(), m_loadedChannels == 2 ? m_display[1].data() : nullptr,
                                   kWindowPoints, double(startFraction) / 1e9, double(visibleFraction) / 1e8);
    m_screen->SetSeriesData(kKa1, m_display[0].data(), n);
    if (m_loadedChannels == 2)
        m_screen->SetSeriesData(kCh2, m_display[1].data(), n);
    ++m_windowsFetched;
    // windowShown runs only once the load has finished, including the first fetch from
    // onLoadFinished.
    if (m_loaded && m_host.windowShown)
        m_host.windowShown();
}

const recording::Ctempfile* CSbqRecording::loadedStore() const
{
    return m_loaded && m_load ? &m_load->store() : nullptr;
}

int CSbqRecording::readShownSpan(int32_t* ka1, int32_t* ch2, int maxCount, int64_t* firstSample)
{
    if (!m_loaded || !m_load || maxCount <= 0)
        return 0;
    recording::Ctempfile& store = m_load->store();
    const int64_t rate = store.format().samplesPerSec;
    const plot::PlotXAxis& x = m_screen->xAxis();
    // Times in ns to samples; a record of a day at 96 kHz stays far below 2^63 in these products.
    const int64_t first = std::max<int64_t>(x.viewStart, 0) * rate / 1000000000LL;
    const int64_t span =
        plot::scope::visibleSpan(x, m_screen->look().horizontalDivisions) * rate / 1000000000LL;
    // At least one sample and at most maxCount are read.
    const int count = int(std::clamp<int64_t>(span, 1, maxCount));
    if (firstSample)
        *firstSample = first;
    // CH2's buffer is ignored for a one-channel record.
    return store.readRange(ka1, m_loadedChannels == 2 ? ch2 : nullptr, uint64_t(first), count);
}

// A cancelled or failed load: back to live operation with no series and no temporary files.
void CSbqRecording::tearDownLoad()
{
    // Cleared first, so a window move during teardown fetches nothing.
    m_loaded = false;
    if (m_progress) {
        m_progress->disconnect(this);
        m_progress->close();
    }
    if (m_load) {
        // The load may be the sender of the signal that got here: its stores go now, the object later.
        m_load->store().discard();
        // The load is released from the pointer and deleted from the event loop, after the signal
        // that got here returns.
        m_load.release()->deleteLater();
    }
    // Freed buffers make fetchWindow return early.
    for (auto& display : m_display)
        display = {};
    m_loadedChannels = 0;
    m_screen->RemoveSeries(kKa1);
    m_screen->RemoveSeries(kCh2);
    m_screen->setRecordView(false);
    shownChanged();
    m_screen->update();
    m_host.statusChanged();
    // Reports the load as not opened: cancelled, failed or empty.
    endLoad(false);
}

void CSbqRecording::UnloadRecording()
{
    if (!m_loaded)
        return;
    tearDownLoad();
}

// ---- images ------------------------------------------------------------------------------------

void CSbqRecording::SaveImage()
{
    // The picture is taken when the command is chosen: what the user saw, not what came while the
    // dialog was open.
    const QImage image = m_view->grab().toImage();
    // The vector form is taken at the same moment as the bitmap.
    const QByteArray svg = vectorPicture();
    const QString path = choosePath(SaveImagePath);
    if (path.isEmpty())
        return;
    QString error;
    // A suffix "svg" in any case saves the vector picture; any other path goes to CImageFile with
    // the bitmap.
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        // The vector picture is empty while an image is shown or no plot is visible.
        if (svg.isEmpty())
            m_host.message(QStringLiteral("显示载入的图像时不能保存为SVG图像：%1").arg(path));
        else if (!plot::PlotSvg::save(svg, path, error))
            m_host.message(error);
        return;
    }
    if (!recording::CImageFile::save(image, path, error))
        m_host.message(error);
}

QByteArray CSbqRecording::vectorPicture() const
{
    // The plots as laid out in the view; a loaded image is no plot and has no vector form.
    std::vector<plot::PlotSvg::Part> parts;
    // Each of the screen and the analysis plot is included when visible in the view, at its
    // position there.
    if (!m_imageShown)
        for (plot::PlotBase* p :
             {static_cast<plot::PlotBase*>(m_screen), static_cast<plot::PlotBase*>(m_view->analysisPlot())})
            if (p->isVisibleTo(m_view))
                parts.push_back({p, p->pos()});
    if (parts.empty())
        return {};
    return plot::PlotSvg::render(parts, m_view->size(), m_view->windowTitle());
}

void CSbqRecording::LoadImage()
{
    // Any shown image goes first, so a cancelled dialog or a failed decode leaves none shown.
    UnloadImage();
    const QString path = choosePath(OpenImagePath);
    if (path.isEmpty())
        return;
    QString error;
    if (!showImage(path, error))
        m_host.message(error);
}

api::FileOpenResult CSbqRecording::openImage(const QString& path)
{
    QString error;
    if (!showImage(path, error))
        return {api::FileOpenResult::Refused, error};
    return {api::FileOpenResult::Opened, {}};
}

// Shows the image at path in place of the plots, replacing one shown; false with the reason when it
// does not decode (what was shown stays).
bool CSbqRecording::showImage(const QString& path, QString& error)
{
    QImage image;
    if (!recording::CImageFile::load(path, image, error))
        return false;
    // The label is created once as a child of the view and reused for later images.
    if (!m_image) {
        m_image = new QLabel(m_view);
        m_image->setObjectName(QStringLiteral("image"));
        m_image->setScaledContents(true);
    }
    m_image->setPixmap(QPixmap::fromImage(image));
    m_imageShown = true;
    // The label covers the whole view and is raised above the plots.
    layoutImage();
    m_image->show();
    m_image->raise();
    shownChanged();
    m_host.statusChanged();
    return true;
}

void CSbqRecording::UnloadImage()
{
    if (!m_imageShown)
        return;
    m_imageShown = false;
    m_image->hide();
    m_image->clear();
    shownChanged();
    m_view->update();
    m_host.statusChanged();
}

void CSbqRecording::shownChanged()
{
    if (m_host.shownChanged)
        m_host.shownChanged();
}

void CSbqRecording::layoutImage()
{
    if (m_image)
        m_image->setGeometry(m_view->rect());
}

bool CSbqRecording::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes are followed only while an image is shown; showImage lays it out again when shown.
    if (watched == m_view && event->type() == QEvent::Resize && m_imageShown)
        layoutImage();
    // Events are never consumed here.
    return QObject::eventFilter(watched, event);
}

// ---- commands ----------------------------------------------------------------------------------

bool CSbqRecording::handleCommand(int command)
{
    switch (command) {
    case api::cmd::StartRecording:
        StartRecording();
        return true;
    case api::cmd::StopRecording:
        StopRecording();
        return true;
    // Both commands open a recording the same way.
    case api::cmd::OpenDataFile:
    case api::cmd::LoadData:
        LoadRecording();
        return true;
    case api::cmd::UnloadData:
        UnloadRecording();
        return true;
    case api::cmd::SaveImage:
        SaveImage();
        return true;
    case api::cmd::LoadImage:
        LoadImage();
        return true;
    case api::cmd::UnloadImage:
        UnloadImage();
        return true;
    default:
        // false: the command is not one of these.
        return false;
    }
}

bool CSbqRecording::commandState(int command, api::CommandState& state) const
{
    // Cleared for every command; only LoadImage sets it.
    state.checked = false;
    switch (command) {
    case api::cmd::StartRecording:
        state.enabled = !m_recorder;
        return true;
    case api::cmd::StopRecording:
        state.enabled = m_recorder != nullptr;
        return true;
    case api::cmd::OpenDataFile:
    case api::cmd::LoadData:
        // Disabled from the start of a load until teardown, in step with loadRefusal.
        state.enabled = !m_load;
        return true;
    case api::cmd::UnloadData:
        state.enabled = m_loaded;
        return true;
    case api::cmd::SaveImage:
        // What the view shows: live signals once the sound card is set up, or a loaded recording.
        state.enabled = m_view->soundCardReady() || m_loaded;
        return true;
    case api::cmd::LoadImage:
        state.enabled = true;
        // Checked while an image covers the plots.
        state.checked = m_imageShown;
        return true;
    case api::cmd::UnloadImage:
        state.enabled = m_imageShown;
        return true;
    default:
        return false;
    }
}

} // namespace scope
