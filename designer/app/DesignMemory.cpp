/*
 * Stores and restores each filter kind's design parameters as integer and double settings, under
 * keys that key() builds for each kind. keep writes the shared band values through Common and
 * keepCommon, then the kind's own fields. restore reads every value against a range through
 * readCommon and the settings' intValue and doubleValue, and calls setters only after all reads
 * have succeeded, so a failed restore leaves the filter as it was. Common holds a pass attenuation
 * for every kind, but only the IIR and analog paths fill it in and apply it; the FIR path stores
 * zero and ignores it when restoring.
 */
#include "designer/app/DesignMemory.h"

#include "designer/app/FirWindowChoice.h"
#include "designer/design/Validation.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "platform/core/AppSettings.h"

#include <QString>

#include <array>
#include <optional>

namespace designer {

namespace {

// The values every kind keeps: band type, band edges and attenuations.
struct Common {
    int type = 0;
    // f1 … f4 in Hz, by index, stored under the names F1 … F4 of kEdgeNames.
    std::array<int, 4> edges{};
    int passAttenuation = 0;
    int stopAttenuation = 0;
};

// Builds the settings path; for example key("Iir", "Order") gives "Design/Iir/Order". Both parts
// are ASCII literals read as Latin-1.
QString key(const char* kind, const char* name)
{
    return QStringLiteral("Design/%1/%2").arg(QLatin1String(kind), QLatin1String(name));
}

constexpr const char* kEdgeNames[] = {"F1", "F2", "F3", "F4"};

void keepCommon(platform::AppSettings& settings, const char* kind, const Common& c)
{
    settings.setInt(key(kind, "Type"), c.type);
    for (int i = 0; i < 4; ++i)
        settings.setInt(key(kind, kEdgeNames[i]), c.edges[size_t(i)]);
    settings.setInt(key(kind, "PassAttenuation"), c.passAttenuation);
    settings.setInt(key(kind, "StopAttenuation"), c.stopAttenuation);
}

// Returns nothing as soon as any of the type, the two attenuations or the four edges is absent or
// out of range: the type must be 0 … 3, the attenuations 0 … kMaxAttenuation dB and the edges 0 …
// kMaxRate Hz.
std::optional<Common> readCommon(const platform::AppSettings& settings, const char* kind)
{
    Common c;
    const std::optional<int> type = settings.intValue(key(kind, "Type"), 0, 3);
    const std::optional<int> pass =
        settings.intValue(key(kind, "PassAttenuation"), 0, DesignMemory::kMaxAttenuation);
    const std::optional<int> stop =
        settings.intValue(key(kind, "StopAttenuation"), 0, DesignMemory::kMaxAttenuation);
    if (!type || !pass || !stop)
        return std::nullopt;
    c.type = *type;
    c.passAttenuation = *pass;
    c.stopAttenuation = *stop;
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> edge =
            settings.intValue(key(kind, kEdgeNames[i]), 0, DesignMemory::kMaxRate);
        if (!edge)
            return std::nullopt;
        c.edges[size_t(i)] = *edge;
    }
    // A kept design has its first edges: a pair of zeros is what a fresh filter has.
    if (c.edges[0] == 0 && c.edges[2] == 0)
        return std::nullopt;
    return c;
}

// The pass attenuation is left at zero because not every kind has one; the IIR and analog keep
// functions overwrite it from their filter.
template <typename Filter> Common commonOf(const Filter& f)
{
    return {f.GetType(), {f.GetF1(), f.GetF2(), f.GetF3(), f.GetF4()}, 0, f.GetStopAttenuation()};
}

// Applies everything in Common except the pass attenuation, which the callers whose filters have
// one set themselves.
template <typename Filter> void setCommon(Filter& f, const Common& c)
{
    f.SetType(c.type);
    f.SetF1(c.edges[0]);
    f.SetF2(c.edges[1]);
    f.SetF3(c.edges[2]);
    f.SetF4(c.edges[3]);
    f.SetStopAttenuation(c.stopAttenuation);
}

} // namespace

void DesignMemory::keep(platform::AppSettings& settings, const dsp::CFirFilter& filter)
{
    // FIR stores a zero pass attenuation, which readCommon still accepts because 0 lies inside its
    // range.
    keepCommon(settings, "Fir", commonOf(filter));
    settings.setInt(key("Fir", "SampleRate"), filter.GetSampleRate());
    settings.setInt(key("Fir", "Window"), filter.GetWindow());
    settings.setInt(key("Fir", "Length"), filter.GetLength());
    settings.setDouble(key("Fir", "KaiserBeta"), filter.GetKaiserBeta());
}

