// A multipart upload body and its Content-Type, as the sample server splits them.
#include "Multipart.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first line is the Content-Type header, the rest the body.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype eol = input.indexOf('\n');
    const QString type = QString::fromUtf8(eol < 0 ? input : input.left(eol));
    const QByteArray body = eol < 0 ? QByteArray() : input.mid(eol + 1);
    for (const multipart::Part& part : multipart::parse(body, multipart::boundaryOf(type)))
        if (part.bytes.size() > body.size())
            __builtin_trap();
    return 0;
}
