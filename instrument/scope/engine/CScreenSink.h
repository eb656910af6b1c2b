#pragma once

#include <cstdint>
#include <string>

namespace scope {

// What the channel pipeline draws on: the oscilloscope screen in the view, a recorder of values in
// the command-line measurement and the tests. Texts are UTF-8.
class CScreenSink
{
public:
    virtual ~CScreenSink() = default;
    // Replaces the values of the series "KA1" or "CH2" with count values (sample units).
    virtual void setSeriesData(const std::string& name, const int32_t* values, int count) = 0;
    virtual void showChannel2(bool show) = 0;
    virtual void setInfoTextLeft(const std::string& text) = 0;
    virtual void setInfoTextRight(const std::string& text) = 0;
    virtual void setInfoTextCenter(const std::string& text) = 0;
};

} // namespace scope
