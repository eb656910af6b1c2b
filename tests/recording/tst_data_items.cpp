// The analysis pane's "数据操作" items on a real oscilloscope view (offscreen, over the scope tests'
// fake audio service): a click runs the same command as the menu, with its messages; the items are
// greyed while their command is unavailable and follow what the menu changes; a recording started
// and stopped from the pane holds what was captured; a recording loads and unloads; images.
#include "RecordingViewFixture.h"

#include "instrument/api/CommandIds.h"
#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/scope/CSbqRecording.h"
#include "instrument/scope/CSbqTreeCtrl.h"
#include "instrument/scope/CSbqView.h"
#include "plot/CPlot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using scope::CSbqRecording;
using scope::CSbqTreeCtrl;
using scope::CSbqView;
using Item = CSbqTreeCtrl::DataItem;

class TestDataItems : public QObject, protected RecordingViewFixture
{
    Q_OBJECT
    std::unique_ptr<CSbqTreeCtrl> m_tree;

    // A mouse click on the item, as the user gives it.
    void click(Item item)
    {
        QTreeWidget* tree = m_tree->tree();
        QTreeWidgetItem* it = m_tree->dataItem(item);
        tree->scrollToItem(it);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(it).center());
    }
    // The items that can be clicked now, in their order.
    QList<Item> enabledItems() const
    {
        QList<Item> items;
        for (int i = Item::StartRecording; i <= Item::UnloadImage; ++i)
            if (m_tree->dataItem(Item(i))->flags().testFlag(Qt::ItemIsEnabled))
                items << Item(i);
        return items;
    }

