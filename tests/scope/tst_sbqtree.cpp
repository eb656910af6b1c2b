// The analysis pane "波形处理": its items, the filter library with its messages, the channel filter
// choice, the parameter grid, the boundary above the grid and the designer's hand-over.
#include "FilterFiles.h"
#include "instrument/properties/CPropertyGrid.h"
#include "instrument/scope/CAnalysisTarget.h"
#include "instrument/scope/CSbqTreeCtrl.h"
#include "instrument/scope/CTextProp.h"
#include "instrument/scope/engine/CChannelFilters.h"
#include "platform/core/HandoverPublisher.h"
#include "platform/core/HandoverReceiver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUuid>

#include <random>

using scope::CSbqTreeCtrl;
using Item = scope::CAnalysisSelection::Item;

namespace {

// Records what the pane asks of the view; the channels' filters run as the view runs them.
class FakeTarget : public scope::CAnalysisTarget
{
public:
    void setTimeOp(int op) override { timeOp = op; }
    void selectAnalysis(Item item, bool checked) override { selections.push_back({item, checked}); }
    void setWindowType(int type) override { window = type; }
    // Besides keeping the name for the checks, the filter is installed into the real
    // CChannelFilters, so filtered() runs exactly the coefficients the pane handed over.
    void setChannelFilter(int channel, const dsp::CBasicFilter& filter) override
    {
        filters[channel] = QString::fromStdString(filter.GetName());
        channels.setFilter(channel, filter);
    }
    void switchChannelFilterOff(int channel) override
    {
        // An empty name stands for "off"; tests check isEmpty() to see that a channel stopped.
        filters[channel].clear();
        channels.switchOff(channel);
    }
    int sampleRate() const override { return rate; }

    // A block through the channel's filter, from rest.
    std::vector<int32_t> filtered(int channel, std::vector<int32_t> x)
    {
        // The history is cleared before every block, so each call starts from rest, as convolve()
        // does; without this, a second call would carry samples over from the previous block and
        // no longer match convolve().
        channels.resetHistory();
        // This filters the by-value copy in place, so the caller's block stays as it was and can
        // be reused for the next channel or comparison.
        channels.filterBlock(channel, x.data(), int(x.size()));
        return x;
    }

    // 48000 until a test changes it; filterOfAnotherRate moves it to 11025, 48000 and 44100 to
    // trigger and clear the rate marks.
    int rate = 48000;
    int timeOp = 0;
    // It stays -1 until setWindowType is called, so a later 0 shows that a call really happened.
    int window = -1;
    std::vector<std::pair<Item, bool>> selections;
    QString filters[2];
    // It lives as long as the FakeTarget; makeTree replaces the whole object, so filters from an
    // earlier test do not leak into the next.
    scope::CChannelFilters channels;
};

// Samples that are multiples of 4, so that taps of quarters give exact sums.
std::vector<int32_t> block(int n, unsigned seed)
{
    // A fixed seed makes each block reproducible, so block(300, 5) is the same in every run.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> value(-5000, 5000);
    std::vector<int32_t> x(size_t(n), 0);
    // Values run from -20000 to 20000 in steps of 4; a tap of 0.25, 0.5 or 0.75 times such a value
    // is an integer (0.75 × -20000 = -15000), so the double sums are exact.
    for (int32_t& v : x)
        v = 4 * value(random);
    return x;
}

// The direct convolution of x with h, from rest.
std::vector<int32_t> convolve(const std::vector<int32_t>& x, const std::vector<double>& h)
{
    std::vector<int32_t> y(x.size(), 0);
    for (size_t i = 0; i < x.size(); ++i) {
        double sum = 0;
        // j <= i leaves out samples before the block, which treats them as zero, the same "from
        // rest" start that filtered() gets from resetHistory.
        for (size_t j = 0; j < h.size() && j <= i; ++j)
            sum += h[j] * x[i - j];
        // The cast truncates toward zero, but with the multiples-of-4 input and quarter taps the
        // sum is already an integer, so nothing is lost.
        y[i] = int32_t(sum);
    }
    return y;
}

} // namespace

