// The bytes of a server's HTTP response, split into two reads at a point the input chooses,
// through the HTTP client's reader with a small size limit, then the connection's end.
#include "net/ResponseReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = static_cast<qsizetype>(size - 1);
    const qsizetype split = n == 0 ? 0 : data[0] % (n + 1);
    net::ResponseReader reader(64 * 1024);
    if (reader.feed(bytes, split) && reader.feed(bytes + split, n - split))
        reader.closed();
    if (reader.complete()) {
        (void)reader.header("Content-Type");
        (void)reader.reusable();
        if (reader.body().size() > 64 * 1024)
            __builtin_trap();  // the limit must hold
    } else if (!reader.body().isEmpty() && reader.failed()) {
        __builtin_trap();  // a refused reply keeps nothing
    }
    return 0;
}
