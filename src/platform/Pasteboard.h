#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace velto {

// The desktop's clipboard (the CLIPBOARD selection of X11): what the user copied, read on demand,
// and where the application puts what it copies. Reading asks the client that owns the clipboard
// and may wait for it (at most a few seconds); the change count never does. Main thread.
//
//   pasteboard.setText(paths.join('\n'));                  // replaces whatever was there
//   if (pasteboard.changeCount() != seen) { ... pasteboard.types() ... pasteboard.text() ... }
//
// The direct reads below wait on the main thread. What must never freeze the notch (the clipboard
// history) reads through a Reader on a worker thread instead:
//
//   auto reader = pasteboard.reader();                      // main thread
//   QtConcurrent::run([r = std::move(reader)] { if (auto types = r->types()) ... r->data("image/png", cap) ...});
class Pasteboard : public QObject {
    Q_OBJECT
public:
    // What one write puts on the clipboard; each member that is set offers its types.
    struct Content {
        std::optional<QString> text;  // text/plain (UTF-8)
        QList<QUrl> urls;             // text/uri-list, in order
        QByteArray png;               // image/png
        // Marks a secret (a login code) so that clipboard managers leave it out of their history:
        // the types kConcealedType and kPasswordHintType ("secret") beside the text.
        bool concealed = false;
    };

    static constexpr const char* kConcealedType = "org.nspasteboard.ConcealedType";
    static constexpr const char* kPasswordHintType = "x-kde-passwordManagerHint";
    // What file managers copy files as: "copy", then one address a line.
    static constexpr const char* kGnomeFilesType = "x-special/gnome-copied-files";
    static QByteArray gnomeCopiedFiles(const QList<QUrl>& files);

    using QObject::QObject;

    // Rises with every change of the clipboard's content, the application's own writes included
    // (one step for each), learnt from the window system's ownership notices without reading the
    // content. Starts at 0.
    virtual quint64 changeCount() const = 0;
    // The types offered now (MIME names); empty when the clipboard is empty.
    virtual QStringList types() const = 0;
    // The bytes of one offered type; empty when it is not offered.
    virtual QByteArray data(const QString& type) const = 0;
    // The plain text offered, in any of its encodings; none when there is none.
    virtual std::optional<QString> text() const = 0;
    // The addresses offered as text/uri-list, in order.
    virtual QList<QUrl> urls() const = 0;

    // Empties the clipboard, then offers the content. The application keeps offering it until
    // another client takes the clipboard. Addresses that are all local files are also offered as
    // x-special/gnome-copied-files, so that file managers paste the files themselves.
    virtual void write(const Content& content) = 0;
    // One plain text: write() with only the text.
    void setText(const QString& text);

    // A reading of what the clipboard's owner offers at the moment of each call, for one worker
    // thread at a time (never the main thread, which may be the owner that has to answer). Every
    // call waits at most the layer's time-out, so an owner that hangs costs that and nothing more.
    class Reader {
    public:
        virtual ~Reader() = default;

        // The offered types as the owner names them (MIME types, and on X11 targets such as
        // UTF8_STRING); none when it did not answer in time or the clipboard has no owner.
        virtual std::optional<QStringList> types() = 0;

        struct Data {
            QByteArray bytes;
            // False when the owner offered more than the limit: the transfer was abandoned and
            // `bytes` holds only its beginning.
            bool complete = true;
        };
        // The bytes of one offered type, at most `limit` of them; none when the owner refused, did
        // not answer in time, or the type is not offered.
        virtual std::optional<Data> data(const QString& type, qint64 limit) = 0;
    };
    // Made on the main thread, used on one worker thread.
    virtual std::unique_ptr<Reader> reader() const = 0;

    // The offered text, decoded from the first text type of `types` in the order UTF8_STRING,
    // text/plain;charset=utf-8, text/plain (UTF-8), STRING (Latin-1); none when none is offered or
    // read. `complete` false: the owner offered more than `limit` bytes and the text is their
    // beginning (a character cut in half at the end is dropped).
    struct ReadText {
        QString text;
        bool complete = true;
    };
    static std::optional<ReadText> readText(Reader& reader, const QStringList& types, qint64 limit);
    // The file addresses of a text/uri-list, in order (comments and blank lines skipped).
    static QList<QUrl> parseUriList(const QByteArray& list);

Q_SIGNALS:
    // The change count moved.
    void changed();
};

}  // namespace velto
