// "velto-image [--memory=<bytes>] [--cpu=<seconds>] [--read=FILE] [job options] -- SOURCE": one image job of the
// image engine run in a process of its own (ImageHelperProtocol says the rest). The engine starts
// it for pictures whose conversion may hold more than the program should: the kernel ends it past
// its address-space or CPU limit, and the program only hears that the picture was too large.

#include "system/fileprocessing/ImageHelperProtocol.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string_view>
#include <sys/resource.h>

namespace {

namespace protocol = velto::ImageHelperProtocol;

// Set when an allocation failed under the address-space limit (or Qt refused a bitmap past its own
// allocation limit): the job then failed for the picture's size, whatever error it came back with.
std::atomic<bool> outOfMemory{false};

void noteAllocations(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("allocation limit"))) outOfMemory = true;
}

void* noted(void* block, size_t size) {
    if (!block && size) outOfMemory.store(true, std::memory_order_relaxed);
    return block;
}

}  // namespace

// Every allocation of the process, the libraries' included, goes through these: glibc's own
// allocator, with failures noted.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) { return noted(__libc_malloc(size), size); }
void* calloc(size_t count, size_t size) { return noted(__libc_calloc(count, size), count * size); }
void* realloc(void* block, size_t size) { return noted(__libc_realloc(block, size), size); }
void* memalign(size_t alignment, size_t size) { return noted(__libc_memalign(alignment, size), size); }
void* aligned_alloc(size_t alignment, size_t size) { return noted(__libc_memalign(alignment, size), size); }
int posix_memalign(void** block, size_t alignment, size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* made = noted(__libc_memalign(alignment, size), size);
    if (!made && size) return ENOMEM;
    *block = made;
    return 0;
}
}

namespace {

// --memory=<bytes> and --cpu=<seconds>: the kernel ends the process past them (an allocation
// fails past the first, SIGXCPU and then SIGKILL past the second).
bool applyLimit(std::string_view option) {
    const size_t equals = option.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string value(option.substr(equals + 1));
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    if (errno != 0 || end == value.c_str() || *end != '\0' || number <= 0) return false;
    const std::string_view key = option.substr(0, equals);
    rlimit limit{};
    if (key == "--memory") {
        limit.rlim_cur = limit.rlim_max = rlim_t(number);
        return ::setrlimit(RLIMIT_AS, &limit) == 0;
    }
    if (key == "--cpu") {
        limit.rlim_cur = rlim_t(number);
        limit.rlim_max = rlim_t(number) + 1;
        return ::setrlimit(RLIMIT_CPU, &limit) == 0;
    }
    return false;
}

void put(const QByteArray& record) {
    std::fwrite(record.constData(), 1, size_t(record.size()), stdout);
    std::fflush(stdout);
}

void putPeak() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    put(protocol::peakRecord(std::int64_t(usage.ru_maxrss) * 1024));
}

}  // namespace

int main(int argc, char** argv) {
    int at = 1;
    for (; at < argc && (std::strncmp(argv[at], "--memory=", 9) == 0 || std::strncmp(argv[at], "--cpu=", 6) == 0); ++at)
        if (!applyLimit(argv[at])) return protocol::exitUsage;
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // Each thread's malloc arena reserves 64 MiB of address space: with the encoders' thread pools
    // that reservation alone would eat into the limit that is meant for pictures.
    mallopt(M_ARENA_MAX, 2);

    QCoreApplication app(argc, argv);
    qInstallMessageHandler(noteAllocations);
    const auto request = protocol::parse(app.arguments().mid(at));
    if (!request) return protocol::exitUsage;

    auto result = velto::ImageProcessor::processHere(
        request->source, request->options, [](const QString& path) { put(protocol::createdRecord(path)); },
        request->readFrom);
    if (result) {
        put(protocol::doneRecord(*result));
        putPeak();
        return protocol::exitDone;
    }
    velto::ImageJobError error = result.error();
    // A bitmap that could not be allocated under the limit is a picture too large, not a damaged one.
    const bool allocation = error.is(velto::ImageProcessorError::Kind::unreadable) ||
                            error.is(velto::ImageProcessorError::Kind::writeFailed);
    if (outOfMemory && allocation)
        error = velto::ImageProcessorError::tooLarge(QFileInfo(request->source).fileName());
    put(protocol::failedRecord(error));
    putPeak();
    return protocol::exitFailed;
}
