#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

// The times of one case over interleaved rounds, in milliseconds, with their minimum and
// median, as every benchmark prints them.
struct Samples
{
    std::vector<double> ms;

    void add(qint64 ns) { ms.push_back(double(ns) / 1e6); }
    double min() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// Runs `work` once and adds its wall time to `samples`.
template <typename Work> void timed(Samples& samples, Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    samples.add(timer.nsecsElapsed());
}