void DesignMemory::keep(platform::AppSettings& settings, const dsp::CIirFilter& filter)
{
    Common c = commonOf(filter);
    c.passAttenuation = filter.GetPassAttenuation();
    keepCommon(settings, "Iir", c);
    settings.setInt(key("Iir", "SampleRate"), filter.GetSampleRate());
    settings.setInt(key("Iir", "Prototype"), filter.GetPrototype());
    settings.setInt(key("Iir", "Order"), filter.GetOrder());
    settings.setInt(key("Iir", "Method"), filter.GetMethod());
    settings.setDouble(key("Iir", "Interval"), filter.GetInterval());
}

void DesignMemory::keep(platform::AppSettings& settings, const dsp::CAlgFilter& filter)
{
    Common c = commonOf(filter);
    c.passAttenuation = filter.GetPassAttenuation();
    keepCommon(settings, "Analog", c);
    settings.setInt(key("Analog", "Prototype"), filter.GetPrototype());
    settings.setInt(key("Analog", "Order"), filter.GetOrder());
}

bool DesignMemory::restore(const platform::AppSettings& settings, dsp::CFirFilter& filter)
{
    const std::optional<Common> c = readCommon(settings, "Fir");
    // Every value is read before any setter runs, so one bad entry returns false and leaves the
    // filter untouched.
    const std::optional<int> rate = settings.intValue(key("Fir", "SampleRate"), 1, kMaxRate);
    const std::optional<int> window =
        settings.intValue(key("Fir", "Window"), 0, int(FirWindowChoice::kWindowNames.size()) - 1);
    const std::optional<int> length = settings.intValue(key("Fir", "Length"), 1, design::kMaxDesignLength);
    const std::optional<double> beta = settings.doubleValue(key("Fir", "KaiserBeta"), 0.0, 100.0);
    if (!c || !rate || !window || !length || !beta)
        return false;
    setCommon(filter, *c);
    filter.SetSampleRate(*rate);
    filter.SetWindow(*window);
    filter.SetLength(*length);
    filter.SetKaiserBeta(*beta);
    return true;
}

bool DesignMemory::restore(const platform::AppSettings& settings, dsp::CIirFilter& filter)
{
    const std::optional<Common> c = readCommon(settings, "Iir");
    const std::optional<int> rate = settings.intValue(key("Iir", "SampleRate"), 1, kMaxRate);
    // The prototype and the method are bounded by the first and last enumerators named, so these
    // checks depend on the enumerators keeping that order.
    const std::optional<int> prototype =
        settings.intValue(key("Iir", "Prototype"), dsp::CIirFilter::Butterworth, dsp::CIirFilter::Bessel);
    const std::optional<int> order = settings.intValue(key("Iir", "Order"), 0, kMaxOrder);
    const std::optional<int> method = settings.intValue(
        key("Iir", "Method"), dsp::CIirFilter::ImpulseInvariance, dsp::CIirFilter::Bilinear);
    // The lower bound of 1e-12 rules out a zero or negative sampling interval.
    const std::optional<double> interval = settings.doubleValue(key("Iir", "Interval"), 1e-12, 1e12);
    if (!c || !rate || !prototype || !order || !method || !interval)
        return false;
    setCommon(filter, *c);
    // setCommon skips the pass attenuation, so it is applied here from the kept value.
    filter.SetPassAttenuation(c->passAttenuation);
    filter.SetSampleRate(*rate);
    filter.SetPrototype(*prototype);
    filter.SetOrder(*order);
    filter.SetMethod(*method);
    filter.SetInterval(*interval);
    return true;
}

bool DesignMemory::restore(const platform::AppSettings& settings, dsp::CAlgFilter& filter)
{
    const std::optional<Common> c = readCommon(settings, "Analog");
    // The analog prototype is checked against CIirFilter's enumerator range, the same bounds as
    // the IIR restore uses.
    const std::optional<int> prototype =
        settings.intValue(key("Analog", "Prototype"), dsp::CIirFilter::Butterworth, dsp::CIirFilter::Bessel);
    const std::optional<int> order = settings.intValue(key("Analog", "Order"), 0, kMaxOrder);
    if (!c || !prototype || !order)
        return false;
    setCommon(filter, *c);
    filter.SetPassAttenuation(c->passAttenuation);
    filter.SetPrototype(*prototype);
    filter.SetOrder(*order);
    return true;
}

} // namespace designer