private slots:
    void init()
    {
        createView();
        m_tree = std::make_unique<CSbqTreeCtrl>(QString(), false);
        m_tree->setTarget(&m_view->analyses());
        m_tree->setCommandTarget(m_view.get());
        m_tree->resize(260, 700);
        m_tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tree.get()));
        m_messages.clear();
    }
    void cleanup()
    {
        m_tree.reset();
        m_view.reset();
        QCOMPARE(storeFiles(m_temp.path()), 0);
    }

    // Start and stop from the pane; the file holds what was captured in between.
    void recordingFromThePane()
    {
        // Nothing captured yet: the menu's message, and nothing recorded.
        m_nextPath = path(QStringLiteral("rec.wav"));
        click(Item::StartRecording);
        QCOMPARE(m_messages, QStringList{QStringLiteral("请先打开通道再开始记录！")});
        QVERIFY(!rec()->isRecording());
        m_messages.clear();

        QVERIFY(m_view->SwitchLeftOn());
        QVERIFY(m_view->SwitchRightOn());
        click(Item::StartRecording);
        QVERIFY(rec()->isRecording());
        QVERIFY(!enabledItems().contains(Item::StartRecording));
        QVERIFY(enabledItems().contains(Item::StopRecording));
        // A recording runs: loading is refused with the menu's message.
        click(Item::LoadData);
        QCOMPARE(m_messages, QStringList{QStringLiteral("请先关闭声卡！")});
        m_messages.clear();
        for (int b = 0; b < 2; ++b)
            m_fake->feed(rampFrames(b * 8192));
        QTRY_COMPARE(m_view->blocksHandled(), uint64_t(2));
        // A greyed item does nothing when clicked.
        click(Item::StartRecording);
        QVERIFY(m_messages.isEmpty());
        click(Item::StopRecording);
        QVERIFY(!rec()->isRecording());
        QVERIFY(enabledItems().contains(Item::StartRecording));
        QVERIFY(!enabledItems().contains(Item::StopRecording));

        recording::CWaveFile reader;
        QVERIFY2(reader.open(m_nextPath.toStdString()), reader.error().c_str());
        QCOMPARE(int(reader.format().channels), 2);
        QCOMPARE(reader.totalSamples(0), uint64_t(2 * 8192));
        QVERIFY(m_messages.isEmpty());
    }

    // Load into the record view from the pane and unload again: no series, no temporary file.
    void loadAndUnloadFromThePane()
    {
        const QString file = path(QStringLiteral("two.wav"));
        {
            recording::CWaveFile writer;
            writer.setFormat(recording::PcmFormat::pcm(2, 16, 48000));
            QVERIFY(writer.create(file.toStdString()));
            std::vector<int32_t> l(48000), r(48000);
            for (int i = 0; i < 48000; ++i) {
                l[size_t(i)] = i % 1000;
                r[size_t(i)] = -(i % 500);
            }
            QVERIFY(writer.write16(0, l.data(), 48000));
            QVERIFY(writer.write16(1, r.data(), 48000));
            QVERIFY(writer.closeWriting());
        }
        QVERIFY(!enabledItems().contains(Item::UnloadData));
        click(Item::UnloadData); // greyed: nothing happens
        QVERIFY(m_messages.isEmpty());

        m_nextPath = file;
        click(Item::LoadData);
        QTRY_VERIFY_WITH_TIMEOUT(rec()->isLoaded(), 20000);
        QVERIFY(m_view->screen()->recordView());
        QCOMPARE(storeFiles(m_temp.path()), 2);
        QCOMPARE(int(m_view->screen()->seriesValues(QStringLiteral("CH2")).size()),
                 CSbqRecording::kWindowPoints);
        // The load ended on its own: the items follow within a refresh.
        QTRY_VERIFY(enabledItems().contains(Item::UnloadData));
        QVERIFY(!enabledItems().contains(Item::LoadData));
        const QString picture = QStringLiteral(KA1_BIN_DIR "/../tests/data-items.png");
        QVERIFY(m_tree->grab().save(picture));
        qInfo("picture of the pane with a recording loaded: %s", qPrintable(picture));

        click(Item::UnloadData);
        QVERIFY(!rec()->isLoaded());
        QVERIFY(!m_view->screen()->recordView());
        QVERIFY(m_view->screen()->seriesValues(QStringLiteral("KA1")).empty());
        QCOMPARE(storeFiles(m_temp.path()), 0);
        QVERIFY(enabledItems().contains(Item::LoadData));
        QVERIFY(!enabledItems().contains(Item::UnloadData));
        QVERIFY(m_messages.isEmpty());
    }

    void imagesFromThePane()
    {
        QVERIFY(m_view->SwitchLeftOn());
        QVERIFY(!enabledItems().contains(Item::UnloadImage));
        m_nextPath = path(QStringLiteral("shot.png"));
        click(Item::SaveImage);
        QVERIFY(QFile::exists(m_nextPath));
        click(Item::LoadImage);
        QVERIFY(rec()->imageShown());
        QVERIFY(enabledItems().contains(Item::UnloadImage));
        click(Item::UnloadImage);
        QVERIFY(!rec()->imageShown());
        QVERIFY(!enabledItems().contains(Item::UnloadImage));
        QVERIFY(m_messages.isEmpty());
    }

    // What the menu changes shows in the pane without a click there; without a view every item is
    // greyed and a click runs nothing.
    void itemsFollowTheView()
    {
        QVERIFY(m_view->SwitchLeftOn());
        m_nextPath = path(QStringLiteral("menu.wav"));
        QVERIFY(m_view->handleCommand(api::cmd::StartRecording));
        QTRY_VERIFY(enabledItems().contains(Item::StopRecording));
        QVERIFY(!enabledItems().contains(Item::StartRecording));
        QVERIFY(m_view->handleCommand(api::cmd::StopRecording));
        QTRY_VERIFY(!enabledItems().contains(Item::StopRecording));

        m_tree->setCommandTarget(nullptr);
        QVERIFY(enabledItems().isEmpty());
        QVERIFY(!m_tree->runDataCommand(Item::StartRecording));
        QVERIFY(!rec()->isRecording());
        QVERIFY(m_messages.isEmpty());
    }
};

QTEST_MAIN(TestDataItems)
#include "tst_data_items.moc"
