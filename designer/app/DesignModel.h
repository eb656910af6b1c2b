#pragma once

#include "dsp/filters/CoefficientExport.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace dsp {
class CAlgFilter;
class CBasicFilter;
class CFirFilter;
class CIirFilter;
} // namespace dsp
namespace platform {
class AppSettings;
}

namespace designer {

// The designer's data, without a window: the three filters (FIR, IIR, analog) and which of them is
// current, the current filter's description for the parameter pane, whether the current design is
// saved, and the file operations on it: opening filter files, saving them and handing every saved
// file to a running instrument, and writing the coefficient text and the coefficient exports. It
// shows nothing itself: every file operation returns how it went, with the message for the user
// when it failed, and the window decides what to show.
class DesignModel : public QObject
{
    Q_OBJECT

public:
    enum class Current { None, Fir, Iir, Analog };

    // The outcome of a file operation.
    struct FileResult {
        bool ok = false;
        QString path;            // the file's absolute path
        QString error;           // when !ok, the message for the user
        bool handedOver = false; // saving: a running instrument was told the path
    };

    // `settings` keeps the last folder, the recent files and the last accepted design of each kind
    // (DesignMemory, which the filters start with) and must outlive the model; ipcSuffix
    // is appended to the names of the hand-over objects (tests run beside a real instrument).
    explicit DesignModel(platform::AppSettings& settings, QString ipcSuffix = QString(),
                         QObject* parent = nullptr);
    ~DesignModel() override;

    Current current() const { return m_current; }
    // Null while no filter is current.
    const dsp::CBasicFilter* currentFilter() const;
    const dsp::CFirFilter& firFilter() const { return *m_fir; }
    const dsp::CIirFilter& iirFilter() const { return *m_iir; }
    const dsp::CAlgFilter& analogFilter() const { return *m_alg; }
    // Only FIR and IIR filters have a file format.
    bool canSave() const { return m_current == Current::Fir || m_current == Current::Iir; }
    // The current filter's description, one item per line; empty without a current filter.
    QString parameterText() const { return m_parameterText; }
    // A FIR or IIR design made since the last open or save (an analog design is never saved).
    bool hasUnsavedDesign() const { return m_unsaved; }

    // A design dialog's result: it replaces the filter of its kind and becomes the current one.
    void setDesign(std::unique_ptr<dsp::CFirFilter> filter);
    void setDesign(std::unique_ptr<dsp::CIirFilter> filter);
    void setDesign(std::unique_ptr<dsp::CAlgFilter> filter);

    // Reads a FIR or IIR filter file; only a file read in full replaces the filter of its kind,
    // which becomes current and saved. A refused file changes nothing.
    FileResult openFile(const QString& path);
    // Writes the current FIR or IIR filter to `path` (written beside it and renamed into place, so
    // a failed save leaves the file that was there) and, once it is written, hands the absolute
    // path to a running instrument; without one nothing more happens and the save still succeeds.
    FileResult saveFile(const QString& path);
    // The coefficient text of the current FIR or IIR filter (GBK); nothing is handed over.
    FileResult exportText(const QString& path, int width, int precision, char format, int multiplier);
    // The coefficient export of the current filter; the C names come from the file's title.
    // Nothing is handed over.
    FileResult exportCoefficients(const QString& path, dsp::CoefficientExport::Format format,
                                  dsp::CoefficientExport::NumberType type);

    // The folder of the last file opened, saved or exported, while it exists; else the current folder.
    QString lastFolder() const;
    // The current filter's proposed file name in `folder`, without extension (empty without one).
    QString suggestedFileName(const QString& folder) const;
    // Files opened or saved, the latest first.
    QStringList recentFiles() const;

signals:
    void recentFilesChanged();

private:
    void makeCurrent(Current which, bool unsaved);
    void rememberFolder(const QString& absolutePath);
    void addRecentFile(const QString& absolutePath);

    platform::AppSettings& m_settings;
    QString m_ipcSuffix;
    std::unique_ptr<dsp::CFirFilter> m_fir;
    std::unique_ptr<dsp::CIirFilter> m_iir;
    std::unique_ptr<dsp::CAlgFilter> m_alg;
    Current m_current = Current::None;
    QString m_parameterText;
    bool m_unsaved = false;
};

} // namespace designer
