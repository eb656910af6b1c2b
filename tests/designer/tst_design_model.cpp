// The designer's design model without a window: saving hands the saved file to an instrument-side
// receiver, a save that fails leaves what was on disk and tells nothing, only FIR and IIR
// filters are saved, and an opened file replaces only the filter of its kind.
#include "designer/app/DesignModel.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "platform/core/AppSettings.h"
#include "platform/core/HandoverReceiver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cmath>
#include <limits>

using designer::DesignModel;

namespace {

// A 14-tap Kaiser lowpass (48 kHz, pass to 6 kHz, stop from 18 kHz, 60 dB).
std::unique_ptr<dsp::CFirFilter> designedFir()
{
    // Returns null when Estimate finds no length or Design fails; every caller checks it with
    // QVERIFY before use.
    auto f = std::make_unique<dsp::CFirFilter>();
    f->SetType(0);
    f->SetSampleRate(48000);
    f->SetF1(6000);
    f->SetF3(18000);
    f->SetStopAttenuation(60);
    if (f->Estimate() <= 0 || f->Design() < 0)
        return nullptr;
    return f;
}

// What lies at a path: a file's bytes, a folder's entries, or nothing.
QByteArray snapshot(const QString& path)
{
    // The prefixes "dir:", "file:" and "none" keep an empty folder, an empty file and a missing
    // path apart. A path that turns into a folder, gains a file or disappears therefore changes
    // the snapshot. Hidden entries are listed too, so a leftover dot-file beside the target would
    // also show.
    const QFileInfo info(path);
    if (info.isDir())
        return "dir:" + QDir(path)
                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                            .join(u'|')
                            .toUtf8();
    QFile file(path);
    // A file that cannot be opened for reading, a missing one included, reads as "none".
    return file.open(QIODevice::ReadOnly) ? "file:" + file.readAll() : QByteArray("none");
}

} // namespace

// Each case gets a new file folder, its own settings name, and a receiver and model that share one
// random suffix. Hand-overs from one case or from another run of the test therefore do not reach
// this case's receiver.
class DesignModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedPathReachesTheInstrument();
    void failedSaveLeavesWhatWasThere_data();
    void failedSaveLeavesWhatWasThere();
    void analogDesignIsNeverSaved();
    void openedFileReplacesOnlyItsKind();

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<platform::AppSettings> m_settings;
    std::unique_ptr<platform::HandoverReceiver> m_receiver;
    std::unique_ptr<DesignModel> m_model;
    int m_run = 0;
};

// The storage folder is set before any AppSettings is made. m_settingsDir lives as long as the
// test object, so it outlasts every case.
void DesignModelTest::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    platform::AppSettings::setStorageFolder(m_settingsDir.path());
}

void DesignModelTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every case keeps its settings (recent files, last folder) apart from the others'.
    m_settings = std::make_unique<platform::AppSettings>(QStringLiteral("DesignModelTest%1").arg(++m_run));
    // Id128 gives 32 hex digits without braces, and left(12) keeps the first twelve, giving a
    // suffix such as "model-3f2a9c01b7e4". The receiver and the model get the same suffix so that
    // they meet.
    const QString suffix = QStringLiteral("model-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_receiver = std::make_unique<platform::HandoverReceiver>(suffix);
    // The receiver must be listening before the model is built; errorText only serves as the
    // failure message.
    QVERIFY2(m_receiver->start(), qPrintable(m_receiver->errorText()));
    m_model = std::make_unique<DesignModel>(*m_settings, suffix);
}

// Torn down in the reverse order of init, so the model, built over *m_settings, goes before the
// settings object.
void DesignModelTest::cleanup()
{
    m_model.reset();
    m_receiver.reset();
    m_settings.reset();
    m_dir.reset();
}

