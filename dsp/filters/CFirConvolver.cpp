#include "dsp/filters/CFirConvolver.h"

#include "dsp/kernels/Fft.h"

#include <algorithm>
#include <cstdint>

namespace dsp {

namespace {

// Outputs computed together in the direct method; the tile keeps them in the first-level cache.
constexpr int kTile = 256;
// Relative costs measured by bench_dsp (BM_FirConvolverMethod): one multiply-add of the direct
// sum, and one unit of size·log2(size) of an overlap-save transform pair with its product.
constexpr double kDirectCost = 0.22;
constexpr double kFftCost = 2.1;

int stagesOf(int size)
{
    int m = 0;
    while ((1 << m) < size)
        ++m;
    return m;
}

} // namespace

CFirConvolver& CFirConvolver::operator=(const CFirConvolver&)
{
    m_taps.clear();
    m_history.clear();
    m_fftSize = 0;
    return *this;
}

int CFirConvolver::fftSizeFor(int taps, int count)
{
    // Four times the filter's span (at least 256 points), but no longer than one transform of
    // the whole block needs, and always longer than the filter.
    const int size = 1 << stagesOf(std::max(4 * taps, 256));
    const int whole = 1 << stagesOf(count + taps - 1);
    return std::max(std::min(size, whole), 1 << stagesOf(2 * taps));
}

bool CFirConvolver::prefersFft(int taps, int count)
{
    if (taps < 2 || count <= 0)
        return false;
    const int size = fftSizeFor(taps, count);
    const int valid = size - (taps - 1);
    const int pairs = (count + 2 * valid - 1) / (2 * valid);
    const double fft = kFftCost * pairs * size * stagesOf(size);
    const double direct = kDirectCost * static_cast<double>(taps) * count;
    return fft < direct;
}

void CFirConvolver::reset()
{
    std::fill(m_history.begin(), m_history.end(), 0.0);
}

void CFirConvolver::loadTaps(const std::vector<double>& taps)
{
    if (taps == m_taps && m_history.size() + 1 == taps.size())
        return;
    m_taps = taps;
    m_history.assign(taps.empty() ? 0 : taps.size() - 1, 0.0);
    m_fftSize = 0;
}

const double* CFirConvolver::process(const std::vector<double>& taps, const int* x, int count)
{
    loadTaps(taps);
    if (count <= 0)
        return m_output.data();
    m_output.resize(static_cast<size_t>(count));
    if (m_taps.empty()) {
        std::fill(m_output.begin(), m_output.end(), 0.0);
        return m_output.data();
    }
    const size_t past = m_history.size();
    m_input.resize(past + static_cast<size_t>(count));
    std::copy(m_history.begin(), m_history.end(), m_input.begin());
    for (int i = 0; i < count; ++i)
        m_input[past + static_cast<size_t>(i)] = x[i];

    const int n = static_cast<int>(m_taps.size());
    const bool fft = m_method == Method::Fft || (m_method == Method::Automatic && prefersFft(n, count));
    if (fft && n > 1)
        runFft(count);
    else
        runDirect(count);

    std::copy(m_input.end() - static_cast<std::ptrdiff_t>(past), m_input.end(), m_history.begin());
    return m_output.data();
}

void CFirConvolver::runDirect(int count)
{
    // y[i] = Σ_j h[j]·in[N − 1 + i − j], summed in tap order; the loop over i is innermost so
    // that several outputs advance together (vectorised) without reordering any sum.
    const int n = static_cast<int>(m_taps.size());
    const double* __restrict h = m_taps.data();
    const double* __restrict in = m_input.data();
    double* __restrict y = m_output.data();
    for (int start = 0; start < count; start += kTile) {
        const int end = std::min(count, start + kTile);
        for (int i = start; i < end; ++i)
            y[i] = 0.0;
        for (int j = 0; j < n; ++j) {
            const double tap = h[j];
            const double* __restrict src = in + (n - 1 - j);
            for (int i = start; i < end; ++i)
                y[i] += tap * src[i];
        }
    }
}

void CFirConvolver::prepareFft(int count)
{
    const int n = static_cast<int>(m_taps.size());
    const int size = fftSizeFor(n, count);
    if (size == m_fftSize)
        return;
    m_fftSize = size;
    m_fftStages = stagesOf(size);
    m_spectrumRe.assign(static_cast<size_t>(size), 0.0);
    m_spectrumIm.assign(static_cast<size_t>(size), 0.0);
    std::copy(m_taps.begin(), m_taps.end(), m_spectrumRe.begin());
    ComplexFftUnscaled(m_spectrumRe.data(), m_spectrumIm.data(), size, m_fftStages);
    m_workRe.resize(static_cast<size_t>(size));
    m_workIm.resize(static_cast<size_t>(size));
}

void CFirConvolver::runFft(int count)
{
    // Overlap-save: a segment of `size` inputs gives size − (N − 1) valid outputs. Two real
    // segments ride in one complex transform (real and imaginary parts); since h is real, the
    // product with its spectrum keeps the two convolutions apart.
    prepareFft(count);
    const int n = static_cast<int>(m_taps.size());
    const int size = m_fftSize;
    const int valid = size - (n - 1);
    const int available = static_cast<int>(m_input.size());
    double* re = m_workRe.data();
    double* im = m_workIm.data();
    const double* hr = m_spectrumRe.data();
    const double* hi = m_spectrumIm.data();
    auto load = [&](double* dst, int start) {
        const int have = std::clamp(available - start, 0, size);
        std::copy(m_input.begin() + start, m_input.begin() + start + have, dst);
        std::fill(dst + have, dst + size, 0.0);
    };
    auto store = [&](const double* src, int first) {
        const int take = std::min(valid, count - first);
        std::copy(src + (n - 1), src + (n - 1) + take, m_output.begin() + first);
    };
    for (int first = 0; first < count; first += 2 * valid) {
        load(re, first);
        const bool second = first + valid < count;
        if (second)
            load(im, first + valid);
        else
            std::fill(im, im + size, 0.0);
        ComplexFftUnscaled(re, im, size, m_fftStages);
        for (int k = 0; k < size; ++k) {
            const double r = re[k] * hr[k] - im[k] * hi[k];
            const double i = re[k] * hi[k] + im[k] * hr[k];
            re[k] = r;
            im[k] = i;
        }
        ComplexFft(re, im, size, m_fftStages, std::int8_t(-1));
        store(re, first);
        if (second)
            store(im, first + valid);
    }
}

} // namespace dsp
