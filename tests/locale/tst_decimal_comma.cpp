// Every command line that writes numbers, run under a German locale (decimal comma): each output
// parses with the C locale (numbers, CSV columns, JSON) and is the same, byte for byte, as under
// the C locale; the files written read back the same numbers under either locale.
#include "tests/support/DecimalCommaLocale.h"

#include "dsp/filters/CBasicFilter.h"
#include "instrument/recording/engine/Cbasicfile.h"
#include "instrument/recording/engine/RecordKind.h"
#include "tests/usbmodule/SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Its values double as indexes: int(Locale::C) is 0 and int(Locale::Comma) is 1 in the curves,
// traces and chosen arrays, and in recording folder names such as rec-wav-1.
enum class Locale { C, Comma };

// What one child run left behind: code stays -1 when the child ran past the timeout, is -2 when it
// did not exit normally, and is its exit code otherwise.
struct Run {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// A number as the C locale writes it, the whole field: digits with '.', an exponent, "inf", "nan".
bool isCNumber(const QByteArray& field)
{
    // std::from_chars ignores the locale and takes only '.' as the decimal point, so a
    // comma-written "0,5" stops at the comma and fails the r.ptr == end test. A leading '+' or
    // space also fails.
    double value = 0.0;
    const char* end = field.constData() + field.size();
    const auto r = std::from_chars(field.constData(), end, value);
    return !field.isEmpty() && r.ec == std::errc() && r.ptr == end;
}

bool isCInteger(const QByteArray& field, long long* value = nullptr)
{
    // *value receives whatever was parsed even when the field fails, or 0 when nothing was, so
    // callers only use it after a true result.
    long long v = 0;
    const char* end = field.constData() + field.size();
    const auto r = std::from_chars(field.constData(), end, v);
    if (value)
        *value = v;
    return !field.isEmpty() && r.ec == std::errc() && r.ptr == end;
}

// The lines of a text, without the line ends (LF or CR LF) and without a last empty line.
QList<QByteArray> lines(QByteArray text)
{
    // CR LF is turned into LF first so the split leaves no '\r' on a line. Only one final line end
    // is dropped, so a text ending in two line ends still yields a last empty line. An empty text
    // yields no lines.
    text.replace("\r\n", "\n");
    if (text.endsWith('\n'))
        text.chop(1);
    return text.isEmpty() ? QList<QByteArray>() : text.split('\n');
}

// Checks a CSV text after its comment lines ("#" first): every row has the header's number of
// fields and each field passes `field` (an empty field is allowed where `emptyAllowed`). Returns
// the number of rows, -1 on a fault.
template <typename FieldCheck>
int checkCsv(const QByteArray& text, FieldCheck field, bool emptyAllowed, QString* fault)
{
    QList<QByteArray> rows = lines(text);
    // Only leading "#" lines are skipped; a "#" line after the header is checked as a data row.
    // The header's fields are counted but never passed to `field`.
    while (!rows.isEmpty() && rows.front().startsWith('#'))
        rows.removeFirst();
    if (rows.isEmpty()) {
        *fault = QStringLiteral("no header");
        return -1;
    }
    const qsizetype columns = rows.front().split(',').size();
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QList<QByteArray> fields = rows[i].split(',');
        if (fields.size() != columns) {
            *fault = QStringLiteral("row %1 has %2 fields, the header %3: %4")
                         .arg(i)
                         .arg(fields.size())
                         .arg(columns)
                         .arg(QString::fromLatin1(rows[i]));
            return -1;
        }
        for (const QByteArray& f : fields) {
            // An empty field passes only when emptyAllowed. Otherwise it goes to `field`, and both
            // checkers used here reject empty input.
            if (!(f.isEmpty() && emptyAllowed) && !field(f)) {
                *fault = QStringLiteral("row %1: \"%2\" is not a C-locale number")
                             .arg(i)
                             .arg(QString::fromLatin1(f));
                return -1;
            }
        }
    }
    // Counts data rows only: a text holding just a header returns 0, which callers that need data
    // reject with their > 0 checks.
    return int(rows.size() - 1);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of a folder by name, with their bytes.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // QMap orders entries by name, so two folders compare equal only when they hold the same names
    // with the same bytes. Subfolders are not included.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files.insert(name, readAll(folder + QLatin1Char('/') + name));
    return files;
}

