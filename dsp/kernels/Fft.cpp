#include "dsp/kernels/Fft.h"

#include "dsp/kernels/FftTwiddles.h"

#include <algorithm>
#include <utility>

namespace dsp {

namespace {

// Rader's bit-reversal permutation of both arrays.
void bitReverse(double* re, double* im, int n)
{
    if (n - 1 <= 1)
        return;
    int j = n / 2;
    for (int i = 1; i <= n - 2; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int k = n / 2;
        while (k <= j && k > 0) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}

// All butterflies of one stage. T = x[k + B]·(c + i·s); x[k + B] = x[k] − T; x[k] = x[k] + T.
// The groups of one stage are independent, so the blocks are walked with j innermost, which
// keeps memory access contiguous and lets the compiler vectorise; every butterfly computes the
// same expression on the same operands as in group order.
template <bool Forward>
inline void runStage(double* __restrict re, double* __restrict im, int n, int span,
                     const double* __restrict cosTable, const double* __restrict sinTable)
{
    const int step = 2 * span;
    if (span < 4) {
        for (int j = 0; j < span; ++j) {
            const double c = cosTable[j];
            const double s = Forward ? -sinTable[j] : sinTable[j];
            for (int k = j; k + span <= n - 1; k += step) {
                const double tr = re[k + span] * c - im[k + span] * s;
                const double ti = re[k + span] * s + im[k + span] * c;
                re[k + span] = re[k] - tr;
                im[k + span] = im[k] - ti;
                re[k] = re[k] + tr;
                im[k] = im[k] + ti;
            }
        }
        return;
    }
    for (int base = 0; base + span <= n - 1; base += step) {
        double* __restrict ar = re + base;
        double* __restrict ai = im + base;
        double* __restrict br = re + base + span;
        double* __restrict bi = im + base + span;
        const int count = std::min(span, n - span - base);
        for (int j = 0; j < count; ++j) {
            const double c = cosTable[j];
            const double s = Forward ? -sinTable[j] : sinTable[j];
            const double tr = br[j] * c - bi[j] * s;
            const double ti = br[j] * s + bi[j] * c;
            br[j] = ar[j] - tr;
            bi[j] = ai[j] - ti;
            ar[j] = ar[j] + tr;
            ai[j] = ai[j] + ti;
        }
    }
}

// The stage loops compiled for the baseline and for AVX2 (chosen at load time). No fused
// multiply-add is enabled, so both give bit-identical results. Not under ThreadSanitizer: the
// clones' resolver runs while the program is loaded, before the sanitizer's run time is ready, and
// an instrumented resolver crashes there.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define KA1_FFT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KA1_FFT_CLONES
#endif

KA1_FFT_CLONES
void runStageForward(double* re, double* im, int n, int span, const double* c, const double* s)
{
    runStage<true>(re, im, n, span, c, s);
}

KA1_FFT_CLONES
void runStageInverse(double* re, double* im, int n, int span, const double* c, const double* s)
{
    runStage<false>(re, im, n, span, c, s);
}

// Stages that can do anything: m is an unsigned 8-bit count, and a stage whose span reaches n
// has no butterfly (this also bounds the twiddle tables when n and m disagree).
int usefulStages(int n, int m)
{
    int stages = static_cast<std::uint8_t>(m);
    int limit = 0;
    while (limit < 30 && (1 << limit) < n)
        ++limit;
    return stages < limit ? stages : limit;
}

void transform(double* re, double* im, int n, int m, bool forward)
{
    if (n <= 0)
        return;
    const int stages = usefulStages(n, m);
    bitReverse(re, im, n);
    if (stages == 0)
        return;
    const FftTwiddles& tw = FftTwiddles::forSize(n, stages);
    for (int stage = 1; stage <= stages; ++stage) {
        const int span = 1 << (stage - 1);
        if (forward)
            runStageForward(re, im, n, span, tw.stageCos(stage), tw.stageSin(stage));
        else
            runStageInverse(re, im, n, span, tw.stageCos(stage), tw.stageSin(stage));
    }
}

void divideBy(double* re, double* im, int n)
{
    for (int i = 0; i < n; ++i) {
        re[i] = re[i] / n;
        im[i] = im[i] / n;
    }
}

} // namespace

void ComplexFft(double* re, double* im, int n, int m)
{
    transform(re, im, n, m, true);
    divideBy(re, im, n);
}

void ComplexFft(double* re, double* im, int n, int m, std::int8_t direction)
{
    // s = −d·sin θ: d = +1 is the forward transform; d = −1 flips the sign of the sine.
    if (direction == 1 || direction == -1) {
        transform(re, im, n, m, direction == 1);
    } else {
        // Any other direction scales the sine by −d; kept for completeness of the formula.
        const int stages = n > 0 ? usefulStages(n, m) : 0;
        bitReverse(re, im, n);
        if (stages > 0 && n > 0) {
            const FftTwiddles& tw = FftTwiddles::forSize(n, stages);
            for (int stage = 1; stage <= stages; ++stage) {
                const int span = 1 << (stage - 1);
                const double* c = tw.stageCos(stage);
                const double* sn = tw.stageSin(stage);
                for (int j = 0; j < span; ++j) {
                    const double s = -direction * sn[j];
                    for (int k = j; k + span <= n - 1; k += 2 * span) {
                        const double tr = re[k + span] * c[j] - im[k + span] * s;
                        const double ti = re[k + span] * s + im[k + span] * c[j];
                        re[k + span] = re[k] - tr;
                        im[k + span] = im[k] - ti;
                        re[k] = re[k] + tr;
                        im[k] = im[k] + ti;
                    }
                }
            }
        }
    }
    if (direction == -1)
        divideBy(re, im, n);
}

void ComplexFftUnscaled(double* re, double* im, int n, int m)
{
    transform(re, im, n, m, true);
}

void RealFft(double* x, double* im, int n, int m, FftVariant variant)
{
    if (n < 4)
        return;
    const int half = n / 2;
    // Pack z[k] = x[2k] + i·x[2k + 1] into the upper halves, from the top down.
    for (int k = half - 1; k >= 0; --k) {
        const double even = x[2 * k];
        const double odd = x[2 * k + 1];
        im[half + k] = odd;
        x[half + k] = even;
    }
    double* zr = x + half;
    double* zi = im + half;
    switch (variant) {
    case FftVariant::Scaled:
        ComplexFft(zr, zi, half, m - 1);
        break;
    case FftVariant::Directional:
        ComplexFft(zr, zi, half, m - 1, std::int8_t(1));
        break;
    case FftVariant::Unscaled:
        ComplexFftUnscaled(zr, zi, half, m - 1);
        break;
    }
    const FftTwiddles& tw = FftTwiddles::forSize(half, usefulStages(half, m - 1));
    const double* cs = tw.splitCos();
    const double* sn = tw.splitSin();
    for (int k = 1; k < half; ++k) {
        const double ar = zr[k];
        const double ai = zi[k];
        const double br = zr[half - k];
        const double bi = zi[half - k];
        const double mm = (ai + bi) / 2;
        const double o = (br - ar) / 2;
        x[k] = (ar + br) / 2 + cs[k] * mm + sn[k] * o;
        im[k] = (ai - bi) / 2 + cs[k] * o - sn[k] * mm;
    }
    const double z0r = zr[0];
    const double z0i = zi[0];
    for (int k = 1; k < half; ++k) {
        x[n - k] = x[k];
        im[n - k] = -im[k];
    }
    x[0] = z0r + z0i;
    im[0] = 0.0;
    x[half] = z0r - z0i;
    im[half] = 0.0;
}

} // namespace dsp
