// Writes the doctors' voice replies of the sample server (data/www/voice/*.amr): a voice-like
// tone (a buzzing fundamental with three formant bands, shaped into syllables) encoded as
// AMR-NB 12.2 kbit/s with opencore-amrnb. Run by hand after changing the list below:
//   ninja lanyi-server-voices && build/lanyi-server-voices
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<short> voiceLike(double seconds, double pitch)
{
    const int rate = 8000;
    const int n = static_cast<int>(seconds * rate);
    std::vector<short> out(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        // Syllables of about 0.22 s with short pauses, and a gentle falling intonation.
        const double syllable = std::fmod(t, 0.3);
        const double env = syllable < 0.22 ? std::sin(M_PI * syllable / 0.22) : 0.0;
        const double f0 = pitch * (1.0 + 0.08 * std::sin(2 * M_PI * 0.7 * t)) * (1.0 - 0.1 * t / seconds);
        phase += 2 * M_PI * f0 / rate;
        double s = 0;
        for (int h = 1; h <= 25; ++h) {
            const double f = h * f0;
            // Formants near 700, 1200 and 2600 Hz.
            const double gain = std::exp(-std::pow((f - 700) / 180, 2)) + 0.6 * std::exp(-std::pow((f - 1200) / 220, 2)) +
                                0.3 * std::exp(-std::pow((f - 2600) / 300, 2)) + 0.05;
            s += gain * std::sin(h * phase) / h;
        }
        out[i] = static_cast<short>(std::clamp(s * env * 9000.0, -32000.0, 32000.0));
    }
    return out;
}

bool write(const std::string& path, const std::vector<short>& pcm)
{
    void* enc = Encoder_Interface_init(0);
    if (!enc)
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Encoder_Interface_exit(enc);
        return false;
    }
    std::fwrite("#!AMR\n", 1, 6, f);
    unsigned char frame[64];
    for (size_t i = 0; i + 160 <= pcm.size(); i += 160) {
        const int bytes = Encoder_Interface_Encode(enc, MR122, pcm.data() + i, frame, 0);
        std::fwrite(frame, 1, bytes, f);
    }
    std::fclose(f);
    Encoder_Interface_exit(enc);
    return true;
}

}  // namespace

int main()
{
    const std::string dir = std::string(LANYI_SERVER_DATA_DIR) + "/www/voice/";
    const struct {
        const char* name;
        double seconds, pitch;
    } voices[] = {{"reply_7001_1.amr", 4, 120}, {"reply_7001_2.amr", 7, 125}, {"reply_7004_1.amr", 3, 210},
                  {"mydoctor_1.amr", 5, 115}};
    for (const auto& v : voices) {
        if (!write(dir + v.name, voiceLike(v.seconds, v.pitch))) {
            std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), v.name);
            return 1;
        }
    }
    return 0;
}
