/*
 * Builds two read-only tables, KA1's and CH2's, whose rows follow CMeasureStatistics::Measure
 * through kRows and whose columns show current, minimum, maximum, mean and count. addMeasures,
 * reset, clearChannel and setVolts each end in showChannel, which rewrites every cell's text and
 * creates the items on first use. kRows gives each row its name, unit, display factor and
 * decimals; rows in mV switch to volts per channel. Hiding a row is shared: the header menu of
 * either table hides it in both, and the menu's checkmarks read table 0.
 */
#include "instrument/scope/CMeasurePane.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace scope {

namespace {

using Measure = CMeasureStatistics::Measure;

struct Row {
    const char* name;
    const char* unit;
    double factor; // shown value = measured value × factor
    int decimals;
};
// In the order of CMeasureStatistics::Measure.
const Row kRows[CMeasureStatistics::MeasureCount] = {
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "峰峰值"), "mV", 1.0, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "最大值"), "mV", 1.0, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "最小值"), "mV", 1.0, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "平均值"), "mV", 1.0, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "有效值"), "mV", 1.0, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "交流有效值"), "mV", 1.0, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "频率"), "Hz", 1.0, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "周期"), "µs", 1e6, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "占空比"), "%", 1.0, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "上升时间"), "µs", 1e6, 2},
    {QT_TRANSLATE_NOOP("scope::CMeasurePane", "下降时间"), "µs", 1e6, 2},
    {"THD", "%", 1.0, 4},
    {"THD+N", "%", 1.0, 4},
    {"SNR", "dB", 1.0, 2},
    {"SINAD", "dB", 1.0, 2},
    {"ENOB", "bit", 1.0, 2},
};

// Level rows are known by their unit string alone, so any row in "mV" switches to volts.
bool isLevel(const Row& row)
{
    return std::strcmp(row.unit, "mV") == 0;
}

QString rowLabel(const Row& row, bool volts)
{
    // Gives a label such as "峰峰值 (mV)", or "(V)" for a level row in volts; tr() translates here
    // because kRows only marks the names.
    return QStringLiteral("%1 (%2)").arg(CMeasurePane::tr(row.name), volts && isLevel(row)
                                                                         ? QStringLiteral("V")
                                                                         : QString::fromUtf8(row.unit));
}

QString valueText(std::optional<double> v, const Row& row, bool volts)
{
    // An absent measurement and a NaN or infinite value both read as a dash.
    if (!v || !std::isfinite(*v))
        return QStringLiteral("—");
    // Without group separators: the columns stay narrow enough for the pane beside the screen.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Levels arrive in mV: in volts, 1234.6 mV shows as "1.235", with three decimals instead of
    // the row's two.
    if (volts && isLevel(row))
        return locale.toString(*v / 1000.0, 'f', 3);
    // Times in seconds are scaled to µs: a period of 0.00025 s shows as "250.00".
    return locale.toString(*v * row.factor, 'f', row.decimals);
}

} // namespace

CMeasurePane::CMeasurePane(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    const QStringList columns{tr("当前"), tr("最小"), tr("最大"), tr("平均"), tr("次数")};
    // Table 0 is KA1 and table 1 is CH2, matching the channel index of addMeasures.
    for (int c = 0; c < 2; ++c) {
        layout->addWidget(new QLabel(c == 0 ? QStringLiteral("KA1") : QStringLiteral("CH2"), this));
        auto* table = new QTableWidget(CMeasureStatistics::MeasureCount, ColumnCount, this);
        table->setHorizontalHeaderLabels(columns);
        QStringList rows;
        for (const Row& row : kRows)
            rows << rowLabel(row, false);
        table->setVerticalHeaderLabels(rows);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Rows one line high; each column as wide as a value of up to eight characters. The pane
        // does not widen the dock it shares with the other panes (that would narrow the screen):
        // "当前" comes first, and a narrow dock scrolls to the others.
        const QFontMetrics metrics = table->fontMetrics();
        table->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        table->horizontalHeader()->setDefaultSectionSize(
            metrics.horizontalAdvance(QStringLiteral("-0000.00")) + 8);
        table->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        // The lambda captures the table index, so the menu opens under the header that was
        // clicked.
        connect(table->verticalHeader(), &QWidget::customContextMenuRequested, this,
                [this, c](const QPoint& at) { showRowMenu(c, at); });
        m_tables[c] = table;
        layout->addWidget(table);
        // Creates the cells now, so each table shows its rows before the first measurement.
        showChannel(c);
    }
    auto* resetButton = new QPushButton(tr("复位"), this);
    connect(resetButton, &QPushButton::clicked, this, &CMeasurePane::reset);
    layout->addWidget(resetButton);
}

