#pragma once
// Console reporter that also keeps each benchmark's seconds per iteration for
// the summary lines: the median when repetitions ran (whatever aggregates or
// display flags were given), else the single run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace Vireo::Bench
{
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate)
            {
                if (run.aggregate_name == "median")
                {
                    // Aggregate rows carry the per-iteration time already.
                    m_Seconds[name] = run.GetAdjustedRealTime() / Multiplier(run.time_unit);
                    m_HasMedian[name] = true;
                }
            }
            else if (!m_HasMedian[name] && run.iterations > 0)
                m_Seconds[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 for a benchmark that did not run.
    double Seconds(const std::string& name) const
    {
        const auto found = m_Seconds.find(name);
        return found != m_Seconds.end() ? found->second : 0.0;
    }

private:
    static double Multiplier(benchmark::TimeUnit unit)
    {
        switch (unit)
        {
        case benchmark::kNanosecond: return 1e9;
        case benchmark::kMicrosecond: return 1e6;
        case benchmark::kMillisecond: return 1e3;
        default: return 1.0;
        }
    }

    std::map<std::string, double> m_Seconds;
    std::map<std::string, bool> m_HasMedian;
};
}
