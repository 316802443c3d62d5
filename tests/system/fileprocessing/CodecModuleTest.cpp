#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/fileprocessing/ImageCodecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::test {
const char* moduleProbePath();
const char* probeModulePath();
const char* toolRunPath();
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
bool setGroup(const QString& path, gid_t group) { return ::chown(QFile::encodeName(path).constData(), uid_t(-1), group) == 0; }

gid_t groupOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

// An account database written by the test.
class Database final : public CodecModule::Accounts {
public:
    std::vector<User> users;
    std::map<gid_t, QStringList> groups;
    std::map<gid_t, int> primaryLookups;  // how often each group's primary accounts were listed

    std::optional<User> user(uid_t uid) override {
        for (const User& u : users)
            if (u.uid == uid) return u;
        return std::nullopt;
    }
    std::optional<QStringList> members(gid_t group) override {
        const auto it = groups.find(group);
        return it == groups.end() ? std::nullopt : std::optional(it->second);
    }
    std::vector<uid_t> primaryOf(gid_t group) override {
        ++primaryLookups[group];
        std::vector<uid_t> found;
        for (const User& u : users)
            if (u.group == group) found.push_back(u.uid);
        return found;
    }
};

}  // namespace

// A copy of the program takes the module and the helper lying beside it only where nobody but its
// user (or root) can change them: the files, their folder, and the folders above, except a sticky
// one such as /tmp, where others cannot touch what is not theirs. Links are judged where they lead.
// A group may write to them only when it is the owner's own, as the private group Debian gives
// every user (then a checkout made under umask 0002 works); the groups here are the system's own.
TEST(CodecModule, AModuleOrHelperOthersCouldChangeIsNeverTaken) {
    // Whose group the folder and the files get: as created (the user's primary group), or one of
    // others ("nogroup": only root can give files to it).
    enum class Group { own, others };
    struct Layout {
        const char* shape;
        mode_t above, folder, files;
        bool linked;      // the folder holds links to the files, which lie in a folder everyone writes to
        bool otherOwner;  // the files belong to another user (only root can give them away)
        Group group;
        bool taken;
    };
    const Layout layouts[] = {
        {"a folder of one's own", 0755, 0755, 0644, false, false, Group::own, true},
        {"below a sticky folder everyone writes to, as /tmp", 01777, 0755, 0644, false, false, Group::own, true},
        {"a folder everyone writes to", 0755, 0777, 0644, false, false, Group::own, false},
        {"a sticky folder everyone writes to", 0755, 01777, 0644, false, false, Group::own, false},
        {"a folder the group writes to", 0755, 0775, 0644, false, false, Group::others, false},
        {"files the group writes to", 0755, 0755, 0664, false, false, Group::others, false},
        {"files everyone writes to", 0755, 0755, 0666, false, false, Group::own, false},
        {"below a folder everyone writes to", 0777, 0755, 0644, false, false, Group::own, false},
        {"links to files in a folder everyone writes to", 0755, 0755, 0644, true, false, Group::own, false},
        {"files of another user", 0755, 0755, 0644, false, true, Group::own, false},
        {"a checkout made under umask 0002, the owner's own group", 0775, 0775, 0664, false, false, Group::own, true},
    };
    const bool root = ::geteuid() == 0;
    // Whether the user's group is a private one here decides whether group-writable layouts of it
    // are taken; the rule itself is proven on a database of the test's own below.
    const bool ownGroupPrivate = CodecModule::groupIsOwnersAlone(CodecModule::Accounts::system(), ::geteuid(), ::getegid());
    for (const Layout& c : layouts) {
        SCOPED_TRACE(c.shape);
        if ((c.otherOwner || c.group == Group::others) && !root) continue;
        const bool groupWrites = ((c.above | c.folder | c.files) & S_IWGRP) != 0;
        if (c.group == Group::own && groupWrites && !ownGroupPrivate) continue;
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
        if (c.group == Group::others) {
            for (const QString& path : {above, folder, module, helper}) ASSERT_TRUE(setGroup(path, 65534)) << path.toStdString();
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

// A group that may write to the program's files must admit nobody but their owner: the owner's
// primary group that no other account has as primary and that lists no one else. The same rule
// for the file, its folder and a folder further up; what others may write stays refused whatever
// the group, save a sticky folder further up.
TEST(CodecModule, AGroupMayWriteOnlyWhereItIsTheOwnersAlone) {
    using User = CodecModule::Accounts::User;
    enum class Db { privateGroup, listsTheOwner, listsAnother, anothersPrimary, notThePrimary, unknownGroup, unknownOwner };
    struct Layout {
        const char* shape;
        mode_t above, folder, file;
        Db database;
        bool taken;
    };
    const Layout layouts[] = {
        {"the owner's private group writes to all", 0775, 0775, 0664, Db::privateGroup, true},
        {"a private group that lists its owner", 0755, 0775, 0664, Db::listsTheOwner, true},
        {"below a sticky folder everyone writes to", 01777, 0775, 0664, Db::privateGroup, true},
        {"a group that lists another member", 0755, 0775, 0644, Db::listsAnother, false},
        {"a group another account has as primary", 0755, 0755, 0664, Db::anothersPrimary, false},
        {"a shared group's folder further up", 0775, 0755, 0644, Db::anothersPrimary, false},
        {"a group that is not the owner's primary", 0755, 0775, 0644, Db::notThePrimary, false},
        {"a group the database does not know", 0755, 0775, 0644, Db::unknownGroup, false},
        {"an owner the database does not know", 0755, 0775, 0644, Db::unknownOwner, false},
        {"a private group, a folder everyone writes to", 0755, 0777, 0644, Db::privateGroup, false},
        {"a private group, a file everyone writes to", 0755, 0775, 0666, Db::privateGroup, false},
        {"a private group, a sticky folder everyone writes to", 0755, 01777, 0644, Db::privateGroup, false},
        {"a private group, a folder further up everyone writes to", 0777, 0755, 0644, Db::privateGroup, false},
    };
    for (const Layout& c : layouts) {
        SCOPED_TRACE(c.shape);
        test::ScratchDir dir;
        const QString above = dir.file("above"), folder = above + "/bin", file = folder + "/velto-probe.so";
        ASSERT_TRUE(QDir().mkpath(folder));
        test::writeAll(file, "module");
        const gid_t group = groupOf(file);
        ASSERT_EQ(groupOf(folder), group);
        ASSERT_EQ(groupOf(above), group);
        const uid_t me = ::geteuid();
        Database db;
        switch (c.database) {
        case Db::privateGroup: db.users = {User{"dono", me, group}}; db.groups[group] = {}; break;
        case Db::listsTheOwner: db.users = {User{"dono", me, group}}; db.groups[group] = {"dono"}; break;
        case Db::listsAnother: db.users = {User{"dono", me, group}}; db.groups[group] = {"dono", "ana"}; break;
        case Db::anothersPrimary:
            db.users = {User{"dono", me, group}, User{"ana", me + 1, group}};
            db.groups[group] = {};
            break;
        case Db::notThePrimary:
            db.users = {User{"dono", me, group + 1}};
            db.groups[group] = {};
            db.groups[group + 1] = {};
            break;
        case Db::unknownGroup: db.users = {User{"dono", me, group}}; break;
        case Db::unknownOwner: db.groups[group] = {}; break;
        }
        ASSERT_TRUE(setMode(file, c.file) && setMode(folder, c.folder) && setMode(above, c.above));
        const auto refusal = CodecModule::refusal(file, db);
        if (c.taken) EXPECT_EQ(refusal, std::nullopt);
        else EXPECT_TRUE(refusal && refusal->startsWith("outros usuários podem alterar")) << refusal.value_or("taken").toStdString();
        setMode(above, 0755);
        setMode(folder, 0755);
    }
}

// Listing the accounts by primary group walks them all: a database is asked once per group and
// owner, however many folders of that group the path has and however often a helper is looked
// for; another database answers for itself.
TEST(CodecModule, TheAccountsAreReadOncePerGroup) {
    using User = CodecModule::Accounts::User;
    test::ScratchDir dir;
    const QString above = dir.file("above"), folder = above + "/bin", file = folder + "/velto-probe.so";
    ASSERT_TRUE(QDir().mkpath(folder));
    test::writeAll(file, "module");
    const gid_t group = groupOf(file);
    const uid_t me = ::geteuid();
    ASSERT_TRUE(setMode(file, 0664) && setMode(folder, 0775) && setMode(above, 0775));
    Database own;
    own.users = {User{"dono", me, group}};
    own.groups[group] = {};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CodecModule::refusal(file, own), std::nullopt);
    EXPECT_EQ(own.primaryLookups[group], 1);
    Database shared;
    shared.users = {User{"dono", me, group}, User{"ana", me + 1, group}};
    shared.groups[group] = {};
    EXPECT_NE(CodecModule::refusal(file, shared), std::nullopt);
    EXPECT_EQ(shared.primaryLookups[group], 1);
    setMode(above, 0755);
    setMode(folder, 0755);
}

namespace {

// Two pages of a drawing, which QtPdf and qpdf read.
void writePdf(const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRect(40, 40, 200, 120), Qt::darkCyan);
    painter.drawText(QPointF(60, 220), QStringLiteral("Contrato"));
    writer.newPage();
    painter.fillRect(QRect(40, 40, 120, 200), Qt::darkRed);
}

// How a tool's job ended, run by a program that finds the modules and helpers in `folder` only.
QString toolRun(const QString& folder, const QString& tool, const QStringList& files) {
    QProcess process;
    process.start(QString::fromUtf8(test::toolRunPath()), QStringList{folder, tool} + files);
    if (!process.waitForFinished(120000)) process.kill();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

// A tool whose module or helper is missing, or lies where others could change it, says which part
// of the program cannot be had and why, in the job's result; never that the user's file is bad. A
// conversion that could not carry the metadata over says so beside its result.
TEST(CodecModule, AToolWithoutItsModuleSaysWhichPartAndWhyNotThatTheFileIsBad) {
    test::ScratchDir dir;
    const QString a = dir.file("A.pdf"), b = dir.file("B.pdf"), picture = dir.file("Foto.png"), gz = dir.file("x.gz");
    writePdf(a);
    writePdf(b);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(QImageWriter(picture, "png").write(image));
    // Compressed data, which only the archive helper reads (7zz, where installed, takes zips).
    test::writeAll(gz, QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + QByteArray(12, '\0'));
    const QString movie = dir.file("férias.mp4");
    test::writeAll(movie, "never read: the module opens the movie");
    const QString letter = dir.file("carta.docx");
    test::writeAll(letter, "PK");  // never opened: the package is read by the module
    // A HEIC photo, made here with the module this process has.
    const QString heic = dir.file("Praia.heic");
    ImageCodecs* codecs = ImageCodecs::instance();
    ASSERT_TRUE(codecs);
    const bool heicMade = codecs->canEncodeHeic();
    if (heicMade) test::writeAll(heic, codecs->encodeHeic(image, 80, {}, true).value_or(QByteArray()));

    // None of them anywhere, or each of them in a folder everyone may write to.
    const QString none = dir.file("none"), shared = dir.file("shared");
    ASSERT_TRUE(QDir().mkpath(none) && QDir().mkpath(shared));
    for (const char* name : {"velto-documents.so", "velto-image-codecs.so", "velto-video-codecs.so", "velto-pdf-pictures",
                             "velto-image", "velto-archive"})
        test::writeAll(shared + "/" + name, "not loaded");
    ASSERT_TRUE(setMode(shared, 0777));
    const QString sharedShown = QFileInfo(shared).canonicalFilePath();

    const QString documents = "O módulo de documentos do Velto Deck (velto-documents.so) ";
    const QString images = "O módulo de imagens do Velto Deck (velto-image-codecs.so) ";
    const QString archives = "O leitor de arquivos compactados do Velto Deck (velto-archive) ";
    const struct {
        const char* tool;
        QStringList files;
        QString part;
    } failing[] = {
        {"merge", {a, b}, documents},     {"compress", {a}, documents},   {"text", {a}, documents},
        {"images-to-pdf", {picture}, documents}, {"heic", {picture}, images}, {"extract", {gz}, archives},
        {"document", {letter}, documents},
        {"video", {movie}, "O módulo de vídeo do Velto Deck (velto-video-codecs.so) "},
    };
    const struct {
        QString folder;
        QString why;
    } places[] = {
        {none, "não está instalado junto ao programa."},
        {shared, "foi recusado: outros usuários podem alterar a pasta " + sharedShown + "."},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.why.toStdString());
        for (const auto& c : failing) {
            SCOPED_TRACE(c.tool);
            const QString ended = toolRun(place.folder, c.tool, c.files);
            EXPECT_EQ(ended, "falhou: " + c.part + place.why);
            EXPECT_FALSE(ended.contains("Não foi possível")) << ended.toStdString();
        }
        // A HEIC photo is read by the module alone: without it, that is why it does not convert.
        if (heicMade) EXPECT_EQ(toolRun(place.folder, "jpeg", {heic}), "falhou: " + images + place.why);
        // A JPG is written without the module, but not with the photo's metadata.
        const QString converted = toolRun(place.folder, "jpeg", {picture});
        EXPECT_TRUE(converted.startsWith("ok: Imagem pronta · ")) << converted.toStdString();
        EXPECT_TRUE(converted.endsWith(" · metadados não copiados: " + images + place.why)) << converted.toStdString();
        QFile::remove(dir.file("Foto.jpg"));
    }
}