// The samples of a two-channel recording as the engine's reader delivers them: KA1's, then CH2's.
std::vector<int32_t> readRecording(const QString& path, QString* error)
{
    // QFile::encodeName gives the path as local 8-bit file-name bytes for the engine's std::string
    // interface.
    const std::string file = QFile::encodeName(path).toStdString();
    std::unique_ptr<recording::Cbasicfile> reader =
        recording::RecordKind::make(recording::RecordKind::fromPath(file));
    if (!reader || !reader->open(file)) {
        *error = reader ? QString::fromStdString(reader->error()) : QStringLiteral("no reader");
        return {};
    }
    std::vector<int32_t> channels[2];
    // Each call fills at most 1000 samples per channel. The loop ends on the first count of 0 or
    // less, so a negative count ends reading the same way the end of the file does.
    int32_t ka1[1000], ch2[1000];
    for (;;) {
        const int n = reader->readBoth16(ka1, ch2, 1000);
        if (n <= 0)
            break;
        channels[0].insert(channels[0].end(), ka1, ka1 + n);
        channels[1].insert(channels[1].end(), ch2, ch2 + n);
    }
    *error = QString::fromStdString(reader->error());
    // KA1's samples come first, then CH2's, the same order that recording() uses to build its
    // expected vector.
    channels[0].insert(channels[0].end(), channels[1].begin(), channels[1].end());
    return channels[0];
}

// The GBK bytes of the property file's labels.
const QByteArray kPropertyTitle = QByteArrayLiteral("Tavrix\xB1\xA3\xB4\xE6\xCA\xFD\xBE\xDD");
const QByteArray kBitsLabel = QByteArrayLiteral("\xB2\xC9\xD1\xF9\xCE\xBB\xCA\xFD");
const QByteArray kChannelsLabel = QByteArrayLiteral("\xC9\xF9\xB5\xC0\xCA\xFD");
const QByteArray kRateLabel = QByteArrayLiteral("\xB2\xC9\xD1\xF9\xC6\xB5\xC2\xCA");
const QByteArray kCountLabel[2] = {QByteArrayLiteral("KA1\xCD\xA8\xB5\xC0\xB5\xE3\xCA\xFD"),
                                   QByteArrayLiteral("CH2\xCD\xA8\xB5\xC0\xB5\xE3\xCA\xFD")};

} // namespace

// Runs the Sorvane and KA1 command lines as child processes, once with the C locale and once with
// the decimal-comma locale, and compares what they print or write. initTestCase must run first: it
// checks that the locale works and designs the filter files that filterFilesAreTheSame, response
// and exportCoefficients read. All files live in m_home, which also serves as each child's home.
class DecimalCommaTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filterFilesAreTheSame();
    void analogDesignPrintsCNumbers();
    void response_data();
    void response();
    void exportCoefficients_data();
    void exportCoefficients();
    void measureJson();
    void measureUsbJson();
    void measureCurves_data();
    void measureCurves();
    void measureTraces();
    void recording_data();
    void recording();

private:
    Run run(const QString& program, const QStringList& args, Locale locale) const;
    // The same command under both locales: the run under the comma locale, whose output must
    // equal the C locale's.
    Run runBoth(const QString& program, const QStringList& args, Run* cRun = nullptr) const;
    // Every file name used by the slots is taken inside m_home.
    QString path(const QString& name) const { return m_home.filePath(name); }
    // Designs the test's two filters into files named after locale.
    void designFilters(const QString& suffix, Locale locale);

    // Supplies the comma locale's environment for children and its setup error, and provides
    // InForce, which puts that locale in force in this process for a scope.
    testsupport::DecimalCommaLocale m_locale;
    // Deleted together with the test object. As HOME and XDG_CONFIG_HOME of every child, it keeps
    // the programs' settings inside the temporary folder.
    QTemporaryDir m_home;
};

Run DecimalCommaTest::run(const QString& program, const QStringList& args, Locale locale) const
{
    // Every inherited locale variable is removed, LOCPATH included since it changes where locales
    // are looked up, so only the variables set below decide a child's locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys())
        if (key.startsWith(QLatin1String("LC_")) || key == QLatin1String("LANG") ||
            key == QLatin1String("LANGUAGE") || key == QLatin1String("LOCPATH"))
            env.remove(key);
    if (locale == Locale::Comma) {
        for (const auto& [key, value] : m_locale.environment())
            env.insert(QString::fromStdString(key), QString::fromStdString(value));
    } else {
        // C.UTF-8 keeps the C number format while still giving the children a UTF-8 character set
        // for their Chinese texts.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }
    // The offscreen platform lets programs linked with Qt's GUI start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    QProcess process;
    process.setProcessEnvironment(env);
    // Absolute paths such as /usr/bin/printf run as given; bare names are looked up in the
    // KA1_BIN_DIR macro's folder.
    process.start(program.startsWith(QLatin1Char('/')) ? program : QStringLiteral(KA1_BIN_DIR "/") + program,
                  args);
    Run r;
    // After 60 s the child is killed and waited for, so the QProcess is not destroyed while the
    // child still runs. The returned Run then has code -1 and no output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return r;
    }
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    // A crash gives -2, which fails every r.code == 0 check just as a nonzero exit does.
    r.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    return r;
}