class TstSbqTree : public QObject
{
    Q_OBJECT

private:
    // It holds every filter file for the whole run and is removed with the test object;
    // initTestCase checks that it was created.
    QTemporaryDir m_dir;
    QStringList m_messages;
    // Each question the pane asks is recorded here; m_answer is what the question sink returns, so
    // a test sets it before the action that asks.
    QStringList m_questions;
    bool m_answer = false;
    // The trees hold a pointer to this member, which outlives each tree made in a test; makeTree
    // assigns a fresh value in place, so the address stays the same.
    FakeTarget m_target;

    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Writes a FIR with these taps at the relative path (folders made as needed).
    QString writeTaps(const QString& relative, const std::vector<double>& taps) const
    {
        const QString path = file(relative);
        QDir().mkpath(QFileInfo(path).path());
        // An empty string is returned when writing fails, so a QCOMPARE against the expected path
        // fails instead of loading a missing file.
        return filterfiles::writeFirTaps(path.toStdString(), taps) ? path : QString();
    }

    // Taps of the two lp.fdd of the folders a and b.
    const std::vector<double> m_tapsA{0.5, 0.25, -0.25};
    // The two leading zeros delay B's response by two samples, which makes its output plainly
    // differ from A's on the same block.
    const std::vector<double> m_tapsB{0.0, 0.0, 1.0, -0.75, 0.5};

    std::unique_ptr<CSbqTreeCtrl> makeTree()
    {
        // The sinks' records and the target are reset, so counts such as m_messages.size() start
        // from zero in each test.
        m_messages.clear();
        m_questions.clear();
        m_target = FakeTarget();
        // Unlike the hand-over tests, which pass a suffix and true, this tree gets an empty string
        // and false.
        auto tree = std::make_unique<CSbqTreeCtrl>(QString(), false);
        tree->setTarget(&m_target);
        tree->setMessageSink([this](const QString& text) { m_messages << text; });
        tree->setQuestionSink([this](const QString& text) {
            m_questions << text;
            // The answer is read when the question is asked, not when the sink is installed, so
            // changing m_answer later still takes effect.
            return m_answer;
        });
        // The height of 700 drives the numbers below: the grid share 0.6 gives 420, a drag to 350
        // gives 0.5, and 5 ÷ 700 is under 0.05.
        tree->resize(300, 700);
        return tree;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // These files are written once and shared by every test; each test only loads them into
        // its own tree.
        QVERIFY(filterfiles::writeFirLowpass(file("fir_lp.fdd").toStdString()));
        QVERIFY(filterfiles::writeIirLowpass(file("iir_lp.fdd").toStdString()));
        // Files d0 to d10 give eleven distinct filters, one more than the ten slots that
        // eleventhFilter fills.
        for (int i = 0; i < 11; ++i)
            QVERIFY(filterfiles::writeFirDelay(file(QStringLiteral("d%1.fdd").arg(i)).toStdString(), i, 1.0));
    }

    void itemsInOrderWithTheirInitialMarks()
    {
        auto tree = makeTree();
        QStringList texts;
        // The iterator walks the whole tree depth-first, parents before children, and reads the
        // UserRole data rather than the shown text.
        for (QTreeWidgetItemIterator it(tree->tree()); *it; ++it)
            texts << (*it)->data(0, Qt::UserRole).toString();
        const QStringList expected{
            "时域分析",     "示波特性",   "波形相加",     "波形相减",     "波形相乘", "相关性分析",
            "自相关分析",   "互相关分析", "频域分析",     "频谱分析",     "线性频谱", "对数频谱",
            "相频频谱",     "自功率谱",   "线性自功率谱", "对数自功率谱", "互功率谱", "线性互功率谱",
            "对数互功率谱", "滤波器",     "已设计滤波器", "滤波处理",     "KA1滤波",  "CH2滤波",
            "数据操作",     "数据",       "开始记录",     "停止记录",     "载入数据", "卸除数据",
            "导出数据…",    "复制数据",   "图像",         "保存图像",     "载入图像", "卸除图像"};
        QCOMPARE(texts, expected);
        QVERIFY(tree->marked("示波特性"));
        QVERIFY(tree->marked("线性频谱"));
        QVERIFY(!tree->marked("对数频谱"));
        QVERIFY(!tree->filteringChecked());
        // The window list is a combo box found by the object name of its item.
        QCOMPARE(tree->tree()->findChild<QComboBox*>("频域分析")->currentText(), QStringLiteral("不加窗"));
        QCOMPARE(tree->tree()->palette().color(QPalette::Base).isValid(), true);
    }

