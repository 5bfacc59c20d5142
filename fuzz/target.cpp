// One libFuzzer target: PARLO_FUZZ_TARGET names the entry of entries.cpp it feeds.
#include "entries.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "parlo-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    parlo::fuzz::Run(QStringLiteral(PARLO_FUZZ_TARGET),
                     QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
