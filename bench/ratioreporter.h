#pragma once
// Console output as usual, plus every run's seconds per iteration, so that a
// benchmark can print its ratios against the reference measured in the same run.
#include <benchmark/benchmark.h>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // By full name ("BM_X/min_time:1.000") and by the name before the first '/' ("BM_X").
    // A benchmark run with repetitions also gives its median and mean as "BM_X_median"
    // and "BM_X_mean".
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.iterations <= 0) continue;
            const std::string name = r.benchmark_name();
            const double s = r.real_accumulated_time / double(r.iterations);
            const std::string base = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration) {
                seconds[name] = s;
                seconds[name.substr(0, name.find('/'))] = s;
            } else if (r.aggregate_name == "median" || r.aggregate_name == "mean") {
                seconds[base + "_" + r.aggregate_name] = s;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 when the benchmark did not run.
    double Seconds(const std::string& name) const {
        auto it = seconds.find(name);
        return it == seconds.end() ? 0.0 : it->second;
    }
};