Run DecimalCommaTest::runBoth(const QString& program, const QStringList& args, Run* cRun) const
{
    // The C run goes first and the comma run second. When args name an output file, both runs
    // write that same file and the comma run's version is what remains.
    const Run c = run(program, args, Locale::C);
    const Run comma = run(program, args, Locale::Comma);
    if (cRun)
        *cRun = c;
    return comma;
}

void DecimalCommaTest::designFilters(const QString& suffix, Locale locale)
{
    // Saves hand over to objects of the test's own, never to an instrument running here.
    const QStringList fir = {QStringLiteral("design"),       QStringLiteral("fir"),
                             QStringLiteral("--band"),       QStringLiteral("lowpass"),
                             QStringLiteral("--fs"),         QStringLiteral("48000"),
                             QStringLiteral("--f1"),         QStringLiteral("6000"),
                             QStringLiteral("--f3"),         QStringLiteral("9000"),
                             QStringLiteral("--as"),         QStringLiteral("60"),
                             QStringLiteral("-o"),           path(QStringLiteral("fir-%1.fdd").arg(suffix)),
                             QStringLiteral("--ipc-suffix"), QStringLiteral("tst-decimal-comma")};
    // An elliptic bandstop designed by the bilinear method, with four band edges, 1 dB ripple and
    // 40 dB attenuation.
    const QStringList iir = {QStringLiteral("design"),       QStringLiteral("iir"),
                             QStringLiteral("--band"),       QStringLiteral("bandstop"),
                             QStringLiteral("--fs"),         QStringLiteral("48000"),
                             QStringLiteral("--f1"),         QStringLiteral("9000"),
                             QStringLiteral("--f2"),         QStringLiteral("15000"),
                             QStringLiteral("--f3"),         QStringLiteral("6000"),
                             QStringLiteral("--f4"),         QStringLiteral("18000"),
                             QStringLiteral("--rp"),         QStringLiteral("1"),
                             QStringLiteral("--as"),         QStringLiteral("40"),
                             QStringLiteral("--prototype"),  QStringLiteral("elliptic"),
                             QStringLiteral("--method"),     QStringLiteral("bilinear"),
                             QStringLiteral("-o"),           path(QStringLiteral("iir-%1.fdd").arg(suffix)),
                             QStringLiteral("--ipc-suffix"), QStringLiteral("tst-decimal-comma")};
    // A Chebyshev type 1 lowpass designed by impulse invariance, from 3000 Hz to 6000 Hz.
    const QStringList ii = {QStringLiteral("design"),       QStringLiteral("iir"),
                            QStringLiteral("--band"),       QStringLiteral("lowpass"),
                            QStringLiteral("--fs"),         QStringLiteral("48000"),
                            QStringLiteral("--f1"),         QStringLiteral("3000"),
                            QStringLiteral("--f3"),         QStringLiteral("6000"),
                            QStringLiteral("--rp"),         QStringLiteral("1"),
                            QStringLiteral("--as"),         QStringLiteral("40"),
                            QStringLiteral("--prototype"),  QStringLiteral("chebyshev1"),
                            QStringLiteral("--method"),     QStringLiteral("impulse"),
                            QStringLiteral("-o"),           path(QStringLiteral("ii-%1.fdd").arg(suffix)),
                            QStringLiteral("--ipc-suffix"), QStringLiteral("tst-decimal-comma")};
    // Each design runs as a separate child under the given locale; on failure the child's standard
    // error is shown.
    for (const QStringList& args : {fir, iir, ii}) {
        const Run r = run(QStringLiteral("Sorvane"), args, locale);
        QVERIFY2(r.code == 0, r.err.constData());
    }
}

void DecimalCommaTest::initTestCase()
{
    // Without a usable comma locale, every comparison below would only compare C runs with C runs.
    QVERIFY2(m_locale.error().empty(), m_locale.error().c_str());
    QVERIFY(m_home.isValid());
    // The environment the programs get puts the locale in force for a C program too.
    const Run proof = run(QStringLiteral("/usr/bin/printf"), {QStringLiteral("%.1f"), QStringLiteral("0.5")},
                          Locale::Comma);
    // "0,5" proves that the comma locale reaches a child program; "0.5" would mean the environment
    // has no effect.
    QCOMPARE(proof.out, QByteArray("0,5"));
    // Both sets of filter files exist before any test slot runs; filterFilesAreTheSame compares
    // them pair by pair.
    designFilters(QStringLiteral("comma"), Locale::Comma);
    designFilters(QStringLiteral("c"), Locale::C);
}

