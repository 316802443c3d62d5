// "velto-dead-mount FOLDER [ASKED]": mounts at FOLDER a FUSE file system that never answers what it
// is asked (its attributes, its listing, a lookup), as a network share whose server went away does.
// Whoever looks at the mount blocks until this process is killed. Runs in the foreground. With
// ASKED, the path of the question it holds is written there first, so a test knows that somebody
// is now waiting on the mount.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

namespace {

const char* g_asked = nullptr;

[[noreturn]] void never(const char* path) {
    if (g_asked) {
        const int fd = ::open(g_asked, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] auto a = ::write(fd, path, ::strlen(path));
            [[maybe_unused]] auto b = ::write(fd, "\n", 1);
            ::close(fd);
        }
    }
    for (;;) ::pause();
}

int getattr(const char* path, struct stat*, fuse_file_info*) { never(path); }
int openFolder(const char* path, fuse_file_info*) { never(path); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    if (argc == 3) g_asked = argv[2];
    fuse_operations operations{};
    operations.getattr = getattr;
    operations.opendir = openFolder;
    // Foreground, single-threaded: a blocked request blocks every later one as well.
    char foreground[] = "-f", single[] = "-s";
    char* args[] = {argv[0], foreground, single, argv[1], nullptr};
    return fuse_main(4, args, &operations, nullptr);
}
