#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scope {

class CAnalysisSelection;

// The curves of an analysis as a CSV table for reports and scripts: the first column is the
// horizontal axis ("f_Hz" for spectra and power spectra, "lag" in samples for correlations), then
// one column per curve headed "NAME (UNIT)", one row per point. A curve with fewer points than the
// longest leaves its later cells empty; a header holding a comma or a quote is quoted. Numbers are
// written as printf writes them in the C locale, whatever the user's locale.
class AnalysisTable
{
public:
    struct Curve {
        std::string name; // as the plot's legend shows it
        std::string unit; // "mV", "dB", "rad", "mV²"
        std::vector<double> values;
    };

    // What the axes of an analysis hold: the x column's name and the units of the left and the
    // right value axis.
    struct Axes {
        std::string x;
        std::string left;
        std::string right;
    };
    static Axes axesOf(const CAnalysisSelection& selection);

    // Point i lies at xFirst + i × xStep.
    AnalysisTable(std::string xName, double xFirst, double xStep);

    void addCurve(Curve curve) { m_curves.push_back(std::move(curve)); }
    int rows() const;
    std::string csv() const;

    // The value a plotted integer stands for under its axis' label divisor (n > 1: v ÷ n;
    // n < 0: v × −n; otherwise v), as the axis' labels read it.
    static double axisValue(int32_t plotted, int divisor);

private:
    std::string m_x;
    double m_first;
    double m_step;
    std::vector<Curve> m_curves;
};

} // namespace scope
