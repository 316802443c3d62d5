// The child of the crash harness: `velto-crash-writer <folder> <first version>` starts like the
// application (private folder, every store loaded), writes "R" to its standard output, then saves
// version after version of every store, writing one acknowledgement (the store's number and the
// version, 9 bytes) after each save returns, until it is killed.

#include "crash/CrashStores.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace velto::crash;

namespace {
bool send(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER FIRST-VERSION\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    qint64 version = QByteArray(argv[2]).toLongLong();
    Writer writer(folder);
    if (!send("R", 1)) return 1;
    for (;; ++version) {
        for (const StoreId id : kAllStores) {
            if (!writer.save(id, version)) {
                std::fprintf(stderr, "%s: save %lld refused\n", nameOf(id), static_cast<long long>(version));
                return 1;
            }
            unsigned char ack[9];
            ack[0] = static_cast<unsigned char>(id);
            std::memcpy(ack + 1, &version, sizeof version);
            if (!send(ack, sizeof ack)) return 1;
        }
    }
}
