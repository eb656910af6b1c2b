#pragma once

// A CSV table read back by the tests of the data export: a header and rows of cells, split on
// commas with quoted fields ("a,b" and doubled quotes) taken whole, and numbers read with
// std::from_chars, which never follows a locale.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    bool ok = false; // every line ended with '\n' and no quote was left open

    static CsvTable parse(std::string_view text)
    {
        CsvTable table;
        std::vector<std::string> line;
        std::string cell;
        bool quoted = false;
        bool first = true;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    cell += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                line.push_back(std::move(cell));
                cell.clear();
            } else if (c == '\n') {
                line.push_back(std::move(cell));
                cell.clear();
                if (first)
                    table.header = std::move(line);
                else
                    table.rows.push_back(std::move(line));
                line.clear();
                first = false;
            } else {
                cell += c;
            }
        }
        table.ok = !quoted && line.empty() && cell.empty() && (text.empty() || text.back() == '\n');
        return table;
    }

    // A cell as a number; nothing when it is empty or not wholly a number.
    static std::optional<double> number(const std::string& cell)
    {
        double value = 0.0;
        const char* end = cell.data() + cell.size();
        const auto [ptr, ec] = std::from_chars(cell.data(), end, value);
        if (cell.empty() || ec != std::errc() || ptr != end)
            return std::nullopt;
        return value;
    }
};

} // namespace testsupport