void DecimalCommaTest::filterFilesAreTheSame()
{
    for (const char* kind : {"fir", "iir", "ii"}) {
        const QString comma = path(QStringLiteral("%1-comma.fdd").arg(QLatin1String(kind)));
        const QString c = path(QStringLiteral("%1-c.fdd").arg(QLatin1String(kind)));
        // The comma-designed file must equal the C-designed one byte for byte.
        QCOMPARE(readAll(comma), readAll(c));
        // Read back in this process under either locale: the same filter.
        std::string error;
        const std::unique_ptr<dsp::CBasicFilter> underC =
            dsp::CBasicFilter::LoadFile(QFile::encodeName(c).toStdString(), error);
        QVERIFY2(underC, error.c_str());
        // InForce lasts until the end of this loop pass: underC was loaded before it and
        // underComma under it. Both Describe calls then run under the comma locale, so that
        // comparison checks the loaded filters, not how numbers are formatted.
        const testsupport::DecimalCommaLocale::InForce inForce(m_locale);
        const std::unique_ptr<dsp::CBasicFilter> underComma =
            dsp::CBasicFilter::LoadFile(QFile::encodeName(comma).toStdString(), error);
        QVERIFY2(underComma, error.c_str());
        QCOMPARE(underComma->Describe(), underC->Describe());
        std::vector<double> a, b;
        // Takes 64 samples of each impulse response, which are compared exactly as doubles below.
        int lengthA = 64, lengthB = 64;
        QVERIFY(underComma->GetImpulseResponse(a, lengthA));
        QVERIFY(underC->GetImpulseResponse(b, lengthB));
        QCOMPARE(a, b);
    }
}

void DecimalCommaTest::analogDesignPrintsCNumbers()
{
    Run c;
    // The analog design writes no file; its coefficients go to standard output, which is what gets
    // checked here.
    const Run r = runBoth(QStringLiteral("Sorvane"),
                          {QStringLiteral("design"), QStringLiteral("analog"), QStringLiteral("--band"),
                           QStringLiteral("lowpass"), QStringLiteral("--f1"), QStringLiteral("6000"),
                           QStringLiteral("--f3"), QStringLiteral("18000"), QStringLiteral("--rp"),
                           QStringLiteral("1"), QStringLiteral("--as"), QStringLiteral("40"),
                           QStringLiteral("--prototype"), QStringLiteral("chebyshev1")},
                          &c);
    QVERIFY2(r.code == 0, r.err.constData());
    // "增益:G", then per section "第j节 分子: b0 b1 b2 分母: a0 a1 a2" (lowpass sections are of order 2).
    int sections = 0;
    bool gain = false;
    for (const QByteArray& line : lines(r.out)) {
        if (line.startsWith("增益:")) {
            // The number starts right after the label's UTF-8 bytes and must fill the rest of the
            // line.
            QVERIFY2(isCNumber(line.mid(QByteArray("增益:").size())), line.constData());
            gain = true;
        } else if (line.startsWith("第")) {
            const QList<QByteArray> parts = line.split(' ');
            // Nine parts means single spaces throughout, with the numbers at indexes 2 to 4 and 6
            // to 8.
            QCOMPARE(parts.size(), 9);
            QCOMPARE(parts[1], QByteArray("分子:"));
            QCOMPARE(parts[5], QByteArray("分母:"));
            for (int i : {2, 3, 4, 6, 7, 8})
                QVERIFY2(isCNumber(parts[i]), line.constData());
            ++sections;
        }
    }
    QVERIFY(gain);
    QVERIFY(sections > 0);
    // Besides parsing under C rules, the comma run's output must match the C run's output byte for
    // byte.
    QCOMPARE(r.out, c.out);
}

void DecimalCommaTest::response_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rows"); // -1: as many as the filter has
    // Frequency responses are requested with --points 64 and must have 64 rows. Impulse, step,
    // zeros and poles give as many rows as the filter yields, so only a count above 0 is required.
    for (const char* filter : {"fir", "iir"}) {
        for (const char* kind : {"magnitude", "magnitude-db", "phase", "group-delay"})
            QTest::addRow("%s %s", filter, kind)
                << QString::fromLatin1(filter) << QString::fromLatin1(kind) << 64;
        for (const char* kind : {"impulse", "step", "zeros", "poles"})
            QTest::addRow("%s %s", filter, kind)
                << QString::fromLatin1(filter) << QString::fromLatin1(kind) << -1;
    }
}

