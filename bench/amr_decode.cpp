// Decoding a 60-second AMR-NB voice message (12.2 kbit/s, the largest frames) to WAV, as a tap
// on a doctor's voice reply does before it plays.
#include "media/AmrDecoder.h"

#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_enc.h>

#include <cmath>
#include <vector>

namespace {

QByteArray sixtySeconds()
{
    void* enc = Encoder_Interface_init(0);
    QByteArray amr("#!AMR\n");
    std::vector<short> frame(160);
    unsigned char out[64];
    for (int f = 0; f < 60 * 50; ++f) {
        for (int i = 0; i < 160; ++i) {
            const double t = (f * 160 + i) / 8000.0;
            frame[i] = static_cast<short>(8000 * std::sin(2 * M_PI * 180 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t)));
        }
        amr.append(reinterpret_cast<const char*>(out), Encoder_Interface_Encode(enc, MR122, frame.data(), out, 0));
    }
    Encoder_Interface_exit(enc);
    return amr;
}

void BM_AmrToWav60s(benchmark::State& state)
{
    const QByteArray amr = sixtySeconds();
    for (auto _ : state) {
        auto wav = media::amrToWav(amr);
        benchmark::DoNotOptimize(wav);
    }
    state.counters["amr_bytes"] = double(amr.size());
}
BENCHMARK(BM_AmrToWav60s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
