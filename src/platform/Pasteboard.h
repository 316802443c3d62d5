#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace velto {

// The desktop's clipboard (the CLIPBOARD selection of X11): what the user copied, read on demand,
// and where the application puts what it copies. Reading asks the client that owns the clipboard
// and may wait for it (at most a few seconds); the change count never does. Main thread.
//
//   pasteboard.setText(paths.join('\n'));                  // replaces whatever was there
//   if (pasteboard.changeCount() != seen) { ... pasteboard.types() ... pasteboard.text() ... }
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
    // another client takes the clipboard.
    virtual void write(const Content& content) = 0;
    // One plain text: write() with only the text.
    void setText(const QString& text);

Q_SIGNALS:
    // The change count moved.
    void changed();
};

}  // namespace velto
