#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace velto::test {
const char* moduleProbePath();
const char* probeModulePath();
}  // namespace velto::test

using namespace velto;

namespace {

struct Probed {
    QByteArray module;
    QByteArray helper;
    QByteArray log;
};

// What a copy of the probe found beside itself.
Probed probe(const QString& program) {
    QProcess process;
    process.start(program, {});
    if (!process.waitForFinished(30000)) process.kill();
    Probed found;
    found.log = process.readAllStandardError();
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("module: ")) found.module = line.mid(8);
        if (line.startsWith("helper: ")) found.helper = line.mid(8);
    }
    return found;
}

bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

}  // namespace

// A copy of the program takes the module and the helper lying beside it only where nobody but its
// user (or root) can change them: the files, their folder, and the folders above, except a sticky
// one such as /tmp, where others cannot touch what is not theirs. Links are judged where they lead.
TEST(CodecModule, AModuleOrHelperOthersCouldChangeIsNeverTaken) {
    struct Layout {
        const char* shape;
        mode_t above, folder, files;
        bool linked;      // the folder holds links to the files, which lie in a folder everyone writes to
        bool otherOwner;  // the files belong to another user (only root can give them away)
        bool taken;
    };
    const Layout layouts[] = {
        {"a folder of one's own", 0755, 0755, 0644, false, false, true},
        {"below a sticky folder everyone writes to, as /tmp", 01777, 0755, 0644, false, false, true},
        {"a folder everyone writes to", 0755, 0777, 0644, false, false, false},
        {"a sticky folder everyone writes to", 0755, 01777, 0644, false, false, false},
        {"a folder the group writes to", 0755, 0775, 0644, false, false, false},
        {"files the group writes to", 0755, 0755, 0664, false, false, false},
        {"files everyone writes to", 0755, 0755, 0666, false, false, false},
        {"below a folder everyone writes to", 0777, 0755, 0644, false, false, false},
        {"links to files in a folder everyone writes to", 0755, 0755, 0644, true, false, false},
        {"files of another user", 0755, 0755, 0644, false, true, false},
    };
    for (const Layout& c : layouts) {
        SCOPED_TRACE(c.shape);
        if (c.otherOwner && ::geteuid() != 0) continue;
        test::ScratchDir dir;
        const QString above = dir.file("above"), folder = above + "/bin", open = dir.file("open");
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(open));
        const QString program = folder + "/velto-module-probe";
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(test::moduleProbePath()), program));
        ASSERT_TRUE(setMode(program, 0755));
        const QString filesAt = c.linked ? open : folder;
        const QString module = filesAt + "/velto-probe.so", helper = filesAt + "/velto-probed";
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(test::probeModulePath()), module));
        test::writeAll(helper, "#!/bin/sh\n");
        ASSERT_TRUE(setMode(module, c.files) && setMode(helper, c.files | 0111));
        if (c.linked) {
            ASSERT_TRUE(QFile::link(module, folder + "/velto-probe.so") && QFile::link(helper, folder + "/velto-probed"));
        }
        if (c.otherOwner) {
            ASSERT_EQ(::chown(QFile::encodeName(module).constData(), 65534, 65534), 0);
            ASSERT_EQ(::chown(QFile::encodeName(helper).constData(), 65534, 65534), 0);
        }
        ASSERT_TRUE(setMode(open, 0777) && setMode(folder, c.folder) && setMode(above, c.above));

        const Probed found = probe(program);
        if (c.taken) {
            EXPECT_EQ(found.module, "loaded") << found.log.toStdString();
            EXPECT_EQ(found.helper, QFile::encodeName(QFileInfo(helper).canonicalFilePath()));
        } else {
            EXPECT_EQ(found.module, "none");
            EXPECT_EQ(found.helper, "none");
            EXPECT_TRUE(found.log.contains("Módulo velto-probe.so indisponível")) << found.log.toStdString();
        }
        // The folders back as they were, so that the scratch folder can go.
        setMode(above, 0755);
        setMode(folder, 0755);
    }
}