void DecimalCommaTest::response()
{
    QFETCH(QString, filter);
    QFETCH(QString, kind);
    QFETCH(int, rows);
    Run c;
    const Run r = runBoth(QStringLiteral("Sorvane"),
                          {QStringLiteral("response"), path(filter + QStringLiteral("-comma.fdd")),
                           QStringLiteral("--kind"), kind, QStringLiteral("--points"), QStringLiteral("64")},
                          &c);
    QVERIFY2(r.code == 0, r.err.constData());
    QString fault;
    // Empty fields fail here, and every row must have the header's field count.
    const int got = checkCsv(r.out, isCNumber, false, &fault);
    QVERIFY2(got >= 0, qPrintable(fault));
    // The header holds exactly one comma, so with the field-count check every row has two columns.
    QCOMPARE(r.out.left(r.out.indexOf('\n')).count(','), 1);
    QVERIFY(got > 0);
    if (rows >= 0)
        QCOMPARE(got, rows);
    QCOMPARE(r.out, c.out);
}

void DecimalCommaTest::exportCoefficients_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("options");
    // csv writes a .csv file; text, sos-c and taps-c are written to .h names and compiled in
    // exportCoefficients.
    const QString csv = QStringLiteral("csv"), text = QStringLiteral("text");
    const QString sos = QStringLiteral("sos-c"), taps = QStringLiteral("taps-c");
    auto options = [](const QString& format, const QString& type) {
        QStringList o{QStringLiteral("--format"), format};
        if (!type.isEmpty())
            o << QStringLiteral("--type") << type;
        return o;
    };
    // Text rows pass no --type: options gives just "--format text".
    QTest::newRow("fir text") << "fir" << options(text, {});
    QTest::newRow("iir text") << "iir" << options(text, {});
    // Every number type of the C headers and the CSV: taps, sections in cascade (iir) and in
    // parallel (ii, impulse invariance).
    for (const char* filter : {"fir", "iir", "ii"}) {
        // fir exports taps, while iir and ii export sections. With csv and four types this makes
        // 24 rows besides the two text rows.
        for (const QString& format : {QString(filter == QByteArray("fir") ? taps : sos), csv}) {
            for (const char* type : {"double", "float", "q15", "q31"}) {
                // A tag such as "iir sos-c q15", which exportCoefficients turns into the file name
                // iir-sos-c-q15.
                const QByteArray tag = QByteArray(filter) + ' ' + format.toLatin1() + ' ' + type;
                QTest::newRow(tag.constData())
                    << QString::fromLatin1(filter) << options(format, QString::fromLatin1(type));
            }
        }
    }
}

void DecimalCommaTest::exportCoefficients()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, options);
    // options always begins with "--format", so index 1 holds the format.
    const QString format = options.at(1);
    const QString extension = format == QLatin1String("csv") ? QStringLiteral("csv") : QStringLiteral("h");
    const QString name =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    // One name in two folders: the export may take its C names from the file's name.
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("export-c")));
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("export-comma")));
    const QString commaFile = path(QStringLiteral("export-comma/") + name + QLatin1Char('.') + extension);
    const QString cFile = path(QStringLiteral("export-c/") + name + QLatin1Char('.') + extension);
    // The input is always the comma-designed filter, which filterFilesAreTheSame shows to be equal
    // to the C one.
    const QStringList base =
        QStringList{QStringLiteral("export"), path(filter + QStringLiteral("-comma.fdd"))} + options;
    // run is called twice rather than runBoth because each locale writes to its own folder.
    const Run c = run(QStringLiteral("Sorvane"), base + QStringList{QStringLiteral("-o"), cFile}, Locale::C);
    QVERIFY2(c.code == 0, c.err.constData());
    const Run r =
        run(QStringLiteral("Sorvane"), base + QStringList{QStringLiteral("-o"), commaFile}, Locale::Comma);
    QVERIFY2(r.code == 0, r.err.constData());
    const QByteArray written = readAll(commaFile);
    QVERIFY(!written.isEmpty());

    // Byte equality covers every name the export derives from its output file name, as well as
    // every number.
    QCOMPARE(written, readAll(cFile));
    if (format == QLatin1String("csv")) {
        QString fault;
        QVERIFY2(checkCsv(written, isCNumber, false, &fault) > 0, qPrintable(fault));
        return;
    }
    // The C texts compile, and their arrays hold as many numbers as they declare.
    QProcess compiler;
    // -fsyntax-only checks the text without producing output. -include stdint.h declares the
    // fixed-width types without the header including it, and -Werror turns any warning into a
    // failure.
    compiler.start(QStringLiteral("cc"),
                   {QStringLiteral("-std=c99"), QStringLiteral("-fsyntax-only"), QStringLiteral("-Werror"),
                    QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("-include"),
                    QStringLiteral("stdint.h"), commaFile});
    // A compiler that cannot be started also fails here, since waitForFinished then returns false.
    QVERIFY(compiler.waitForFinished(60000));
    QVERIFY2(compiler.exitStatus() == QProcess::NormalExit && compiler.exitCode() == 0,
             compiler.readAllStandardError().constData());
}

