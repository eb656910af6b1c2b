/*
 * Builds the table of every menu and tool-bar command once, on first use, and looks entries up by
 * command number. makeCatalog lists the entries through command(), which fills one CommandInfo and
 * turns a short icon name into a resource path. all() keeps the table in a function-local static,
 * so callers get references that stay valid until the program ends. find() scans that same table,
 * and other code such as CustomizeDialog::resetAll reads the default shortcuts from it.
 */
#include "instrument/shell/CommandCatalog.h"

#include "instrument/api/CommandIds.h"

namespace shell {

namespace {

// Maps a bare icon name to its path in the Qt resources. For example, "save" becomes
// ":/instrument/icons/save.png". The name is read as Latin-1, so it should be plain ASCII.
QString iconPath(const char* name)
{
    return QStringLiteral(":/instrument/icons/%1.png").arg(QString::fromLatin1(name));
}

// The trailing parameters default to no icon, an empty shortcut and not checkable, so most entries
// pass only the number and the three texts.
CommandInfo command(int id, const QString& text, const QString& tip, const QString& help,
                    const char* icon = nullptr, const QKeySequence& key = QKeySequence(),
                    bool checkable = false)
{
    CommandInfo info;
    info.id = id;
    info.text = text;
    info.toolTip = tip;
    info.statusTip = help;
    // A null icon name leaves the path empty, which CommandInfo takes to mean the command has no
    // icon. An empty name would still give a path, ":/instrument/icons/.png".
    info.icon = icon ? iconPath(icon) : QString();
    // The shortcut stored here is only the default. CustomizeDialog::resetAll restores shortcuts
    // from this value, so changing it also changes what "reset all" gives.
    info.shortcut = key;
    // Checkable entries are the toggles: the status bar, the looks, full screen, the panes,
    // tracking, selection, image loading and the three layouts.
    info.checkable = checkable;
    return info;
}

// Called only by all(), so the texts are built once. The order of the list is the order that all()
// returns and that find() searches. If a number appeared twice, find() would return the earlier
// entry.
std::vector<CommandInfo> makeCatalog()
{
    using namespace api::cmd;
    // One status-tip pattern is shared by the four look commands. Each look fills %1 with its own
    // name through look.arg(), so changing this wording changes all four tips.
    const QString look = QStringLiteral("将程序的外观切换为“%1”");
    // The grouping comments inside the list only group related entries. Nothing in the code
    // depends on where an entry sits apart from the search order of find().
    return {
        // Standard commands.
        command(FileNew, QStringLiteral("新建(&N)..."), QStringLiteral("新建"),
                QStringLiteral("转到函数发生器或示波器文档"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_N)),
        command(FileOpen, QStringLiteral("打开(&O)..."), QStringLiteral("打开"),
                QStringLiteral("打开一个文件"), "open"),
        command(FileSave, QStringLiteral("保存(&S)"), QStringLiteral("保存"),
                QStringLiteral("保存当前视图的数据"), "save", QKeySequence(Qt::CTRL | Qt::Key_S)),
        command(FilePrint, QStringLiteral("打印(&P)..."), QStringLiteral("打印"),
                QStringLiteral("打印当前视图"), "print", QKeySequence(Qt::CTRL | Qt::Key_P)),
        command(Guide, QStringLiteral("使用说明(&U)"), QStringLiteral("使用说明"),
                QStringLiteral("打开 KA1 的使用说明"), nullptr, QKeySequence(Qt::Key_F1)),
        command(About, QStringLiteral("关于 KA1(&A)..."), QStringLiteral("关于"),
                QStringLiteral("显示程序的版本信息"), "about"),
        command(Exit, QStringLiteral("退出(&X)"), QStringLiteral("退出"), QStringLiteral("退出程序"), nullptr,
                QKeySequence(Qt::CTRL | Qt::Key_Q)),
        command(Customize, QStringLiteral("&Customize..."), QStringLiteral("Customize..."),
                QStringLiteral("显示或隐藏工具栏，修改命令的快捷键")),
        command(WindowList, QStringLiteral("&Windows..."), QStringLiteral("窗口"),
                QStringLiteral("列出所有文档窗口并激活其中一个")),
        command(NextWindow, QStringLiteral("下一个窗口(&N)"), QStringLiteral("下一个窗口"),
                QStringLiteral("切换到下一个文档窗口"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_Tab)),
        command(PreviousWindow, QStringLiteral("上一个窗口(&P)"), QStringLiteral("上一个窗口"),
                QStringLiteral("切换到上一个文档窗口"), nullptr,
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)),
        command(StatusBar, QStringLiteral("状态栏(&S)"), QStringLiteral("状态栏"),
                QStringLiteral("显示或隐藏状态栏"), nullptr, QKeySequence(), true),

        // Looks.
        command(LookBlue, QStringLiteral("蓝色月光"), QStringLiteral("蓝色月光"),
                look.arg(QStringLiteral("蓝色月光")), nullptr, QKeySequence(), true),
        command(LookBlack, QStringLiteral("黑耀石"), QStringLiteral("黑耀石"),
                look.arg(QStringLiteral("黑耀石")), nullptr, QKeySequence(), true),
        command(LookSilver, QStringLiteral("银色"), QStringLiteral("银色"), look.arg(QStringLiteral("银色")),
                nullptr, QKeySequence(), true),
        command(LookAqua, QStringLiteral("流体"), QStringLiteral("流体"), look.arg(QStringLiteral("流体")),
                nullptr, QKeySequence(), true),

        // Frame and pane commands.
        command(FullScreen, QStringLiteral("全屏显示"), QStringLiteral("全屏显示"),
                QStringLiteral("在全屏显示与普通窗口之间切换"), "fullscreen", QKeySequence(Qt::Key_F11),
                true),
        command(ScopeSettingsPane, QStringLiteral("属性设置"), QStringLiteral("属性设置"),
                QStringLiteral("显示或隐藏示波器的属性设置窗格"), nullptr, QKeySequence(), true),
        command(AnalysisTreePane, QStringLiteral("波形处理"), QStringLiteral("波形处理"),
                QStringLiteral("显示或隐藏波形处理窗格"), nullptr, QKeySequence(), true),
        command(MeasurePane, QStringLiteral("测量"), QStringLiteral("测量"),
                QStringLiteral("显示或隐藏示波器的测量窗格"), nullptr, QKeySequence(), true),
        command(DisplayToolBar, QStringLiteral("显示区域"), QStringLiteral("显示区域"),
                QStringLiteral("显示或隐藏“窗口的显示”工具栏"), nullptr, QKeySequence(), true),
        command(GeneratorSettingsPane, QStringLiteral("属性设置"), QStringLiteral("属性设置"),
                QStringLiteral("显示或隐藏函数发生器的属性设置窗格"), nullptr, QKeySequence(), true),

        // Plot commands.
        command(ZoomArea, QStringLiteral("区域放大"), QStringLiteral("区域放大"),
                QStringLiteral("用鼠标框选一个区域并放大显示"), "zoom-area"),
        command(ZoomInHorizontal, QStringLiteral("水平放大"), QStringLiteral("水平放大"),
                QStringLiteral("水平方向放大波形"), "zoom-in-h"),
        command(ZoomOutHorizontal, QStringLiteral("水平缩小"), QStringLiteral("水平缩小"),
                QStringLiteral("水平方向缩小波形"), "zoom-out-h"),
        command(ZoomInVertical, QStringLiteral("竖直放大"), QStringLiteral("竖直放大"),
                QStringLiteral("竖直方向放大波形（按住 Shift 作用于右侧坐标轴）"), "zoom-in-v"),
        command(ZoomOutVertical, QStringLiteral("竖直缩小"), QStringLiteral("竖直缩小"),
                QStringLiteral("竖直方向缩小波形（按住 Shift 作用于右侧坐标轴）"), "zoom-out-v"),
        command(MoveLeft, QStringLiteral("左移"), QStringLiteral("左移"), QStringLiteral("波形向左移动一格"),
                "move-left"),
        command(MoveRight, QStringLiteral("右移"), QStringLiteral("右移"), QStringLiteral("波形向右移动一格"),
                "move-right"),
        command(MoveUp, QStringLiteral("上移"), QStringLiteral("上移"), QStringLiteral("波形向上移动"),
                "move-up"),
        command(MoveDown, QStringLiteral("下移"), QStringLiteral("下移"), QStringLiteral("波形向下移动"),
                "move-down"),
        command(MouseTracking, QStringLiteral("鼠标跟踪"), QStringLiteral("鼠标跟踪"),
                QStringLiteral("在波形上跟踪鼠标并显示读数"), "tracking", QKeySequence(), true),
        command(AreaSelection, QStringLiteral("区域选择"), QStringLiteral("区域选择"),
                QStringLiteral("用鼠标选择波形的一个区域"), "selection", QKeySequence(), true),

        // Commands of the oscilloscope view.
        command(OpenDataFile, QStringLiteral("打开数据文件(&O)..."), QStringLiteral("打开数据文件"),
                QStringLiteral("载入一个记录的数据文件"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_O)),
        command(StartRecording, QStringLiteral("开始记录"), QStringLiteral("开始记录"),
                QStringLiteral("把采集的波形记录到WAV、文本或HEX文件")),
        command(StopRecording, QStringLiteral("停止记录"), QStringLiteral("停止记录"),
                QStringLiteral("停止记录并关闭记录文件")),
        command(LoadData, QStringLiteral("载入数据"), QStringLiteral("载入数据"),
                QStringLiteral("载入一个记录的数据文件")),
        command(UnloadData, QStringLiteral("卸出数据"), QStringLiteral("卸出数据"),
                QStringLiteral("卸出载入的数据，回到实时显示")),
        command(ExportData, QStringLiteral("导出数据…"), QStringLiteral("导出数据"),
                QStringLiteral("把屏幕显示的波形或当前的分析结果导出为CSV文件")),
        command(CopyData, QStringLiteral("复制数据"), QStringLiteral("复制数据"),
                QStringLiteral("把屏幕显示的波形或当前的分析结果以CSV文本复制到剪贴板")),
        command(SaveImage, QStringLiteral("保存图像"), QStringLiteral("保存图像"),
                QStringLiteral("把示波器屏幕保存为BMP、PNG或SVG图像")),
        command(LoadImage, QStringLiteral("载入图像"), QStringLiteral("载入图像"),
                QStringLiteral("载入一个保存的屏幕图像"), nullptr, QKeySequence(), true),
        command(UnloadImage, QStringLiteral("卸除图像"), QStringLiteral("卸除图像"),
                QStringLiteral("不再显示载入的屏幕图像")),
        command(SingleDisplay, QStringLiteral("单一显示"), QStringLiteral("单一显示"),
                QStringLiteral("只显示示波器屏幕"), "layout-single", QKeySequence(), true),
        command(SplitTopBottom, QStringLiteral("上下分割"), QStringLiteral("上下分割"),
                QStringLiteral("示波器屏幕在上，分析图在下"), "layout-top-bottom", QKeySequence(), true),
        command(SplitLeftRight, QStringLiteral("左右分割"), QStringLiteral("左右分割"),
                QStringLiteral("示波器屏幕在左，分析图在右"), "layout-left-right", QKeySequence(), true),
        command(AutoRange, QStringLiteral("自动"), QStringLiteral("自动"),
                QStringLiteral("重新自动选择 USB 采集模块的采样率和量程"), "auto"),
        command(Calibrate, QStringLiteral("校准..."), QStringLiteral("校准"),
                QStringLiteral("用已知有效值的信号校准通道的满量程")),
    };
}

} // namespace

// Returns the same vector on every call, so addresses taken from it, such as the pointers find()
// returns, never dangle.
const std::vector<CommandInfo>& CommandCatalog::all()
{
    // C++ initialises a function-local static exactly once, even if several threads call all() for
    // the first time together. The first call pays for building every QString and QKeySequence.
    static const std::vector<CommandInfo> catalog = makeCatalog();
    return catalog;
}

// Does a linear search over the whole catalog. With only a few dozen entries this is cheap, and it
// needs no second index that could drift from the list.
const CommandInfo* CommandCatalog::find(int id)
{
    for (const CommandInfo& info : all()) {
        // Compares only the number. The texts, icon and shortcut play no part in the match.
        if (info.id == id)
            return &info;
    }
    // An unknown number gives null. Callers such as resetAll must check for it before reading the
    // shortcut.
    return nullptr;
}

} // namespace shell
