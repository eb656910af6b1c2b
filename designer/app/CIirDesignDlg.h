#pragma once

#include "designer/app/CBandEdgeRows.h"

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace dsp {
class CAlgFilter;
class CBasicFilter;
class CIirFilter;
} // namespace dsp

namespace designer {

class CDesignDlgFooter;

// Dialog 318 "IIR滤波器设计" and, without the transform method and the sample rate, dialog 341
// "模拟滤波器设计": band type, band edges, Rp and As, the prototype; the estimated order
// ("预算阶数") and the order to design ("设计阶数"). Works on its own copy of the filter, which
// the caller takes back only after "设计" succeeded. Controls carry their resource numbers as
// object names ("ctl1007").
class CIirDesignDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* kIirTitle = "IIR滤波器设计";
    static constexpr const char* kAnalogTitle = "模拟滤波器设计";
    static constexpr std::array<const char*, 5> kPrototypeNames = {"巴特沃斯", "切比雪夫1型", "切比雪夫2型",
                                                                   "椭圆型", "贝塞尔"};

    explicit CIirDesignDlg(std::unique_ptr<dsp::CIirFilter> filter, QWidget* parent = nullptr);
    explicit CIirDesignDlg(std::unique_ptr<dsp::CAlgFilter> filter, QWidget* parent = nullptr);
    ~CIirDesignDlg() override;

    bool isAnalog() const { return m_alg != nullptr; }
    std::unique_ptr<dsp::CIirFilter> takeIirFilter();
    std::unique_ptr<dsp::CAlgFilter> takeAnalogFilter();
    dsp::CBasicFilter& filter() const;

    QString statusText() const;

public slots:
    void accept() override; // "设计"
    void done(int result) override;

private:
    void stopEditing();
    void init();
    void buildControls();
    void applyDefaults(int type);
    void showFilterValues();
    void runEstimate();
    void onBandTypeChosen(int type);
    void onOrderEdited(const QString& text);
    void message(const QString& text);

    // The fields both filter classes have, without a common base for them.
    int order() const;
    void setOrder(int n);
    int prototype() const;
    void setPrototype(int p);
    int passAttenuation() const;
    void setPassAttenuation(int dB);
    int stopAttenuation() const;
    void setStopAttenuation(int dB);

    std::unique_ptr<dsp::CIirFilter> m_iir;
    std::unique_ptr<dsp::CAlgFilter> m_alg;

    QRadioButton* m_impulse = nullptr;
    QRadioButton* m_bilinear = nullptr;
    QComboBox* m_bandType = nullptr;
    QLabel* m_sampleRateLabel = nullptr;
    QLineEdit* m_sampleRate = nullptr;
    QLabel* m_sampleRateUnit = nullptr;
    CBandEdgeRows m_edges;
    QLineEdit* m_pass = nullptr;
    QLineEdit* m_stop = nullptr;
    QComboBox* m_prototype = nullptr;
    QLabel* m_estimatedOrder = nullptr;
    QLineEdit* m_order = nullptr;
    CDesignDlgFooter* m_footer = nullptr;
};

} // namespace designer
