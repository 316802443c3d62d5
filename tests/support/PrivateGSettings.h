#pragma once

// A GSettings world of the test process's own: the given schemas compiled into a temporary
// folder, read through the keyfile backend there, the machine's own schemas out of sight. GIO
// reads its schema folder and backend once per process, so this is made before any test runs:
//
//   const bool prepared = [] { static test::PrivateGSettings made(schemas); return made.compiled; }();

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace velto::test {

struct PrivateGSettings {
    explicit PrivateGSettings(const char* schemas) {
        QFile file(folder.filePath(QStringLiteral("test.gschema.xml")));
        if (file.open(QIODevice::WriteOnly)) file.write(schemas);
        file.close();
        compiled = QProcess::execute(QStringLiteral("glib-compile-schemas"), {folder.path()}) == 0;
        qputenv("GSETTINGS_SCHEMA_DIR", folder.path().toUtf8());
        qputenv("XDG_DATA_DIRS", folder.filePath(QStringLiteral("none")).toUtf8());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
    }
    QTemporaryDir folder;
    bool compiled = false;
};

}  // namespace velto::test