void DecimalCommaTest::measureJson()
{
    Run c;
    // Three demo blocks give three lines, one JSON object per block.
    const Run r = runBoth(QStringLiteral("KA1"),
                          {QStringLiteral("measure"), QStringLiteral("--source"), QStringLiteral("demo"),
                           QStringLiteral("--blocks"), QStringLiteral("3"), QStringLiteral("--analysis"),
                           QStringLiteral("spectrum")},
                          &c);
    QVERIFY2(r.code == 0, r.err.constData());
    const QList<QByteArray> objects = lines(r.out);
    QCOMPARE(objects.size(), 3);
    for (const QByteArray& line : objects) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(line, &error);
        QVERIFY2(error.error == QJsonParseError::NoError,
                 qPrintable(error.errorString() + QStringLiteral(": ") + QString::fromUtf8(line)));
        // The demonstration plays two 1000 Hz sines of amplitude 10000 (10000/32767 of 1000 mV).
        const QJsonObject ka1 = json.object().value(QStringLiteral("KA1")).toObject();
        // 10000/32767 of 1000 mV is a 305.18 mV peak, so the RMS should be 305.18/√2 ≈ 215.8 mV,
        // within 1 mV.
        QVERIFY2(std::abs(ka1.value(QStringLiteral("rms_mV")).toDouble() - 305.18 / std::sqrt(2.0)) < 1.0,
                 line.constData());
        // The frequency must be within 10 Hz of the 1000 Hz that is played.
        QVERIFY2(std::abs(ka1.value(QStringLiteral("freq_Hz")).toDouble() - 1000.0) < 10.0, line.constData());
    }
    QCOMPARE(r.out, c.out);
}

void DecimalCommaTest::measureUsbJson()
{
    // A simulated device on a port of its own. sim.path() is empty when it could not start, and
    // error() then says why.
    SimulatorProcess sim({QStringLiteral("--freq"), QStringLiteral("100000"), QStringLiteral("--amplitude"),
                          QStringLiteral("1500")});
    QVERIFY2(!sim.path().isEmpty(), qPrintable(sim.error()));
    // Runs only under the comma locale: this output is not compared with a C run, only checked for
    // JSON numbers.
    const Run r =
        run(QStringLiteral("KA1"),
            {QStringLiteral("measure"), QStringLiteral("--source"), QStringLiteral("usb"),
             QStringLiteral("--usb-port"), sim.path(), QStringLiteral("--blocks"), QStringLiteral("5")},
            Locale::Comma);
    QVERIFY2(r.code == 0, r.err.constData());
    const QList<QByteArray> objects = lines(r.out);
    // Five blocks give five lines.
    QCOMPARE(objects.size(), 5);
    for (const QByteArray& line : objects) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(line, &error);
        QVERIFY2(error.error == QJsonParseError::NoError,
                 qPrintable(error.errorString() + QStringLiteral(": ") + QString::fromUtf8(line)));
        const QJsonObject usb = json.object().value(QStringLiteral("usb")).toObject();
        // isDouble is false for a string or a missing key, so a value that survived parsing only
        // as text fails here.
        QVERIFY2(usb.value(QStringLiteral("freq_Hz")).isDouble(), line.constData());
        QVERIFY2(
            json.object().value(QStringLiteral("KA1")).toObject().value(QStringLiteral("rms_mV")).isDouble(),
            line.constData());
    }
}

void DecimalCommaTest::measureCurves_data()
{
    QTest::addColumn<QString>("analysis");
    QTest::newRow("spectrum") << QStringLiteral("spectrum");
    QTest::newRow("auto-power-db") << QStringLiteral("auto-power-db");
    QTest::newRow("cross-corr") << QStringLiteral("cross-corr");
}

