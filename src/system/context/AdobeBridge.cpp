#include "system/context/AdobeBridge.h"

namespace velto::AdobeBridge {

namespace {

// The support functions every Illustrator script begins with.
const QString& illustratorPrelude() {
    static const QString prelude = QStringList{
        QStringLiteral("function hx(n){n=Math.max(0,Math.min(255,Math.round(n)));var s=n.toString(16);return s.length<2?'0'+s:s}"),
        QStringLiteral("function cv(from,v,to){try{return app.convertSampleColor(from,v,to,ColorConvertPurpose.defaultpurpose)}catch(e){return null}}"),
        QStringLiteral("function toHex(c){if(!c)return '';var t=c.typename;"),
        QStringLiteral(" if(t=='RGBColor')return hx(c.red)+hx(c.green)+hx(c.blue);"),
        QStringLiteral(" if(t=='CMYKColor'){var r=cv(ImageColorSpace.CMYK,[c.cyan,c.magenta,c.yellow,c.black],ImageColorSpace.RGB);"),
        QStringLiteral("  if(r)return hx(r[0])+hx(r[1])+hx(r[2]);"),
        QStringLiteral("  var k=c.black/100;return hx(255*(1-c.cyan/100)*(1-k))+hx(255*(1-c.magenta/100)*(1-k))+hx(255*(1-c.yellow/100)*(1-k));}"),
        QStringLiteral(" if(t=='GrayColor'){var g=255*(1-c.gray/100);return hx(g)+hx(g)+hx(g);}"),
        QStringLiteral(" if(t=='SpotColor')return toHex(c.spot.color);"),
        QStringLiteral(" return '';}"),
        QStringLiteral("function mk(h){var r=parseInt(h.substr(0,2),16),g=parseInt(h.substr(2,2),16),b=parseInt(h.substr(4,2),16);"),
        QStringLiteral(" if(app.activeDocument.documentColorSpace==DocumentColorSpace.CMYK){var k=cv(ImageColorSpace.RGB,[r,g,b],ImageColorSpace.CMYK);"),
        QStringLiteral("  if(k){var c=new CMYKColor();c.cyan=k[0];c.magenta=k[1];c.yellow=k[2];c.black=k[3];return c}}"),
        QStringLiteral(" var c=new RGBColor();c.red=r;c.green=g;c.blue=b;return c}"),
        QStringLiteral("function doc(){if(app.documents.length==0)throw 'NO_DOC';return app.activeDocument}"),
    }.join(QLatin1Char('\n'));
    return prelude;
}

std::optional<QString> sixDigits(const QString& piece) {
    const QString upper = piece.toUpper();
    if (upper.size() != 6) return std::nullopt;
    return upper;
}

}  // namespace

QString bundleID(App app) {
    return app == App::photoshop ? QStringLiteral("com.adobe.Photoshop") : QStringLiteral("com.adobe.illustrator");
}

std::optional<App> appFor(const QString& id) {
    if (id == bundleID(App::photoshop)) return App::photoshop;
    if (id == bundleID(App::illustrator)) return App::illustrator;
    return std::nullopt;
}

QString primaryLabel(App app) { return app == App::photoshop ? QStringLiteral("Frente") : QStringLiteral("Preenchimento"); }
QString secondaryLabel(App app) { return app == App::photoshop ? QStringLiteral("Fundo") : QStringLiteral("Traçado"); }

QString BridgeError::description() const {
    if (kind == Kind::notRunning) return QStringLiteral("O app não está aberto.");
    if (message.contains(QLatin1String("-1743")))
        return QStringLiteral("Permita que o Velto Deck controle o app em Configurações do Sistema › Privacidade › Automação.");
    if (message.toLower().contains(QLatin1String("document")) || message.contains(QLatin1String("NO_DOC")))
        return QStringLiteral("Abra um documento para usar as cores.");
    return message;
}

QString readScript(App app) {
    if (app == App::photoshop) return QStringLiteral("app.foregroundColor.rgb.hexValue + ',' + app.backgroundColor.rgb.hexValue");
    return illustratorPrelude() + QStringLiteral("var d=doc();toHex(d.defaultFillColor)+','+toHex(d.defaultStrokeColor)");
}

QString swapScript(App app) {
    if (app == App::photoshop)
        return QStringLiteral("var f=app.foregroundColor;app.foregroundColor=app.backgroundColor;app.backgroundColor=f;'ok'");
    return illustratorPrelude() +
           QStringLiteral("var d=doc();var f=d.defaultFillColor;d.defaultFillColor=d.defaultStrokeColor;d.defaultStrokeColor=f;'ok'");
}

QString setScript(App app, const QString& hex, bool primary) {
    const QString digits = hexDigits(hex);
    if (app == App::photoshop)
        return QStringLiteral("var c=new SolidColor();c.rgb.hexValue='") + digits + QStringLiteral("';app.") +
               (primary ? QStringLiteral("foregroundColor") : QStringLiteral("backgroundColor")) + QStringLiteral("=c;'ok'");
    return illustratorPrelude() + QStringLiteral("var d=doc();var c=mk('") + digits + QStringLiteral("');d.") +
           (primary ? QStringLiteral("defaultFillColor") : QStringLiteral("defaultStrokeColor")) +
           QStringLiteral("=c;\nvar s=d.selection;for(var i=0;i<s.length;i++){try{s[i].") +
           (primary ? QStringLiteral("fillColor") : QStringLiteral("strokeColor")) + QStringLiteral("=c;}catch(e){}}\n'ok'");
}

QString hexDigits(const QString& text) {
    QString out;
    for (const QChar c : text.toUpper()) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))) out += c;
        if (out.size() == 6) break;
    }
    return out;
}

Colors parseColors(const QString& answer) {
    const QStringList pieces = answer.split(QLatin1Char(','), Qt::KeepEmptyParts);
    Colors out;
    out.primary = sixDigits(pieces.value(0));
    if (pieces.size() > 1) out.secondary = sixDigits(pieces.at(1));
    return out;
}

std::expected<QString, BridgeError> run(ScriptRunner& runner, const QString& javascript, App app) {
    const QString id = bundleID(app);
    if (!runner.isRunning(id)) return std::unexpected(BridgeError{BridgeError::Kind::notRunning, {}});
    auto answer = runner.run(id, javascript);
    if (answer) return answer->trimmed();
    if (answer.error().kind == ScriptRunner::Failure::Kind::notRunning)
        return std::unexpected(BridgeError{BridgeError::Kind::notRunning, {}});
    return std::unexpected(BridgeError{BridgeError::Kind::script, answer.error().message.trimmed()});
}

std::expected<Colors, BridgeError> colors(ScriptRunner& runner, App app) {
    auto answer = run(runner, readScript(app), app);
    if (!answer) return std::unexpected(answer.error());
    return parseColors(*answer);
}

std::expected<void, BridgeError> swap(ScriptRunner& runner, App app) {
    auto answer = run(runner, swapScript(app), app);
    if (!answer) return std::unexpected(answer.error());
    return {};
}

std::expected<void, BridgeError> setColor(ScriptRunner& runner, App app, const QString& hex, bool primary) {
    auto answer = run(runner, setScript(app, hex, primary), app);
    if (!answer) return std::unexpected(answer.error());
    return {};
}

}  // namespace velto::AdobeBridge