void DesignModelTest::savedPathReachesTheInstrument()
{
    auto fir = designedFir();
    QVERIFY(fir);
    const std::vector<double> coefficients = fir->coefficients();
    m_model->setDesign(std::move(fir));
    QVERIFY(m_model->hasUnsavedDesign());
    QSignalSpy received(m_receiver.get(), &platform::HandoverReceiver::pathReceived);

    // A name relative to the current folder: the instrument, which runs elsewhere, gets it whole.
    const QString before = QDir::currentPath();
    // The current folder is changed only around saveFile and restored at once. expected is built
    // from m_dir, so matching result.path shows the model made the relative name absolute.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const DesignModel::FileResult result = m_model->saveFile(QStringLiteral("lp.fdd"));
    QDir::setCurrent(before);
    const QString expected = QDir(m_dir->path()).filePath(QStringLiteral("lp.fdd"));

    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.path, expected);
    QVERIFY(result.handedOver);
    // The signal may already have been emitted during saveFile or may arrive later through the
    // event loop. count() covers the first case and wait, up to 5 s, the second.
    QVERIFY(received.count() > 0 || received.wait(5000));
    QCOMPARE(received.first().first().toString(), expected);

    dsp::CFirFilter reread;
    // ReadFile takes an 8-bit path, so encodeName converts the QString in the local file-name
    // encoding.
    QVERIFY(reread.ReadFile(QFile::encodeName(expected).toStdString()));
    QCOMPARE(reread.coefficients(), coefficients);
    QVERIFY(!m_model->hasUnsavedDesign());
    QCOMPARE(m_model->recentFiles().value(0), expected);
    QCOMPARE(m_model->lastFolder(), m_dir->path());
}

// Three ways to fail: the parent folder does not exist, a non-empty folder sits at the target
// name, or the design holds a NaN coefficient.
void DesignModelTest::failedSaveLeavesWhatWasThere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folderInTheWay");
    QTest::addColumn<bool>("writableDesign");
    QTest::newRow("missing folder") << QStringLiteral("no-such-folder/lp.fdd") << QString() << true;
    QTest::newRow("folder in the way") << QStringLiteral("taken.fdd") << QStringLiteral("taken.fdd") << true;
    // Over the file a first save wrote: a design that would not read back is not written.
    QTest::newRow("design that does not read back") << QStringLiteral("lp.fdd") << QString() << false;
}

void DesignModelTest::failedSaveLeavesWhatWasThere()
{
    QFETCH(QString, name);
    QFETCH(QString, folderInTheWay);
    QFETCH(bool, writableDesign);
    const QString path = QDir(m_dir->path()).filePath(name);
    // "taken.fdd/inside" leaves a folder with content where the file should go, so it cannot
    // simply be replaced.
    if (!folderInTheWay.isEmpty()) {
        QVERIFY(QDir(m_dir->path()).mkpath(folderInTheWay + QStringLiteral("/inside")));
    }
    auto fir = designedFir();
    QVERIFY(fir);
    // For the read-back row, a good design is first saved to the same path so there is a file to
    // keep. A fresh design then gets NaN as its second coefficient, e.g. [c0, NaN, c2, ...]; the
    // 14-tap design has that index.
    if (!writableDesign) {
        m_model->setDesign(std::move(fir));
        QVERIFY(m_model->saveFile(path).ok);
        fir = designedFir();
        std::vector<double> broken = fir->coefficients();
        broken[1] = std::numeric_limits<double>::quiet_NaN();
        fir->SetCoefficients(broken);
    }
    m_model->setDesign(std::move(fir));
    const QStringList recent = m_model->recentFiles();
    const QString folder = m_model->lastFolder();
    // Both snapshots are taken after any first save and before the save under test, so they are
    // the state that save must leave alone.
    const QByteArray there = snapshot(path);
    const QByteArray beside = snapshot(m_dir->path());
    QSignalSpy received(m_receiver.get(), &platform::HandoverReceiver::pathReceived);
    // The first save's hand-over is awaited and cleared, so the final wait sees only what the
    // failing save sends.
    if (!writableDesign)
        QVERIFY(received.wait(5000)); // the first save's hand-over, before the one under test
    received.clear();

    const DesignModel::FileResult result = m_model->saveFile(path);
    QVERIFY(!result.ok);
    QVERIFY(!result.handedOver);
    // The message must begin with a fixed text followed by the path in native separators.
    QVERIFY2(result.error.startsWith(QStringLiteral("无法保存文件 ") + QDir::toNativeSeparators(path)),
             qPrintable(result.error));
    QCOMPARE(snapshot(path), there);
    QCOMPARE(snapshot(m_dir->path()), beside); // no temporary file left beside it
    QVERIFY(m_model->hasUnsavedDesign());
    QCOMPARE(m_model->recentFiles(), recent);
    QCOMPARE(m_model->lastFolder(), folder);
    // A 300 ms quiet window stands for "no hand-over was sent".
    QVERIFY(!received.wait(300));
}

