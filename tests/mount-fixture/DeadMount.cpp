// "velto-dead-mount FOLDER": mounts at FOLDER a FUSE file system that never answers what it is
// asked (its attributes, its listing, a lookup), as a network share whose server went away does.
// Whoever looks at the mount blocks until this process is killed. Runs in the foreground.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <unistd.h>

namespace {

[[noreturn]] void never() {
    for (;;) ::pause();
}

int getattr(const char*, struct stat*, fuse_file_info*) { never(); }
int openFolder(const char*, fuse_file_info*) { never(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    fuse_operations operations{};
    operations.getattr = getattr;
    operations.opendir = openFolder;
    // Foreground, single-threaded: a blocked request blocks every later one as well.
    char foreground[] = "-f", single[] = "-s";
    char* args[] = {argv[0], foreground, single, argv[1], nullptr};
    return fuse_main(4, args, &operations, nullptr);
}
