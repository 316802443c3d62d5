#pragma once

// What the clipboard tests put on the clipboard: pictures encoded as another program offers them,
// and copies made by another application (xclip, which serves its copy until another replaces it).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <memory>

namespace velto::test {

inline QByteArray encodedPicture(const QImage& image, const char* format, int quality = -1) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return out;
}

// Another application copying `bytes`, offered as `type` when given.
inline std::unique_ptr<QProcess> xclipCopy(const QByteArray& bytes, const char* type = nullptr) {
    auto p = std::make_unique<QProcess>();
    QStringList args{"-i", "-selection", "clipboard"};
    if (type) args << "-t" << type;
    p->start("xclip", args);
    p->write(bytes);
    p->closeWriteChannel();
    return p;
}

// The clipboard's text as another client reads it. The event loop runs meanwhile: the copy may be
// served by this very process.
inline QByteArray readClipboard() {
    QProcess p;
    p.start("xclip", {"-o", "-selection", "clipboard"});
    QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return p.readAllStandardOutput();
}

}  // namespace velto::test
