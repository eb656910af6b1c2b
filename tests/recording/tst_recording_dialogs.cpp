// The recording dialogs and screen images: the save dialog's texts and how it completes a name,
// the load-progress dialog, and images saved and loaded (BMP layout, PNG, and the refusals).
#include "instrument/recording/CImageFile.h"
#include "instrument/recording/CSaveDlg.h"
#include "instrument/recording/Cdlgtemploadpro.h"

#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using recording::CImageFile;
using recording::CSaveDlg;

class TestRecordingDialogs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QImage picture()
    {
        QImage image(37, 20, QImage::Format_RGB32); // odd width: rows need no padding at 32 bits
        image.fill(QColor(10, 20, 30));
        QPainter p(&image);
        p.fillRect(0, 0, 5, 3, QColor(255, 0, 0));   // top-left red
        p.fillRect(32, 17, 5, 3, QColor(0, 0, 255)); // bottom-right blue
        return image;
    }

private slots:
    // The dialog only has to ask before overwriting and add no suffix itself, because completePath
    // below adds the extension after the dialog closes.
    void saveDialogTexts()
    {
        CSaveDlg dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("保存数据"));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(dialog.defaultSuffix().isEmpty());
        QCOMPARE(dialog.nameFilters(),
                 (QStringList{QStringLiteral("Wave Files (*.wav)"), QStringLiteral("txt Files (*.txt)"),
                              QStringLiteral("hex Files (*.hex)"), QStringLiteral("All files (*.*)")}));
    }

    // Each row gives the typed path, the name filter chosen, the fallback used for "All files",
    // and the kind. A typed extension that is known for the kind is kept in any letter case;
    // otherwise the chosen filter's extension is appended, even after another extension, so
    // "/a/rec.bmp" saved as a Recording becomes "/a/rec.bmp.wav".
    void completedNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("fallback");
        // The kind is stored as an int and cast back to CSaveDlg::Kind in completedNames.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* typed, const char* filter, const char* fallback,
                            CSaveDlg::Kind kind, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(typed) << QString::fromUtf8(filter)
                                << QString::fromUtf8(fallback) << int(kind) << QString::fromUtf8(expected);
        };
        const auto Recording = CSaveDlg::Kind::Recording, Image = CSaveDlg::Kind::Image,
                   Table = CSaveDlg::Kind::Table;
        row("known extension kept", "/a/rec.txt", "Wave Files (*.wav)", "wav", Recording, "/a/rec.txt");
        row("capitals are known", "/a/REC.WAV", "hex Files (*.hex)", "wav", Recording, "/a/REC.WAV");
        row("no extension: the chosen type", "/a/rec", "hex Files (*.hex)", "wav", Recording, "/a/rec.hex");
        // Only the last path component's extension counts: the dot in "a.b" is ignored, and the
        // unknown "2024" stays, with ".txt" added after it.
        row("unknown extension: the chosen type", "/a.b/rec.2024", "txt Files (*.txt)", "wav", Recording,
            "/a.b/rec.2024.txt");
        // "All files" names no extension, so the fallback argument supplies it.
        row("all files: the fallback", "/a/rec", "All files (*.*)", "txt", Recording, "/a/rec.txt");
        row("an image name is not a recording's", "/a/rec.bmp", "Wave Files (*.wav)", "wav", Recording,
            "/a/rec.bmp.wav");
        row("image: typed bmp kept", "/a/img1.bmp", "Bmp Files (*.bmp)", "bmp", Image, "/a/img1.bmp");
        row("image: typed png kept under the bmp type", "/a/img1.png", "Bmp Files (*.bmp)", "bmp", Image,
            "/a/img1.png");
        row("image: capitals kept", "/a/IMG1.PNG", "Bmp Files (*.bmp)", "bmp", Image, "/a/IMG1.PNG");
        row("image: no extension", "/a/shot", "PNG Files (*.png)", "bmp", Image, "/a/shot.png");
        row("image: another extension", "/a/shot.jpg", "Bmp Files (*.bmp)", "bmp", Image, "/a/shot.jpg.bmp");
        row("image: a recording's extension", "/a/shot.wav", "PNG Files (*.png)", "bmp", Image,
            "/a/shot.wav.png");
        row("image: dotted folder", "/a.png/shot", "All files (*.*)", "bmp", Image, "/a.png/shot.bmp");
        row("image: typed svg kept", "/a/plot.SVG", "PNG Files (*.png)", "bmp", Image, "/a/plot.SVG");
        row("image: the svg type", "/a/plot", "SVG Files (*.svg)", "bmp", Image, "/a/plot.svg");
        row("table: typed csv kept", "/a/span.CSV", "CSV Files (*.csv)", "csv", Table, "/a/span.CSV");
        row("table: no extension", "/a/span", "CSV Files (*.csv)", "csv", Table, "/a/span.csv");
        row("table: another extension", "/a/span.txt", "All files (*.*)", "csv", Table, "/a/span.txt.csv");
        // An empty typed name stands for a cancelled dialog and must stay empty, with no extension
        // added.
        row("cancelled", "", "Wave Files (*.wav)", "wav", Recording, "");
    }
    void completedNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, fallback);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QCOMPARE(CSaveDlg::completePath(typed, filter, fallback, CSaveDlg::Kind(kind)), expected);
    }

    // The label text follows setProgress as "完成N%". The cancel button is found by its object name
    // "cancel". open() shows the dialog without blocking, so the click can be sent from this test
    // and must reject the dialog exactly once.
    void progressDialog()
    {
        recording::Cdlgtemploadpro dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("载入文件..."));
        QCOMPARE(dialog.text(), QStringLiteral("完成0%"));
        dialog.setProgress(40);
        QCOMPARE(dialog.progress(), 40);
        QCOMPARE(dialog.text(), QStringLiteral("完成40%"));
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.open();
        dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The header is 14 bytes of file header plus 40 of info header, which makes 54. The pixels
    // take 37 × 4 × 20 = 2960 bytes, so the file is 3014 bytes. The fields checked are at offset 2
    // (file size), 6 (reserved), 10 (pixel offset), 14 (info header size), 18 and 22 (width and
    // height), 26 (planes), 28 (bits per pixel) and 30 (compression).
    void bmpLayout()
    {
        const QImage image = picture();
        QString error;
        // The extension is compared without regard to case.
        QVERIFY2(CImageFile::save(image, path(QStringLiteral("shot.BMP")), error), qPrintable(error));
        QFile file(path(QStringLiteral("shot.BMP")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
        const int pixelBytes = 37 * 4 * 20;
        QCOMPARE(bytes.size(), 54 + pixelBytes);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(u32(2), quint32(54 + pixelBytes));
        QCOMPARE(u32(6), 0u);
        QCOMPARE(u32(10), 54u);
        QCOMPARE(u32(14), 40u);
        QCOMPARE(u32(18), 37u);
        QCOMPARE(u32(22), 20u);
        QCOMPARE(u16(26), quint16(1));
        QCOMPARE(u16(28), quint16(32));
        QCOMPARE(u32(30), 0u);
        // Bottom-up rows of B, G, R, 0: the first pixel is the bottom-left one.
        QCOMPARE(bytes.mid(54, 4), QByteArray("\x1e\x14\x0a\x00", 4));
        // The rows are stored bottom-up, so file row 19 is the image's top row, and its first
        // pixel is the red top-left corner stored as B, G, R, 0.
        QCOMPARE(bytes.mid(54 + 19 * 37 * 4, 4), QByteArray("\x00\x00\xff\x00", 4));
        QImage back;
        QVERIFY2(CImageFile::load(path(QStringLiteral("shot.BMP")), back, error), qPrintable(error));
        // The loaded image is converted first because load may return another pixel format; only
        // the pixels must match.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
    }

    // save refuses an extension other than bmp or png without creating the file. It also fails for
    // a folder that does not exist, and its message then names the full path.
    void pngRoundTripAndRefusedExtension()
    {
        const QImage image = picture();
        QString error;
        QVERIFY2(CImageFile::save(image, path(QStringLiteral("shot.png")), error), qPrintable(error));
        QImage back;
        QVERIFY2(CImageFile::load(path(QStringLiteral("shot.png")), back, error), qPrintable(error));
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
        QVERIFY(!CImageFile::save(image, path(QStringLiteral("shot.jpg")), error));
        QVERIFY(!QFile::exists(path(QStringLiteral("shot.jpg"))));
        QVERIFY(!CImageFile::save(image, QStringLiteral("/nonexistent-folder/shot.bmp"), error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent-folder/shot.bmp")));
    }

    // Each row alters a copy of a valid encoding of picture(), so exactly one field is wrong in
    // each.
    void refusedImages_data()
    {
        const QByteArray good = CImageFile::encodeBmp(picture());
        QByteArray wrongSize = good;
        // The declared file size is one byte more than the real size.
        qToLittleEndian<quint32>(quint32(good.size() + 1), wrongSize.data() + 2);
        // The first 60 bytes keep both headers but only 6 pixel bytes. The size field is rewritten
        // to 60 so that it matches, leaving the missing pixels as the only fault.
        QByteArray truncated = good.left(60);
        qToLittleEndian<quint32>(60u, truncated.data() + 2);
        // A million by a million at 4 bytes per pixel announces 4e12 pixel bytes, far more than
        // the file holds.
        QByteArray hugeImage = good;
        qToLittleEndian<quint32>(1000000u, hugeImage.data() + 18);
        qToLittleEndian<quint32>(1000000u, hugeImage.data() + 22);
        // 64 bytes announcing the largest width and height: their pixel bytes exceed 64 bits.
        QByteArray largest = good.left(64);
        qToLittleEndian<quint32>(64u, largest.data() + 2);
        qToLittleEndian<qint32>(0x7FFFFFFF, largest.data() + 18);
        qToLittleEndian<qint32>(0x7FFFFFFF, largest.data() + 22);
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Input that is not recognised as a BMP gets the first message; a recognised but
        // inconsistent file gets the "corrupted" one.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("非BMP文件！");
        QTest::newRow("text") << QByteArray("hello") << QStringLiteral("非BMP文件！");
        QTest::newRow("size field differs") << wrongSize << QStringLiteral("文件已损坏，请检查！");
        QTest::newRow("pixels missing") << truncated << QStringLiteral("文件已损坏，请检查！");
        QTest::newRow("a million by a million") << hugeImage << QStringLiteral("文件已损坏，请检查！");
        QTest::newRow("largest image in 64 bytes") << largest << QStringLiteral("文件已损坏，请检查！");
        // The PNG signature followed by junk is taken as a PNG, so it fails as corrupted rather
        // than as not a BMP.
        QTest::newRow("broken png") << QByteArray("\x89PNG\r\n\x1a\n garbage", 17)
                                    << QStringLiteral("文件已损坏，请检查！");
    }
    void refusedImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // The 3×3 image is set up beforehand so the test can check that a failed decode leaves the
        // caller's image as it was.
        QImage image(3, 3, QImage::Format_RGB32);
        QString error;
        QVERIFY(!CImageFile::decode(bytes, image, error));
        QCOMPARE(error, message);
        QCOMPARE(image.size(), QSize(3, 3)); // the previous image stays
    }

    // A missing file and a directory both fail at opening, with the same message.
    void unreadableImage()
    {
        QImage image;
        QString error;
        QVERIFY(!CImageFile::load(path(QStringLiteral("missing.bmp")), image, error));
        QCOMPARE(error, QStringLiteral("无法打开文件！"));
        QVERIFY(!CImageFile::load(m_dir.path(), image, error));
        QCOMPARE(error, QStringLiteral("无法打开文件！"));
    }
};

QTEST_MAIN(TestRecordingDialogs)
#include "tst_recording_dialogs.moc"
