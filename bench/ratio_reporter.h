// The benchmarks' reporter: the usual table, and every run's frames/s kept
// by its label, so a ratio of medians can be printed after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Prints the table as usual and keeps every run's frames/s by its label.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, std::vector<double>> rates;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const auto it = r.counters.find("frames_per_s");
            if (it != r.counters.end() && r.run_type == Run::RT_Iteration)
                rates[r.report_label].push_back(it->second.value);
        }
    }
    // The median of a label's runs, or 0.
    double median(const std::string& label) const {
        const auto it = rates.find(label);
        if (it == rates.end() || it->second.empty()) return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

void print_ratio(const RatioReporter& rep, const std::string& what, const std::string& over,
                 const std::string& under, const char* target) {
    const double a = rep.median(over), b = rep.median(under);
    if (a <= 0 || b <= 0) return;
    std::printf("%s: %.2f (target %s; medians %.0f / %.0f frames/s)\n", what.c_str(), a / b, target,
                a, b);
}

} // namespace