    void analysisMarksAndWindow()
    {
        auto tree = makeTree();
        // Clicking a different analysis item unmarks the one marked before, even across groups: a
        // spectrum item gives way to a correlation item and that to a power-spectrum item.
        tree->tree()->findChild<QAbstractButton*>("对数频谱")->click();
        QVERIFY(tree->marked("对数频谱"));
        QVERIFY(!tree->marked("线性频谱"));
        tree->tree()->findChild<QAbstractButton*>("互相关分析")->click();
        QVERIFY(tree->marked("互相关分析"));
        QVERIFY(!tree->marked("对数频谱"));
        tree->tree()->findChild<QAbstractButton*>("线性自功率谱")->click();
        QVERIFY(!tree->marked("互相关分析"));
        QVERIFY(tree->marked("线性自功率谱"));
        // There is one selectAnalysis call per click, in click order, so index 1 is the
        // cross-correlation click.
        QCOMPARE(m_target.selections.size(), size_t(3));
        QCOMPARE(m_target.selections[1].first, Item::CrossCorrelation);

        tree->tree()->findChild<QAbstractButton*>("波形相减")->click();
        QCOMPARE(m_target.timeOp, 2);
        // The window index reaches the target one lower: 4 becomes 3 and 1 becomes 0.
        tree->chooseWindow(4);
        QCOMPARE(m_target.window, 3); // "海明窗"
        tree->chooseWindow(1);
        QCOMPARE(m_target.window, 0); // "矩形窗"
    }

    void noFilterLoaded()
    {
        auto tree = makeTree();
        // With nothing loaded, the channel list holds only a single placeholder entry.
        QCOMPARE(tree->openChannelList(0), QStringList{"无滤波器"});
        // Ticking the box without a chosen filter is refused: a message goes out and the box falls
        // back to unticked.
        tree->setFilteringChecked(true);
        QCOMPARE(m_messages, QStringList{"你还没有选择滤波器或设计了但是没有选择，无法启动滤波处理！"});
        QVERIFY(!tree->filteringChecked());
    }

    void sameFileTwice()
    {
        auto tree = makeTree();
        tree->loadFilterFile(file("fir_lp.fdd"));
        QCOMPARE(tree->filterItemNames(), QStringList{"fir_lp"});
        // The duplicate path asks first; refusing leaves the single slot as it was.
        m_answer = false;
        tree->loadFilterFile(file("fir_lp.fdd"));
        QCOMPARE(m_questions, QStringList{"该滤波器已加载，是否重新加载！"});
        QCOMPARE(tree->filterSlots().count(), 1);
        m_answer = true;
        // The replace turns the name back into the first path, so this is the same file again;
        // agreeing reloads it into the same single slot.
        tree->loadFilterFile(file("FIR_LP.fdd").replace("FIR_LP", "fir_lp"));
        QCOMPARE(m_questions.size(), 2);
        QCOMPARE(tree->filterSlots().count(), 1);
        QCOMPARE(tree->filterItemNames(), QStringList{"fir_lp"});
        // Once a filter exists, the list starts with its "off" entry followed by the filter names.
        QCOMPARE(tree->openChannelList(1), (QStringList{"不滤波", "fir_lp"}));
    }