void CMeasurePane::addMeasures(int channel, const WaveMeasures& m)
{
    // Only channels 0 and 1 exist; any other index is ignored.
    if (channel < 0 || channel > 1)
        return;
    m_statistics[channel].add(m);
    showChannel(channel);
}

void CMeasurePane::reset()
{
    for (int c = 0; c < 2; ++c) {
        m_statistics[c].reset();
        showChannel(c);
    }
}

void CMeasurePane::clearChannel(int channel)
{
    if (channel < 0 || channel > 1)
        return;
    m_statistics[channel].reset();
    showChannel(channel);
}

void CMeasurePane::setVolts(int channel, bool volts)
{
    // The same unit again skips the relabelling and the redraw.
    if (channel < 0 || channel > 1 || m_volts[channel] == volts)
        return;
    m_volts[channel] = volts;
    QStringList rows;
    for (const Row& row : kRows)
        rows << rowLabel(row, volts);
    // The headers are rebuilt because the unit is part of each level row's label.
    m_tables[channel]->setVerticalHeaderLabels(rows);
    showChannel(channel);
}

void CMeasurePane::setRowHidden(Measure row, bool hidden)
{
    // Applied to both tables, so a row stays hidden whichever channel is read.
    for (QTableWidget* table : m_tables)
        table->setRowHidden(row, hidden);
}

bool CMeasurePane::isRowHidden(Measure row) const
{
    // Reads table 0 only; setRowHidden changes both tables together.
    return m_tables[0]->isRowHidden(row);
}

void CMeasurePane::showChannel(int channel)
{
    QTableWidget* table = m_tables[channel];
    for (int r = 0; r < CMeasureStatistics::MeasureCount; ++r) {
        const auto& s = m_statistics[channel].statistic(Measure(r));
        const bool volts = m_volts[channel];
        // The count is a plain integer and skips the unit and locale handling.
        const QString texts[ColumnCount] = {valueText(s.current, kRows[r], volts),
                                            valueText(s.minimum, kRows[r], volts),
                                            valueText(s.maximum, kRows[r], volts),
                                            valueText(s.mean, kRows[r], volts), QString::number(s.count)};
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem* item = table->item(r, c);
            // Items are made on the first pass and reused afterwards, keeping their right
            // alignment.
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(r, c, item);
            }
            item->setText(texts[c]);
        }
    }
}

void CMeasurePane::showRowMenu(int channel, const QPoint& at)
{
    QMenu menu(this);
    for (int r = 0; r < CMeasureStatistics::MeasureCount; ++r) {
        QAction* action = menu.addAction(tr(kRows[r].name));
        action->setCheckable(true);
        action->setChecked(!isRowHidden(Measure(r)));
        // Toggling an entry hides or shows the row in both tables, not only in the one whose
        // header was clicked.
        connect(action, &QAction::toggled, this, [this, r](bool shown) { setRowHidden(Measure(r), !shown); });
    }
    // exec blocks until the menu closes; the menu and its actions live on the stack and end with
    // it.
    menu.exec(m_tables[channel]->verticalHeader()->mapToGlobal(at));
}

} // namespace scope
