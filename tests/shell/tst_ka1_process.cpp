// The KA1 program as a user starts it: real processes with the offscreen platform.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

class TestKa1Process : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void screenshotOfEachTab_data();
    void screenshotOfEachTab();
    void unwritableScreenshotFailsWithAMessage();
    void badScreenshotOptionsAreRefused_data();
    void badScreenshotOptionsAreRefused();

private:
    int run(const QStringList& args, QString* errors = nullptr);

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestKa1Process::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

int TestKa1Process::run(const QStringList& args, QString* errors)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Settings go to a folder of this test, not to the user's.
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KA1_BIN_DIR "/KA1"), args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

void TestKa1Process::screenshotOfEachTab_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("start-up") << QStringList{};
    QTest::newRow("generator") << QStringList{QStringLiteral("--screenshot-tab"),
                                              QStringLiteral("generator")};
    QTest::newRow("scope with delay")
        << QStringList{QStringLiteral("--screenshot-tab"), QStringLiteral("scope"),
                       QStringLiteral("--screenshot-delay"), QStringLiteral("300")};
}

void TestKa1Process::screenshotOfEachTab()
{
    QFETCH(QStringList, extra);
    const QString png = m_home->filePath(QStringLiteral("ka1.png"));
    QString errors;
    QCOMPARE(run(QStringList{QStringLiteral("--screenshot"), png} + extra, &errors), 0);
    QImage image(png);
    QVERIFY2(!image.isNull(), qPrintable(errors));
    QVERIFY(image.width() >= 800);
    QVERIFY(image.height() >= 500);
}

void TestKa1Process::unwritableScreenshotFailsWithAMessage()
{
    QString errors;
    QCOMPARE(run({QStringLiteral("--screenshot"), m_home->filePath(QStringLiteral("no/such/folder/x.png"))},
                 &errors),
             1);
    QVERIFY2(errors.contains(QStringLiteral("x.png")), qPrintable(errors));
}

void TestKa1Process::badScreenshotOptionsAreRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no file") << QStringList{QStringLiteral("--screenshot")};
    QTest::newRow("bad delay") << QStringList{QStringLiteral("--screenshot"), QStringLiteral("x.png"),
                                              QStringLiteral("--screenshot-delay"), QStringLiteral("later")};
    QTest::newRow("bad tab") << QStringList{QStringLiteral("--screenshot"), QStringLiteral("x.png"),
                                            QStringLiteral("--screenshot-tab"), QStringLiteral("launcher")};
}

void TestKa1Process::badScreenshotOptionsAreRefused()
{
    QFETCH(QStringList, args);
    QString errors;
    QCOMPARE(run(args, &errors), 2);
    QVERIFY(!errors.isEmpty());
}

QTEST_MAIN(TestKa1Process)
#include "tst_ka1_process.moc"
