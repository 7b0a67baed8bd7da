/*
 * Converts AMR-NB voice data to WAV and reads back the length of such a WAV. The conversion walks
 * the frame headers twice, once to count the whole frames and once to decode each into its own
 * slot, then puts the header in front. The overload for paths wraps this in file reading and an
 * all-or-nothing save. wavSeconds relies on the fixed layout that wavHeader writes, so the two
 * must change together.
 */
#include "AmrDecoder.h"

#include <QFile>
#include <QDataStream>
#include <QSaveFile>
#include <QtEndian>

#include <opencore-amrnb/interf_dec.h>

#include <memory>

namespace media {

namespace {

constexpr char kMagic[] = "#!AMR\n";
constexpr int kMagicSize = 6;
constexpr int kSamplesPerFrame = 160;
constexpr int kRate = 8000;

// Payload bytes after the one-byte frame header, by frame type (3GPP TS 26.101).
constexpr int kPayload[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0};

void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray wavHeader(quint32 dataBytes)
{
    QByteArray h;
    h += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus the
    // samples.
    put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, 1);  // mono
    put32(h, kRate);
    put32(h, kRate * 2);
    put16(h, 2);
    put16(h, 16);
    h += "data";
    put32(h, dataBytes);
    return h;
}

// Frees the decoder on every way out of amrToWav, the early returns included.
struct DecoderState {
    void* state = Decoder_Interface_init();
    ~DecoderState()
    {
        if (state)
            Decoder_Interface_exit(state);
    }
};

}  // namespace

std::optional<QByteArray> amrToWav(const QByteArray& amr)
{
    if (!amr.startsWith(QByteArray(kMagic, kMagicSize)))
        return std::nullopt;
    DecoderState decoder;
    if (!decoder.state)
        return std::nullopt;
    // Count the whole frames first, so the samples go straight into their place.
    qsizetype frames = 0;
    for (qsizetype pos = kMagicSize; pos < amr.size();) {
        // The frame type sits in bits 3 to 6 of the header byte. 0x3C gives type 7, so 1 + 31 = 32
        // bytes. Types without payload still count 1, so the loop always moves on.
        const int size = 1 + kPayload[(static_cast<unsigned char>(amr.at(pos)) >> 3) & 0x0f];
        if (pos + size > amr.size())
            break;  // cut off inside the last frame
        ++frames;
        pos += size;
    }
    // Each frame becomes 160 samples of 2 bytes, so 50 frames give 16000 bytes, one second.
    QByteArray pcm(frames * kSamplesPerFrame * 2, Qt::Uninitialized);
    auto* samples = reinterpret_cast<short*>(pcm.data());
    qsizetype pos = kMagicSize;
    for (qsizetype f = 0; f < frames; ++f) {
        short* frame = samples + f * kSamplesPerFrame;
        // Frames must be decoded in order with the same state, because the codec predicts each one
        // from those before.
        Decoder_Interface_Decode(decoder.state, reinterpret_cast<const unsigned char*>(amr.constData() + pos), frame, 0);
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            for (int i = 0; i < kSamplesPerFrame; ++i)
                frame[i] = qToLittleEndian(frame[i]);
        }
        // Must step exactly as the counting loop did, or the reads would leave the frames that
        // were checked to fit.
        pos += 1 + kPayload[(static_cast<unsigned char>(amr.at(pos)) >> 3) & 0x0f];
    }
    if (pcm.isEmpty())
        return std::nullopt;
    return wavHeader(static_cast<quint32>(pcm.size())) + pcm;
}

bool amrToWav(const QString& amrPath, const QString& wavPath)
{
    QFile in(amrPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const std::optional<QByteArray> wav = amrToWav(in.readAll());
    if (!wav)
        return false;
    // QSaveFile writes to a temporary file and replaces wavPath only in commit, so a failed write
    // leaves the old file as it was.
    QSaveFile out(wavPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(*wav) != wav->size())
        return false;
    return out.commit();
}

double wavSeconds(const QByteArray& wav)
{
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return 0;
    // Read through a stream: no arithmetic on the array's pointer.
    QDataStream in(wav);
    in.setByteOrder(QDataStream::LittleEndian);
    quint16 channels = 0, bits = 0;
    quint32 rate = 0, data = 0;
    // Channels are at byte 22 and the rate at 24; skipping byte rate and block size leads to the
    // bits at 34, and skipping the "data" tag to the size at 40.
    in.skipRawData(22);
    in >> channels >> rate;
    in.skipRawData(6);
    in >> bits;
    in.skipRawData(4);
    in >> data;
    // 8000 Hz, one channel and 16 bits make 16000 bytes a second, so a data size of 32000 is 2 s.
    // The size comes from the header, not from the length of the array.
    const double bytesPerSecond = double(rate) * channels * bits / 8;
    return bytesPerSecond > 0 ? data / bytesPerSecond : 0;
}

}  // namespace media
