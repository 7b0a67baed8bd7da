#pragma once
// The app and its plain baseline measured in turns within one loop, so both meet the same load;
// the counters give each side's median (and 95th percentile) and their ratio, app / plain.
#include <QFile>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

template <typename F>
double millisecondsOf(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::size_t(double(v.size() - 1) * q + 0.5)];
}

// Bytes the heap hands out now, in KiB: what a side keeps, even where freed memory is reused.
inline double heapKiB()
{
    const auto m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1024.0;  // large blocks (pictures) are mapped apart
}

inline double residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE) / 1024);
}

struct Paired {
    std::vector<double> app, plain;

    // Runs both, the one first that went second last time.
    template <typename A, typename P>
    void measure(A&& a, P&& p)
    {
        if (app.size() % 2) {
            plain.push_back(p());
            app.push_back(a());
        } else {
            app.push_back(a());
            plain.push_back(p());
        }
    }

    // "<prefix>app", "<prefix>plain" and "<prefix>ratio" at the median (q = 0.5) or another percentile.
    void report(benchmark::State& state, const std::string& prefix = "", double q = 0.5) const
    {
        const double a = percentile(app, q), p = percentile(plain, q);
        state.counters[prefix + "app"] = a;
        state.counters[prefix + "plain"] = p;
        state.counters[prefix + "ratio"] = p > 0 ? a / p : 0;
    }
};

}  // namespace bench