void DesignModelTest::analogDesignIsNeverSaved()
{
    // The FIR design before it stays in the model, but the analog one is current: nothing of
    // either is written or handed over.
    auto fir = designedFir();
    QVERIFY(fir);
    m_model->setDesign(std::move(fir));
    auto analog = std::make_unique<dsp::CAlgFilter>();
    analog->SetType(0); // lowpass, Butterworth
    analog->SetF1(1000);
    analog->SetF3(3000);
    analog->SetPassAttenuation(1);
    analog->SetStopAttenuation(40);
    QVERIFY(analog->Estimate() > 0 && analog->Design() > 0);
    m_model->setDesign(std::move(analog));
    QCOMPARE(m_model->current(), DesignModel::Current::Analog);
    // While the analog design is current, nothing counts as savable or unsaved, even though the
    // earlier FIR design is still held.
    QVERIFY(!m_model->canSave());
    QVERIFY(!m_model->hasUnsavedDesign());

    QSignalSpy received(m_receiver.get(), &platform::HandoverReceiver::pathReceived);
    const QString path = QDir(m_dir->path()).filePath(QStringLiteral("analog.fdd"));
    const DesignModel::FileResult result = m_model->saveFile(path);
    QVERIFY(!result.ok);
    // The refusal uses the same message as when no filter has been designed.
    QCOMPARE(result.error, QStringLiteral("请先设计滤波器！"));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(m_model->recentFiles().isEmpty());
    QVERIFY(!received.wait(300));
}

void DesignModelTest::openedFileReplacesOnlyItsKind()
{
    // An IIR file written without the model.
    dsp::CIirFilter iir;
    iir.SetType(2);
    iir.SetSampleRate(48000);
    iir.SetF1(12000);
    iir.SetF2(15000);
    iir.SetF3(9000);
    iir.SetF4(18000);
    iir.SetPassAttenuation(3);
    iir.SetStopAttenuation(30);
    iir.SetPrototype(dsp::CIirFilter::ChebyshevI);
    iir.SetMethod(dsp::CIirFilter::Bilinear);
    QVERIFY(iir.Estimate() > 0 && iir.Design() >= 0);
    const QString iirPath = QDir(m_dir->path()).filePath(QStringLiteral("bp.fdd"));
    QVERIFY(iir.WriteFile(QFile::encodeName(iirPath).toStdString()));

    auto fir = designedFir();
    QVERIFY(fir);
    const std::vector<double> firCoefficients = fir->coefficients();
    m_model->setDesign(std::move(fir));

    // A refused file keeps the unsaved design current.
    const QString refused = QDir(m_dir->path()).filePath(QStringLiteral("refused.fdd"));
    QFile bad(refused);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("IIR\x01\x01\x00", 6);
    bad.close();
    // A refused open must leave the current kind, the unsaved flag and the recent list as they
    // were.
    const DesignModel::FileResult refusal = m_model->openFile(refused);
    QVERIFY(!refusal.ok);
    QCOMPARE(refusal.error, QStringLiteral("文件格式错误！"));
    QCOMPARE(m_model->current(), DesignModel::Current::Fir);
    QVERIFY(m_model->hasUnsavedDesign());
    QVERIFY(m_model->recentFiles().isEmpty());

    // Opening the IIR file makes IIR current and counts as saved. The FIR slot keeps the
    // coefficients set earlier, and the file becomes the only recent entry.
    const DesignModel::FileResult opened = m_model->openFile(iirPath);
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QCOMPARE(m_model->current(), DesignModel::Current::Iir);
    QVERIFY(!m_model->hasUnsavedDesign());
    QCOMPARE(m_model->iirFilter().numerators(), iir.numerators());
    QCOMPARE(m_model->firFilter().coefficients(), firCoefficients);
    QCOMPARE(m_model->parameterText(), QString::fromStdString(iir.Describe()));
    QCOMPARE(m_model->recentFiles(), QStringList{iirPath});
}

QTEST_GUILESS_MAIN(DesignModelTest)
#include "tst_design_model.moc"
