#pragma once

#include "designer/design/DesignTypes.h"
#include "designer/design/IirDesign.h"
#include "dsp/filters/CBasicFilter.h"

#include <string>
#include <utility>

namespace dsp {

// What the two section filters (CIirFilter, CAlgFilter) do alike with the design functions.
// `Filter` has the section fields and accessors both classes share.
class SectionFilterDesign
{
public:
    // The filter's sections as the response functions take them (cascade or parallel).
    template <typename Filter> static design::Sections sectionsOf(const Filter& f, bool parallel)
    {
        design::Sections s;
        s.order = f.GetOrder();
        s.sectionOrder = CBasicFilter::SectionOrder(f.GetType());
        s.count = CBasicFilter::SectionCount(f.GetType(), f.GetOrder());
        s.a = f.denominators();
        s.b = f.numerators();
        s.gain = f.GetGain();
        s.parallel = parallel;
        return s;
    }

    // Estimate: stores and returns the order, or stores -1 and returns the negative code with
    // the message (if any) as the filter's error text.
    template <typename Filter> static int estimateOrder(Filter& f, const design::IirParams& params)
    {
        std::string error;
        const int n = design::estimateIir(params, error);
        if (n < 0 && !error.empty())
            f.setErrorText(error);
        f.SetOrder(n < 0 ? -1 : n);
        return n;
    }

    // Design for the stored order: stores the sections and the gain and returns the gain, or
    // clears the sections and returns the negative code with the message as the error text.
    template <typename Filter> static double designSections(Filter& f, const design::IirParams& params)
    {
        design::Sections sections;
        std::string error;
        const double gain = design::designIir(params, f.GetOrder(), sections, error);
        if (gain < 0.0) {
            if (!error.empty())
                f.setErrorText(error);
            f.SetSections({}, {});
            return gain;
        }
        f.SetSections(std::move(sections.b), std::move(sections.a));
        f.SetGain(gain);
        return gain;
    }
};

} // namespace dsp
