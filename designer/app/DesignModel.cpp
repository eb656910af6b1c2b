/*
 * Holds one filter of each kind (FIR, IIR, analog), tracks which one is current and whether it is
 * unsaved, and carries out opening, saving and exporting against the designer's settings. The
 * constructor fills the three filters from DesignMemory. setDesign replaces a kind's filter, keeps
 * its parameters and makes it current; openFile replaces the FIR or IIR filter from a file. Each
 * file operation returns a FileResult built by failure or success and, on success, remembers the
 * folder. Open and save also add the file to the recent list, which emits recentFilesChanged, and
 * save then offers the file to a running instrument.
 */
#include "designer/app/DesignModel.h"

#include "designer/app/DesignMemory.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "platform/core/AppSettings.h"
#include "platform/core/HandoverPublisher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace designer {

namespace {

const QString kLastFolderKey = QStringLiteral("LastFolder");

// Leaves ok at the FileResult default and records the absolute path together with the message.
DesignModel::FileResult failure(const QString& path, const QString& error)
{
    DesignModel::FileResult result;
    result.path = path;
    result.error = error;
    return result;
}

DesignModel::FileResult success(const QString& path)
{
    DesignModel::FileResult result;
    result.ok = true;
    result.path = path;
    return result;
}

QString noFilterMessage()
{
    return QStringLiteral("请先设计滤波器！");
}

} // namespace

DesignModel::DesignModel(platform::AppSettings& settings, QString ipcSuffix, QObject* parent)
    : QObject(parent), m_settings(settings), m_ipcSuffix(std::move(ipcSuffix)),
      m_fir(std::make_unique<dsp::CFirFilter>()), m_iir(std::make_unique<dsp::CIirFilter>()),
      m_alg(std::make_unique<dsp::CAlgFilter>())
{
    // The design dialogs open with what the user accepted last, in this run or an earlier one.
    DesignMemory::restore(m_settings, *m_fir);
    // restore's result is ignored: a kind with nothing usable kept keeps the parameters its filter
    // was constructed with.
    DesignMemory::restore(m_settings, *m_iir);
    DesignMemory::restore(m_settings, *m_alg);
}

DesignModel::~DesignModel() = default;

// Returns nullptr when nothing is current. The pointer stays owned by the model and becomes
// invalid when that kind's filter is replaced.
const dsp::CBasicFilter* DesignModel::currentFilter() const
{
    switch (m_current) {
    case Current::Fir:
        return m_fir.get();
    case Current::Iir:
        return m_iir.get();
    case Current::Analog:
        return m_alg.get();
    case Current::None:
        break;
    }
    return nullptr;
}

// Recomputes the parameter text from the new current filter's Describe, or clears it when which is
// None.
void DesignModel::makeCurrent(Current which, bool unsaved)
{
    m_current = which;
    m_unsaved = unsaved;
    const dsp::CBasicFilter* filter = currentFilter();
    m_parameterText = filter ? QString::fromStdString(filter->Describe()) : QString();
}

// Takes ownership, destroying the previous FIR filter, and writes the new parameters to settings
// before making the filter current and unsaved.
void DesignModel::setDesign(std::unique_ptr<dsp::CFirFilter> filter)
{
    m_fir = std::move(filter);
    DesignMemory::keep(m_settings, *m_fir);
    makeCurrent(Current::Fir, true);
}

void DesignModel::setDesign(std::unique_ptr<dsp::CIirFilter> filter)
{
    m_iir = std::move(filter);
    DesignMemory::keep(m_settings, *m_iir);
    makeCurrent(Current::Iir, true);
}

void DesignModel::setDesign(std::unique_ptr<dsp::CAlgFilter> filter)
{
    // Analog filters have no file format: there is nothing to save, so nothing to lose.
    m_alg = std::move(filter);
    DesignMemory::keep(m_settings, *m_alg);
    makeCurrent(Current::Analog, false);
}

DesignModel::FileResult DesignModel::openFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The whole file is read (without blocking: a pipe or a device is refused at once) and
    // checked into a new object; only a file read in full replaces the filter of its kind.
    std::string error;
    std::unique_ptr<dsp::CBasicFilter> loaded =
        dsp::CBasicFilter::LoadFile(QFile::encodeName(path).toStdString(), error);
    if (!loaded)
        return failure(absolute, error.empty() ? QString::fromUtf8(dsp::CBasicFilter::kFileFormatError)
                                               : QString::fromStdString(error));
    // Only FIR and IIR results are accepted; any other CBasicFilter the loader returns is refused
    // with the format error and freed when loaded goes out of scope.
    if (auto* fir = dynamic_cast<dsp::CFirFilter*>(loaded.get())) {
        // Without release, loaded would also delete the object that m_fir now owns when the
        // function returns.
        loaded.release();
        m_fir.reset(fir);
        // A file just opened counts as saved, and its parameters are not written to DesignMemory.
        makeCurrent(Current::Fir, false);
    } else if (auto* iir = dynamic_cast<dsp::CIirFilter*>(loaded.get())) {
        loaded.release();
        m_iir.reset(iir);
        makeCurrent(Current::Iir, false);
    } else {
        return failure(absolute, QString::fromUtf8(dsp::CBasicFilter::kFileFormatError));
    }
    rememberFolder(absolute);
    addRecentFile(absolute);
    return success(absolute);
}

