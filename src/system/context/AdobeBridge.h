#pragma once

// The current two colours of the two design applications (Photoshop's foreground and background,
// Illustrator's default fill and stroke), read and changed through scripts they run themselves.
// Neither runs on this desktop, so here every call answers "O app não está aberto."; the scripts and
// the reading of their answers stay as the applications expect them. The calls may block on the
// application: run them off the main thread.

#include "platform/ScriptRunner.h"

#include <QString>

#include <expected>
#include <optional>

namespace velto::AdobeBridge {

enum class App { photoshop, illustrator };

QString bundleID(App app);                // "com.adobe.Photoshop", "com.adobe.illustrator"
std::optional<App> appFor(const QString& bundleID);
QString primaryLabel(App app);            // "Frente", "Preenchimento"
QString secondaryLabel(App app);          // "Fundo", "Traçado"

// Six upper-case hexadecimal digits each, without "#".
struct Colors {
    std::optional<QString> primary;
    std::optional<QString> secondary;
    bool operator==(const Colors&) const = default;
};

struct BridgeError {
    enum class Kind { script, notRunning };
    Kind kind = Kind::notRunning;
    QString message;  // the application's error output, for `script`

    QString description() const;
    bool operator==(const BridgeError&) const = default;
};

// The texts of the scripts, as sent.
QString readScript(App app);
QString swapScript(App app);
QString setScript(App app, const QString& hex, bool primary);
// The first six hexadecimal digits of a text, upper-cased (fewer when it has fewer).
QString hexDigits(const QString& text);
// "FF0000,ffffff" read as two colours; a piece other than six characters is absent.
Colors parseColors(const QString& answer);

std::expected<QString, BridgeError> run(ScriptRunner& runner, const QString& javascript, App app);
std::expected<Colors, BridgeError> colors(ScriptRunner& runner, App app);
std::expected<void, BridgeError> swap(ScriptRunner& runner, App app);
std::expected<void, BridgeError> setColor(ScriptRunner& runner, App app, const QString& hex, bool primary);

}  // namespace velto::AdobeBridge