void DecimalCommaTest::measureCurves()
{
    QFETCH(QString, analysis);
    QByteArray curves[2];
    for (Locale locale : {Locale::C, Locale::Comma}) {
        // Each locale writes its own file, such as spectrum-comma.csv, which is read back after
        // the run.
        const QString file =
            path(analysis + (locale == Locale::C ? QStringLiteral("-c.csv") : QStringLiteral("-comma.csv")));
        const Run r = run(QStringLiteral("KA1"),
                          {QStringLiteral("measure"), QStringLiteral("--source"), QStringLiteral("demo"),
                           QStringLiteral("--blocks"), QStringLiteral("2"), QStringLiteral("--analysis"),
                           analysis, QStringLiteral("--curves"), file},
                          locale);
        QVERIFY2(r.code == 0, r.err.constData());
        curves[int(locale)] = readAll(file);
    }
    const QByteArray& written = curves[int(Locale::Comma)];
    // Header "name/divisor,…", then whole numbers (a shorter curve leaves its column empty).
    for (const QByteArray& column : lines(written).front().split(',')) {
        const qsizetype slash = column.lastIndexOf('/');
        QVERIFY2(slash > 0 && isCInteger(column.mid(slash + 1)), column.constData());
    }
    QString fault;
    const int rows = checkCsv(
        written, [](const QByteArray& f) { return isCInteger(f); }, true, &fault);
    QVERIFY2(rows > 0, qPrintable(fault));
    // The curves file must also match the C run's file byte for byte.
    QCOMPARE(written, curves[int(Locale::C)]);
}

// --traces: "t_s,KA1_mV,CH2_mV" and C-locale numbers, the same bytes under both locales.
void DecimalCommaTest::measureTraces()
{
    QByteArray traces[2];
    for (Locale locale : {Locale::C, Locale::Comma}) {
        const QString file =
            path(locale == Locale::C ? QStringLiteral("traces-c.csv") : QStringLiteral("traces-comma.csv"));
        const Run r = run(QStringLiteral("KA1"),
                          {QStringLiteral("measure"), QStringLiteral("--source"), QStringLiteral("demo"),
                           QStringLiteral("--blocks"), QStringLiteral("1"), QStringLiteral("--ka1"),
                           QStringLiteral("sine,997,612"), QStringLiteral("--traces"), file},
                          locale);
        QVERIFY2(r.code == 0, r.err.constData());
        traces[int(locale)] = readAll(file);
    }
    const QByteArray& written = traces[int(Locale::Comma)];
    QCOMPARE(lines(written).front(), QByteArray("t_s,KA1_mV,CH2_mV"));
    QString fault;
    QVERIFY2(checkCsv(written, isCNumber, false, &fault) > 0, qPrintable(fault));
    // At least one '.' must appear, so the traces really hold fractional numbers that a comma
    // locale could have changed.
    QVERIFY(written.contains('.'));
    QCOMPARE(written, traces[int(Locale::C)]);
}

void DecimalCommaTest::recording_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("wav") << QStringLiteral("wav");
    QTest::newRow("txt") << QStringLiteral("txt");
    QTest::newRow("hex") << QStringLiteral("hex");
}

