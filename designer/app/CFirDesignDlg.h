#pragma once

#include "designer/app/CBandEdgeRows.h"

#include <QDialog>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dsp {
class CFirFilter;
}

namespace designer {

class CDesignDlgFooter;

// Dialog 310 "FIR滤波器设计": band type, sample rate, band edges and stop attenuation; the
// estimate ("预算参数") and the user's own window, length and Kaiser beta ("选择参数").
// It works on its own copy of the filter: the caller takes it back only after "设计" succeeded,
// so a cancelled dialog changes nothing. Controls carry their resource numbers as object names
// ("ctl1057").
class CFirDesignDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* kTitle = "FIR滤波器设计";

    // `filter` is the dialog's working copy; a filter never designed gets the defaults.
    explicit CFirDesignDlg(std::unique_ptr<dsp::CFirFilter> filter, QWidget* parent = nullptr);
    ~CFirDesignDlg() override;

    dsp::CFirFilter& filter() { return *m_filter; }
    std::unique_ptr<dsp::CFirFilter> takeFilter();

    QString statusText() const;

public slots:
    void accept() override; // "设计"
    void done(int result) override;

private:
    void stopEditing();
    void buildControls();
    void applyDefaults(int type);
    void showFilterValues();
    void runEstimate();
    void showEstimate(const dsp::CFirFilter& estimated);
    void showChoice();
    void updateBetaVisibility();
    void onBandTypeChosen(int type);
    void onWindowChosen(int window);
    void onLengthEdited(const QString& text);
    void message(const QString& text);
    // The stopband attenuation the filter's window and length reach, as the dialog shows it.
    static QString reachedText(const dsp::CFirFilter& filter);

    std::unique_ptr<dsp::CFirFilter> m_filter;
    QComboBox* m_bandType = nullptr;
    QLineEdit* m_sampleRate = nullptr;
    CBandEdgeRows m_edges;
    QLineEdit* m_attenuation = nullptr;
    QLabel* m_estWindow = nullptr;
    QLabel* m_estLength = nullptr;
    QLabel* m_estAttenuation = nullptr;
    QLabel* m_estBeta = nullptr;
    QLabel* m_estBetaLabel = nullptr;
    QComboBox* m_window = nullptr;
    QLineEdit* m_length = nullptr;
    QLabel* m_windowAttenuation = nullptr;
    QLineEdit* m_beta = nullptr;
    QLabel* m_betaLabel = nullptr;
    CDesignDlgFooter* m_footer = nullptr;
};

} // namespace designer