    void refusedFile()
    {
        auto tree = makeTree();
        QFile bad(file("bad.fdd"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The .fdd extension with unreadable contents is reported as a format error, and nothing
        // is added.
        bad.write("FIR garbage");
        bad.close();
        tree->setFileChooser([this] { return file("bad.fdd"); });
        tree->addFilterFromDialog();
        QCOMPARE(m_messages, QStringList{"文件格式错误！"});
        QVERIFY(tree->filterItemNames().isEmpty());
        tree->setFileChooser([this] { return file("notes.txt"); });
        // The message count stays 1, so a wrong extension gives neither a filter nor a message.
        tree->addFilterFromDialog(); // another extension: ignored
        QCOMPARE(m_messages.size(), 1);
    }

    void eleventhFilter()
    {
        auto tree = makeTree();
        for (int i = 0; i < 10; ++i) {
            // Each lambda captures i by value, so every chooser returns its own file.
            tree->setFileChooser([this, i] { return file(QStringLiteral("d%1.fdd").arg(i)); });
            tree->addFilterFromDialog();
        }
        QCOMPARE(tree->filterItemNames().size(), 10);
        tree->setFileChooser([this] { return file("d10.fdd"); });
        tree->addFilterFromDialog();
        QCOMPARE(m_messages, QStringList{"最多只能有10个滤波器！"});
        QCOMPARE(tree->filterItemNames().size(), 10);
        // The designer's save with every slot taken: no box, but the user is told.
        tree->loadFilterFile(file("d10.fdd"));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(tree->note().contains("d10"));
        QCOMPARE(tree->filterItemNames().size(), 10);
    }

    void channelFilterChoices()
    {
        auto tree = makeTree();
        tree->loadFilterFile(file("fir_lp.fdd"));
        tree->loadFilterFile(file("iir_lp.fdd"));
        QCOMPARE(tree->openChannelList(0), (QStringList{"不滤波", "fir_lp", "iir_lp"}));
        // Choosing a filter for a channel also ticks the filtering box, without a separate
        // setFilteringChecked call.
        tree->chooseChannelFilter(0, "fir_lp");
        QCOMPARE(m_target.filters[0], QStringLiteral("fir_lp"));
        QVERIFY(tree->filteringChecked());
        tree->chooseChannelFilter(1, "iir_lp");
        QCOMPARE(m_target.filters[1], QStringLiteral("iir_lp"));
        // "不滤波" on one channel stops only that channel; the other keeps its filter.
        tree->chooseChannelFilter(0, "不滤波");
        QVERIFY(m_target.filters[0].isEmpty());
        QCOMPARE(m_target.filters[1], QStringLiteral("iir_lp"));
        QVERIFY(tree->filteringChecked());
        tree->chooseChannelFilter(1, "不滤波");
        QVERIFY(!tree->filteringChecked());
        QVERIFY(m_target.filters[1].isEmpty());
        // Ticking the box again gives each channel its chosen filter back.
        tree->chooseChannelFilter(1, "fir_lp");
        // Unticking switches channel 1 off but keeps its choice, so ticking again hands the same
        // filter back.
        tree->setFilteringChecked(false);
        QVERIFY(m_target.filters[1].isEmpty());
        tree->setFilteringChecked(true);
        QCOMPARE(m_target.filters[1], QStringLiteral("fir_lp"));
    }

    // A filter designed for another rate than the channels run at is marked in the tree and the
    // channels' lists and runs only when the user agrees; a rate the user changes asks again.
    void filterOfAnotherRate()
    {
        auto tree = makeTree();
        // The rate is set before loading, so the marks are worked out as the files are read.
        m_target.rate = 11025;
        tree->loadFilterFile(file("fir_lp.fdd")); // designed for 48000 Hz
        // slow.fdd is written for 11025 Hz, the channels' rate, so it gets no mark.
        QVERIFY(filterfiles::writeFirLowpass(file("slow.fdd").toStdString(), 11025, 1000, 2000));
        tree->loadFilterFile(file("slow.fdd"));
        const QString mark = QStringLiteral("设计采样率 48000 Hz");
        // The mark follows two spaces after the name in the tree text, while filterItem() still
        // finds the item by its bare name.
        QCOMPARE(tree->filterItem("fir_lp")->text(0), QStringLiteral("fir_lp  ") + mark);
        QCOMPARE(tree->filterItem("slow")->text(0), QStringLiteral("slow"));
        // openChannelList() gives bare names; the combo box shown below carries the marks in its
        // item texts.
        QCOMPARE(tree->openChannelList(0), (QStringList{"不滤波", "fir_lp", "slow"}));
        auto* list = tree->tree()->findChild<QComboBox*>(QStringLiteral("KA1滤波"));
        QVERIFY(list);
        QCOMPARE(list->itemText(1), QStringLiteral("fir_lp  ") + mark);
        QCOMPARE(list->itemText(2), QStringLiteral("slow"));

        // Refused: nothing runs and the list goes back; a fitting filter runs without a question.
        m_answer = false;
        // The choice is saved so the refusal can be checked to put both the pane's choice and the
        // visible list back.
        const QString before = tree->channelChoice(0);
        tree->chooseChannelFilter(0, "fir_lp");
        QCOMPARE(m_questions.size(), 1);
        // On failure, QVERIFY2 prints the actual question, which helps when its wording changes.
        QVERIFY2(m_questions.first().contains(QStringLiteral("48000 Hz，与采样率 11025 Hz 不符")),
                 qPrintable(m_questions.first()));
        QVERIFY(m_target.filters[0].isEmpty());
        QVERIFY(!tree->filteringChecked());
        QCOMPARE(tree->channelChoice(0), before);
        QCOMPARE(list->currentText(), before);
        // A filter whose rate fits runs at once: the question count stays at 1.
        tree->chooseChannelFilter(1, "slow");
        QCOMPARE(m_questions.size(), 1);
        QCOMPARE(m_target.filters[1], QStringLiteral("slow"));

        // Agreed: it runs, and the closed list shows its mark.
        m_answer = true;
        tree->chooseChannelFilter(0, "fir_lp");
        QCOMPARE(m_questions.size(), 2);
        QCOMPARE(m_target.filters[0], QStringLiteral("fir_lp"));
        // Even the closed list shows the marked text of the running filter.
        QCOMPARE(list->currentText(), QStringLiteral("fir_lp  ") + mark);

        // The user goes to 48000 Hz: the marks move to the other filter, which is asked about.
        m_answer = false;
        m_target.rate = 48000;
        // true means the user changed the rate: the marks are recomputed and any running filter
        // that no longer fits is asked about again; refused here, so channel 1 stops.
        tree->followSampleRate(true);
        QCOMPARE(tree->filterItem("fir_lp")->text(0), QStringLiteral("fir_lp"));
        QCOMPARE(tree->filterItem("slow")->text(0), QStringLiteral("slow  设计采样率 11025 Hz"));
        QCOMPARE(m_questions.size(), 3);
        QVERIFY(m_questions.last().contains(QStringLiteral("“slow”")));
        QVERIFY(m_target.filters[1].isEmpty());
        QCOMPARE(m_target.filters[0], QStringLiteral("fir_lp"));
        // Channel 0 still runs, so the box stays ticked.
        QVERIFY(tree->filteringChecked());

        // A rate the source changed by itself only moves the marks.
        m_target.rate = 44100;
        // false means the source changed the rate by itself: marks move, nothing is asked, and
        // running filters keep running; fir_lp still differs from 44100, so its mark stays.
        tree->followSampleRate(false);
        QCOMPARE(m_questions.size(), 3);
        QCOMPARE(m_target.filters[0], QStringLiteral("fir_lp"));
        QCOMPARE(list->currentText(), QStringLiteral("fir_lp  ") + mark);
        // Ticking the box again asks before a filter that does not fit runs.
        tree->setFilteringChecked(false);
        // Re-ticking asks about fir_lp again; the refusal leaves channel 0 off and, with no
        // channel running, the box unticked.
        tree->setFilteringChecked(true);
        QCOMPARE(m_questions.size(), 4);
        QVERIFY(m_target.filters[0].isEmpty());
        QVERIFY(!tree->filteringChecked());
    }

    void deleteOnlyUnusedFilters()
    {
        auto tree = makeTree();
        tree->loadFilterFile(file("fir_lp.fdd"));
        tree->loadFilterFile(file("iir_lp.fdd"));
        tree->chooseChannelFilter(1, "iir_lp");
        // A filter in use by a channel cannot be deleted; the message explains why and both items
        // stay.
        tree->deleteFilter(tree->filterItem("iir_lp"));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith("你正在使用该滤波器滤波处理"));
        QCOMPARE(tree->filterItemNames(), (QStringList{"fir_lp", "iir_lp"}));
        // An unrelated filter goes, by the menu command or by the Delete key.
        tree->tree()->setCurrentItem(tree->filterItem("fir_lp"));
        // The Delete key removes the current item, here an unused filter, with no message, and
        // frees its slot.
        QTest::keyClick(tree->tree(), Qt::Key_Delete);
        QCOMPARE(tree->filterItemNames(), QStringList{"iir_lp"});
        QCOMPARE(tree->filterSlots().count(), 1);
        QCOMPARE(m_messages.size(), 1);
    }

    void parameterGrid_data()
    {
        QTest::addColumn<QString>("name");
        // "shown" lists the parameter numbers visible for this filter type, and "values" gives
        // their expected texts in the same order; an empty text means the value is not compared.
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("FIR") << "fir_lp" << QList<int>{1, 2, 3, 6, 7, 4, 5}
                             << QStringList{"fir_lp", "低通", "48000", "2000", "4000", "汉宁窗", ""};
        QTest::newRow("IIR") << "iir_lp" << QList<int>{1, 2, 3, 6, 7, 18, 19, 20}
                             << QStringList{"iir_lp", "低通",     "48000", "2000",
                                            "6000",   "巴特沃斯", "",      "双线性变换法"};
    }

    void parameterGrid()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, shown);
        QFETCH(QStringList, values);
        auto tree = makeTree();
        tree->show();
        tree->loadFilterFile(file("fir_lp.fdd"));
        tree->loadFilterFile(file("iir_lp.fdd"));
        QVERIFY(!tree->gridShown());
        QTreeWidgetItem* item = tree->filterItem(name);
        QVERIFY(item);
        // The grid appears only after a filter item is clicked; emitting the signal stands in for
        // the mouse.
        emit tree->tree()->itemClicked(item, 0);
        QVERIFY(tree->gridShown());
        // All 20 parameters exist for every filter, and only their visibility depends on the type:
        // FIR shows 7 and IIR 8.
        for (int number = 1; number <= 20; ++number) {
            scope::CTextProp* prop = tree->parameter(number);
            QVERIFY(prop);
            const qsizetype at = shown.indexOf(number);
            QCOMPARE(!prop->item()->isHidden(), at >= 0);
            if (at >= 0 && !values.at(at).isEmpty())
                QCOMPARE(prop->valueText(), values.at(at));
        }
        // The values not compared above are checked loosely: at least one of parameter 19 or
        // parameter 5 must hold a positive number.
        QVERIFY(tree->parameter(19)->valueText().toInt() > 0 || tree->parameter(5)->valueText().toInt() > 0);
        // The grid sits below the tree at the tree's share of the height.
        QCOMPARE(tree->tree()->height(), int(tree->height() * 0.6));
        // Clicking an item that is not a filter hides the grid again.
        emit tree->tree()->itemClicked(tree->findItem("开始记录"), 0);
        QVERIFY(!tree->gridShown());
    }

    void boundaryShare()
    {
        auto tree = makeTree();
        tree->show();
        tree->loadFilterFile(file("fir_lp.fdd"));
        emit tree->tree()->itemClicked(tree->filterItem("fir_lp"), 0);
        // The boundary is the splitter's handle right below the tree; the mouse drags it with the
        // left button (global positions, as the handle reads them).
        QSplitterHandle* handle = tree->splitter()->handle(1);
        // QRect::bottom() is top + height - 1, so the handle starting one pixel lower means it
        // touches the tree with no gap.
        QCOMPARE(handle->geometry().top(), tree->tree()->geometry().bottom() + 1);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(100, 3));
        QCOMPARE(handle->cursor().shape(), Qt::SplitVCursor);
        auto dragTo = [&](int y) {
            // The move is sent at y + 3, the same offset inside the handle as the press at 3, so
            // the handle's top lands at y in splitter coordinates.
            const QPointF global = tree->splitter()->mapToGlobal(QPointF(100, y + 3));
            QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(global), global, Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
        };
        dragTo(350);
        // A drag to 350 of 700 gives a share of exactly 0.5.
        QCOMPARE(tree->share(), 0.5);
        dragTo(5); // 5 ÷ 700 is below 0.05: refused
        QCOMPARE(tree->share(), 0.5);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(100, 3));
        // After release the tree takes the accepted share: 0.5 × 700 = 350.
        QCOMPARE(tree->tree()->height(), 350);
    }

    void dataItemsReportTheirCommands()
    {
        auto tree = makeTree();
        // The spy records every dataCommand in the order it is emitted.
        QSignalSpy spy(tree.get(), &CSbqTreeCtrl::dataCommand);
        const char* texts[] = {"开始记录", "停止记录", "载入数据", "卸除数据",
                               "保存图像", "载入图像", "卸除图像"};
        for (const char* text : texts)
            emit tree->tree()->itemClicked(tree->findItem(QString::fromUtf8(text)), 0);
        QCOMPARE(spy.count(), 7);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(spy.at(i).at(0).value<CSbqTreeCtrl::DataItem>(), CSbqTreeCtrl::DataItem(i));
    }

    void twoFiltersOfOneName_data()
    {
        // Each row deletes one of the two and checks that the other survives intact.
        QTest::addColumn<int>("deleted"); // 0: the one in folder a, 1: the one in folder b
        QTest::newRow("a") << 0;
        QTest::newRow("b") << 1;
    }

    // lp.fdd in two folders: two filters, told apart in the lists, each applied and deleted on its own.
    void twoFiltersOfOneName()
    {
        QFETCH(int, deleted);
        auto tree = makeTree();
        const QString paths[2] = {writeTaps("a/lp.fdd", m_tapsA), writeTaps("b/lp.fdd", m_tapsB)};
        const std::vector<double> taps[2] = {m_tapsA, m_tapsB};
        const QString labels[2] = {QStringLiteral("lp (…/a)"), QStringLiteral("lp (…/b)")};
        tree->loadFilterFile(paths[0]);
        tree->loadFilterFile(paths[1]);
        // Different paths with one base name raise no reload question.
        QVERIFY(m_questions.isEmpty());
        // Same-named filters are shown with their folder to tell them apart, and each tooltip
        // carries the full path.
        QCOMPARE(tree->filterItemNames(), (QStringList{labels[0], labels[1]}));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(tree->filterItem(labels[i])->toolTip(0), paths[i]);
        QCOMPARE(tree->openChannelList(0), (QStringList{"不滤波", labels[0], labels[1]}));

        // Each channel filters through the one chosen for it.
        const std::vector<int32_t> x = block(300, 5);
        tree->chooseChannelFilter(0, labels[0]);
        tree->chooseChannelFilter(1, labels[1]);
        QVERIFY(tree->filteringChecked());
        for (int channel = 0; channel < 2; ++channel)
            QCOMPARE(m_target.filtered(channel, x), convolve(x, taps[channel]));

        // Deleting one in use is refused; once its channel stops, it alone goes.
        const int kept = 1 - deleted;
        // The filter to be deleted is still in use, so the request is refused with the single
        // message.
        tree->deleteFilter(tree->filterItem(labels[deleted]));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(tree->filterItemNames().size(), 2);
        tree->chooseChannelFilter(deleted, QStringLiteral("不滤波"));
        // With its channel stopped, the same filter now goes without a new message.
        tree->deleteFilter(tree->filterItem(labels[deleted]));
        QCOMPARE(m_messages.size(), 1);
        // Once the name is unique again, the label drops its folder, and the kept channel's choice
        // follows the rename.
        QCOMPARE(tree->filterItemNames(), QStringList{"lp"});
        QCOMPARE(tree->filterItem("lp")->toolTip(0), paths[kept]);
        QCOMPARE(tree->channelChoice(kept), QStringLiteral("lp"));
        QCOMPARE(tree->openChannelList(deleted), (QStringList{"不滤波", "lp"}));
        QVERIFY(tree->filteringChecked());
        QCOMPARE(m_target.filtered(kept, x), convolve(x, taps[kept]));
        // The stopped channel passes the block through unchanged.
        QCOMPARE(m_target.filtered(deleted, x), x);
        // The other channel can take the one that is left.
        tree->chooseChannelFilter(deleted, QStringLiteral("lp"));
        // The freed channel can take the remaining filter and then gives that filter's
        // convolution.
        QCOMPARE(m_target.filtered(deleted, x), convolve(x, taps[kept]));
    }

    // The designer saves to one path twice, the second time a changed filter: one item, read again,
    // and the channel filtering through it takes the new coefficients.
    void handoverOfOnePathTwiceReloads()
    {
        m_messages.clear();
        m_questions.clear();
        m_target = FakeTarget();
        // A fresh suffix per run keeps this receiver apart from other trees or runs that use a
        // hand-over of their own.
        const QString suffix = QStringLiteral("tree-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        CSbqTreeCtrl tree(suffix, true);
        tree.setTarget(&m_target);
        tree.setMessageSink([this](const QString& text) { m_messages << text; });
        tree.setQuestionSink([this](const QString& text) {
            m_questions << text;
            // Every question is agreed to, so the second hand-over of the path reloads it.
            return true;
        });
        const QString path = writeTaps("saved/lp.fdd", m_tapsA);
        platform::HandoverPublisher publisher(suffix);
        QCOMPARE(publisher.publish(path), platform::HandoverPublisher::Result::Delivered);
        // QTRY_COMPARE spins the event loop until the delivered path has been loaded or the wait
        // runs out.
        QTRY_COMPARE(tree.filterItemNames(), QStringList{"lp"});
        tree.chooseChannelFilter(0, QStringLiteral("lp"));
        const std::vector<int32_t> x = block(200, 8);
        QCOMPARE(m_target.filtered(0, x), convolve(x, m_tapsA));

        // The same path is rewritten with B's taps; writeTaps returns the path unchanged.
        QCOMPARE(writeTaps("saved/lp.fdd", m_tapsB), path);
        QCOMPARE(publisher.publish(path), platform::HandoverPublisher::Result::Delivered);
        // Handing over an already loaded path asks the reload question once, and the answer here
        // is yes.
        QTRY_COMPARE(m_questions, QStringList{"该滤波器已加载，是否重新加载！"});
        QCOMPARE(tree.filterItemNames(), QStringList{"lp"});
        QCOMPARE(tree.filterSlots().count(), 1);
        // Channel 0 filters through B's taps without being chosen again, so the reload replaced
        // the coefficients in the running channel.
        QCOMPARE(m_target.filtered(0, x), convolve(x, m_tapsB));
        QVERIFY(m_messages.isEmpty());
    }

    void handoverLoadsAnnouncedPaths()
    {
        const QString suffix = QStringLiteral("tree-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        CSbqTreeCtrl tree(suffix, true);
        tree.setMessageSink([this](const QString& text) { m_messages << text; });
        QVERIFY(tree.receiver());
        // With a suffix and true, the tree owns an open receiver, and its note stays empty.
        QCOMPARE(tree.receiver()->state(), platform::HandoverReceiver::State::Open);
        QVERIFY(tree.note().isEmpty());
        QCOMPARE(platform::HandoverPublisher(suffix).publish(file("iir_lp.fdd")),
                 platform::HandoverPublisher::Result::Delivered);
        QTRY_COMPARE(tree.filterItemNames(), QStringList{"iir_lp"});

        // A second instrument finds the hand-over taken and says so.
        CSbqTreeCtrl second(suffix, true);
        // The receiver for this suffix is already held by the first tree, so the second reports it
        // as owned elsewhere and leaves a note.
        QCOMPARE(second.receiver()->state(), platform::HandoverReceiver::State::OwnedElsewhere);
        QVERIFY(!second.note().isEmpty());
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TstSbqTree)
#include "tst_sbqtree.moc"
