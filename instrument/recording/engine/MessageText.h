/*
 * Replaces each "%1" and "%2" in a text with the given strings and copies every other character
 * unchanged.
 */
#pragma once

#include <string>

namespace recording {

// Fills the placeholders %1 and %2 of a message text.
class MessageText
{
public:
    static std::string format(const char* text, const std::string& first, const std::string& second = {})
    {
        std::string out;
        for (const char* p = text; *p; ++p) {
            if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
                out += p[1] == '1' ? first : second;
                // Skips the digit; a '%' before any other character is copied as it is.
                ++p;
            } else {
                out += *p;
            }
        }
        return out;
    }
};

} // namespace recording
