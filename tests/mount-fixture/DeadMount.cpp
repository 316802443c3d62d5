// "velto-dead-mount FOLDER [ASKED [NAME SIZE THEN [MS]]]": mounts at FOLDER a FUSE file system
// that never answers what it is asked (its attributes, its listing, a lookup), as a network share
// whose server went away does. Whoever looks at the mount blocks until this process is killed.
// Runs in the foreground. With ASKED, the path of the question it holds is written there first, so
// a test knows that somebody is now waiting on the mount.
//
// With NAME and SIZE it first serves one file of SIZE bytes at /NAME (every read goes to it, none
// is cached), and THEN says how its server goes away:
//   stop   after answering the first read of the file, it answers nothing more: a reader, or
//          whoever closes the file, waits for good;
//   fail   each read of the file waits MS milliseconds and then fails (EIO), as a slow share
//          that drops the connection does.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const char* g_asked = nullptr;
// The served file; none: nothing is ever answered.
const char* g_name = nullptr;
off_t g_size = 0;
bool g_stopAfterRead = false;
int g_failAfterMs = 0;
bool g_stopped = false;

void note(const char* path) {
    if (!g_asked) return;
    const int fd = ::open(g_asked, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    [[maybe_unused]] auto a = ::write(fd, path, ::strlen(path));
    [[maybe_unused]] auto b = ::write(fd, "\n", 1);
    ::close(fd);
}

[[noreturn]] void never(const char* path) {
    note(path);
    for (;;) ::pause();
}

void holdIfStopped(const char* path) {
    if (!g_name || g_stopped) never(path);
}

bool isFile(const char* path) { return path[0] == '/' && ::strcmp(path + 1, g_name) == 0; }

int getattr(const char* path, struct stat* st, fuse_file_info*) {
    holdIfStopped(path);
    ::memset(st, 0, sizeof *st);
    if (::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
    } else if (isFile(path)) {
        st->st_mode = S_IFREG | 0644;
        st->st_nlink = 1;
        st->st_size = g_size;
    } else {
        return -ENOENT;
    }
    st->st_uid = ::getuid();
    st->st_gid = ::getgid();
    return 0;
}

int openFolder(const char* path, fuse_file_info*) {
    holdIfStopped(path);
    return ::strcmp(path, "/") == 0 ? 0 : -ENOTDIR;
}

int readFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    holdIfStopped(path);
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, g_name, nullptr, 0, fuse_fill_dir_flags(0));
    return 0;
}

int open(const char* path, fuse_file_info* file) {
    holdIfStopped(path);
    if (!isFile(path)) return -ENOENT;
    if ((file->flags & O_ACCMODE) != O_RDONLY) return -EACCES;
    file->direct_io = 1;
    return 0;
}

int read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
    holdIfStopped(path);
    if (g_failAfterMs > 0) {
        note(path);
        const timespec wait{g_failAfterMs / 1000, long(g_failAfterMs % 1000) * 1000000L};
        ::nanosleep(&wait, nullptr);
        return -EIO;
    }
    if (offset >= g_size) return 0;
    const size_t given = size_t(g_size - offset) < size ? size_t(g_size - offset) : size;
    // Bytes of a picture's header would do; any pattern does.
    for (size_t i = 0; i < given; ++i) buffer[i] = char((offset + off_t(i)) % 251);
    if (g_stopAfterRead) g_stopped = true;
    return int(given);
}

int flush(const char* path, fuse_file_info*) {
    holdIfStopped(path);
    return 0;
}

int release(const char*, fuse_file_info*) { return 0; }

void* init(fuse_conn_info*, fuse_config* config) {
    // Every question reaches this process: nothing is answered from the kernel's caches.
    config->attr_timeout = 0;
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3 && argc != 6 && argc != 7) return 2;
    if (argc >= 3) g_asked = argv[2];
    if (argc >= 6) {
        g_name = argv[3];
        g_size = off_t(std::atoll(argv[4]));
        if (::strcmp(argv[5], "stop") == 0) g_stopAfterRead = true;
        else if (::strcmp(argv[5], "fail") == 0 && argc == 7) g_failAfterMs = std::atoi(argv[6]);
        else return 2;
    }
    fuse_operations operations{};
    operations.getattr = getattr;
    operations.opendir = openFolder;
    if (g_name) {
        operations.init = init;
        operations.readdir = readFolder;
        operations.open = open;
        operations.read = read;
        operations.flush = flush;
        operations.release = release;
    }
    // Foreground, single-threaded: a blocked request blocks every later one as well.
    char foreground[] = "-f", single[] = "-s";
    char* args[] = {argv[0], foreground, single, argv[1], nullptr};
    return fuse_main(4, args, &operations, nullptr);
}