DesignModel::FileResult DesignModel::saveFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Analog and None both give nullptr, so saving an analog design reports the no-filter message.
    dsp::CBasicFilter* filter = m_current == Current::Fir   ? static_cast<dsp::CBasicFilter*>(m_fir.get())
                                : m_current == Current::Iir ? static_cast<dsp::CBasicFilter*>(m_iir.get())
                                                            : nullptr;
    if (!filter)
        return failure(absolute, noFilterMessage());
    // A file that cannot be written is reported and nothing is handed over.
    if (!filter->WriteFile(QFile::encodeName(absolute).toStdString())) {
        const QString reason = QString::fromStdString(filter->errorText());
        return failure(absolute,
                       QStringLiteral("无法保存文件 %1！%2").arg(QDir::toNativeSeparators(absolute), reason));
    }
    // The unsaved flag, folder, recent list and hand-over change only after a successful write.
    m_unsaved = false;
    rememberFolder(absolute);
    addRecentFile(absolute);
    FileResult result = success(absolute);
    // With an instrument running, it loads the file; without one nothing more happens.
    result.handedOver = platform::HandoverPublisher(m_ipcSuffix).publish(absolute) ==
                        platform::HandoverPublisher::Result::Delivered;
    return result;
}

DesignModel::FileResult DesignModel::exportText(const QString& path, int width, int precision, char format,
                                                int multiplier)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const dsp::CBasicFilter* filter = currentFilter();
    // Text export needs a FIR or IIR filter; a current analog filter gets the same message as no
    // filter at all.
    if (!filter || m_current == Current::Analog)
        return failure(absolute, noFilterMessage());
    if (!filter->ExportText(QFile::encodeName(absolute).toStdString(), width, precision, format, multiplier))
        return failure(absolute, QStringLiteral("无法保存文件 %1！").arg(QDir::toNativeSeparators(absolute)));
    // Unlike open and save, the exports remember the folder but do not add the file to the recent
    // list.
    rememberFolder(absolute);
    return success(absolute);
}

DesignModel::FileResult DesignModel::exportCoefficients(const QString& path,
                                                        dsp::CoefficientExport::Format format,
                                                        dsp::CoefficientExport::NumberType type)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Unlike exportText, an analog filter may be exported here.
    const dsp::CBasicFilter* current = currentFilter();
    if (!current)
        return failure(absolute, noFilterMessage());
    // The C names come from the file's title.
    std::unique_ptr<dsp::CBasicFilter> filter = current->Clone();
    // The clone takes the name, so the model's own filter keeps its name; for example
    // "out/low.pass.h" gives "low.pass", everything before the last dot.
    filter->SetName(QFileInfo(absolute).completeBaseName().toStdString());
    std::string error;
    if (!dsp::CoefficientExport::write(*filter, format, type, QFile::encodeName(absolute).toStdString(),
                                       error))
        return failure(absolute, QStringLiteral("无法导出系数 %1！%2")
                                     .arg(QDir::toNativeSeparators(absolute), QString::fromStdString(error)));
    rememberFolder(absolute);
    return success(absolute);
}

QString DesignModel::lastFolder() const
{
    const QString folder = m_settings.value(kLastFolderKey).toString();
    // Falls back to the process's current directory when no folder is stored or the stored one is
    // no longer a directory.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

QString DesignModel::suggestedFileName(const QString& folder) const
{
    const dsp::CBasicFilter* filter = currentFilter();
    if (!filter)
        return QString();
    const QString hint = QDir(folder).filePath(QStringLiteral("x.fdd"));
    // DefaultFileName is given the path of x.fdd inside folder, converted to the local file-name
    // encoding.
    return QString::fromStdString(filter->DefaultFileName(QFile::encodeName(hint).toStdString()));
}

QStringList DesignModel::recentFiles() const
{
    return m_settings.recentFiles();
}

void DesignModel::rememberFolder(const QString& absolutePath)
{
    // Stores the directory that holds the file, not the file path itself.
    m_settings.setValue(kLastFolderKey, QFileInfo(absolutePath).absolutePath());
}

void DesignModel::addRecentFile(const QString& absolutePath)
{
    m_settings.addRecentFile(absolutePath);
    // The signal follows every change this model makes to the recent list.
    emit recentFilesChanged();
}

} // namespace designer