void DecimalCommaTest::recording()
{
    QFETCH(QString, extension);
    // Two blocks of both channels, recorded under either locale.
    QString chosen[2];
    for (Locale locale : {Locale::C, Locale::Comma}) {
        // One folder per extension and locale, e.g. rec-txt-1 for the comma run of txt, so the two
        // runs share no files.
        const QString folder = path(QStringLiteral("rec-%1-%2").arg(extension).arg(int(locale)));
        QVERIFY(QDir().mkpath(folder));
        // The chosen name, e.g. rec-wav-0/rec.wav. For txt and hex, the files are read from a rec
        // folder beside it.
        chosen[int(locale)] = folder + QStringLiteral("/rec.") + extension;
        const Run r = run(QStringLiteral("KA1"),
                          {QStringLiteral("measure"), QStringLiteral("--source"), QStringLiteral("demo"),
                           QStringLiteral("--blocks"), QStringLiteral("2"), QStringLiteral("--record"),
                           chosen[int(locale)]},
                          locale);
        QVERIFY2(r.code == 0, r.err.constData());
    }
    // The samples as the files hold them, parsed here.
    std::vector<int32_t> samples[2]; // KA1, CH2
    const QString written = chosen[int(Locale::Comma)];
    if (extension == QLatin1String("wav")) {
        const QByteArray wav = readAll(written);
        // These checks assume a 44-byte header: the RIFF size at byte 4 is the file size less 8,
        // and the data size at byte 40 is everything after byte 44.
        QVERIFY(wav.size() > 44);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        const auto u32 = [&wav](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        QCOMPARE(u32(40), quint32(wav.size() - 44));
        QCOMPARE(u32(4), quint32(wav.size() - 8));
        // Each 4-byte frame holds KA1's and then CH2's little-endian 16-bit sample; a trailing
        // partial frame is ignored.
        for (int at = 44; at + 4 <= wav.size(); at += 4)
            for (int c = 0; c < 2; ++c)
                samples[c].push_back(qFromLittleEndian<qint16>(wav.constData() + at + 2 * c));
    } else {
        const QString folder = QFileInfo(written).path() + QStringLiteral("/rec");
        const QMap<QString, QByteArray> files = folderContents(folder);
        // Exactly three files: the property file and one file per channel.
        QCOMPARE(files.size(), 3);
        // The property file: title, bits, channels, rate, the two counts.
        const QList<QByteArray> property = lines(files.value(QStringLiteral("rec数据属性.txt")));
        QCOMPARE(property.size(), 6);
        QCOMPARE(property[0], kPropertyTitle);
        QCOMPARE(property[1], kBitsLabel + "16");
        QCOMPARE(property[2], kChannelsLabel + "2");
        QCOMPARE(property[3], kRateLabel + "48000");
        long long counts[2] = {0, 0};
        for (int c = 0; c < 2; ++c) {
            QVERIFY2(property[4 + c].startsWith(kCountLabel[c]), property[4 + c].constData());
            // The counts are kept to check the length of each channel file below.
            QVERIFY(isCInteger(property[4 + c].mid(kCountLabel[c].size()), &counts[c]));
        }
        for (int c = 0; c < 2; ++c) {
            // recKA1.<ext> first, then recCH2.<ext>.
            const QByteArray data = files.value(QStringLiteral("rec%1.%2").arg(c ? "CH2" : "KA1", extension));
            for (const QByteArray& line : lines(data)) {
                // txt holds one C integer per line.
                if (extension == QLatin1String("txt")) {
                    long long v = 0;
                    QVERIFY2(isCInteger(line, &v), line.constData());
                    samples[c].push_back(int32_t(v));
                    continue;
                }
                // Intel HEX: ":", count, address, type, data, checksum; data records carry
                // 16-bit samples high byte first.
                QVERIFY2(line.startsWith(':') && line.size() >= 11, line.constData());
                const QByteArray bytes = QByteArray::fromHex(line.mid(1));
                // fromHex skips characters that are not hex digits, so this size check is what
                // rejects them, along with an odd number of digits.
                QCOMPARE(bytes.size() * 2, line.size() - 1);
                // The checksum byte makes all the bytes of a record sum to 0 modulo 256.
                quint8 sum = 0;
                for (char b : bytes)
                    sum = quint8(sum + quint8(b));
                QCOMPARE(sum, quint8(0));
                // Byte 0 counts the data bytes; the other five bytes are the two address bytes,
                // the type and the checksum. For example, 4 data bytes give a 9-byte record.
                QCOMPARE(int(quint8(bytes[0])), bytes.size() - 5);
                // Only type 0 records carry samples. The loop takes pairs from index 4 and stops
                // before the checksum.
                if (bytes[3] == 0)
                    for (int i = 4; i + 1 < bytes.size() - 1; i += 2)
                        samples[c].push_back(qint16(quint16(quint8(bytes[i])) << 8 | quint8(bytes[i + 1])));
            }
            // Each channel file must hold as many samples as the property file states.
            QCOMPARE(qsizetype(samples[c].size()), qsizetype(counts[c]));
        }
    }
    // Both channels must have the same length and must not be empty, so the comparisons below have
    // data to compare.
    QCOMPARE(samples[0].size(), samples[1].size());
    QVERIFY(!samples[0].empty());
    // KA1 then CH2, matching the order that readRecording returns.
    std::vector<int32_t> expected = samples[0];
    expected.insert(expected.end(), samples[1].begin(), samples[1].end());
    // The engine's reader gives the same samples under either locale.
    const QString opened = extension == QLatin1String("wav")
                               ? written
                               : QFileInfo(written).path() + QStringLiteral("/rec/recKA1.") + extension;
    QString error;
    QCOMPARE(readRecording(opened, &error), expected);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    {
        const testsupport::DecimalCommaLocale::InForce inForce(m_locale);
        QCOMPARE(readRecording(opened, &error), expected);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // The same files as under the C locale.
    const auto contents = [&extension](const QString& chosenPath) {
        return extension == QLatin1String("wav")
                   ? QMap<QString, QByteArray>{{QStringLiteral("wav"), readAll(chosenPath)}}
                   : folderContents(QFileInfo(chosenPath).path() + QStringLiteral("/rec"));
    };
    // Every file of the comma run must equal the C run's file byte for byte.
    QVERIFY(contents(written) == contents(chosen[int(Locale::C)]));
}

// Runs the test with a QCoreApplication rather than a GUI application.
QTEST_GUILESS_MAIN(DecimalCommaTest)
#include "tst_decimal_comma.moc"
