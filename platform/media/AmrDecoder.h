#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// AMR-NB voice files ("#!AMR\n" and 20 ms frames) to 8 kHz, 16-bit, mono WAV, with
// opencore-amrnb.
namespace media {

// The WAV bytes, or nothing when the data is no AMR-NB file (wrong header, no whole frame).
// A file cut off inside a frame keeps the frames before the cut.
std::optional<QByteArray> amrToWav(const QByteArray& amr);

// The file at amrPath converted into wavPath, written whole (never a half-written WAV); false,
// and wavPath untouched, when the input is missing or no AMR-NB file.
bool amrToWav(const QString& amrPath, const QString& wavPath);

// The length of a WAV made by amrToWav, in seconds (0 for anything else).
double wavSeconds(const QByteArray& wav);

}  // namespace media
