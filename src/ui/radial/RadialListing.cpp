#include "ui/radial/RadialListing.h"

namespace velto::radial_texts {

namespace {

QString count(qsizetype n) { return QString::number(n); }

}  // namespace

QString actionCount(qsizetype n) { return count(n) + QStringLiteral(" AÇÕES"); }

QString selectedCount(qsizetype n) { return count(n) + QStringLiteral(" selecionados"); }

QString withKeys(const QString& title, const QString& keys) { return title + QStringLiteral("  ") + keys; }

QString compressHint(const QString& what) { return QStringLiteral("Comprimir ") + what; }

QString compressionLevelHint(const QString& level) { return QStringLiteral("Compressão ") + level.toLower(); }

QString imageCompressionHint(const QString& level, int percent) {
    return QStringLiteral("Compressão %1 (%2%)").arg(level.toLower()).arg(percent);
}

QString imagesCompressed(qsizetype n) { return count(n) + QStringLiteral(" imagens comprimidas"); }

QString nothingToReduce(const QString& level) {
    return QStringLiteral("Nada a reduzir com a compressão ") + level.toLower();
}

QString pdfsSmaller(qsizetype n, int saving) {
    const QString percent = QString::number(saving);
    return n == 1 ? QStringLiteral("PDF ") + percent + QStringLiteral("% menor")
                  : count(n) + QStringLiteral(" PDFs ") + percent + QStringLiteral("% menores");
}

QString sizeChange(const QString& before, const QString& after) { return before + QStringLiteral(" → ") + after; }

QString unchangedCount(qsizetype n) { return QStringLiteral(" · ") + count(n) + QStringLiteral(" sem mudança"); }

QString convertHint(const QString& what) { return QStringLiteral("Converter ") + what; }

QString convertTo(const QString& format) { return QStringLiteral("Converter para ") + format; }

QString convertingTo(const QString& format) { return QStringLiteral("Convertendo para ") + format; }

QString pdfConvertedTo(const QString& format) { return QStringLiteral("Convertido para ") + format; }

QString mergeHint(qsizetype n) { return QStringLiteral("Combinar ") + count(n) + QStringLiteral(" PDFs em um"); }

QString joinImagesHint(qsizetype n) {
    return QStringLiteral("Juntar ") + count(n) + QStringLiteral(" imagens em um PDF");
}

QString videosConverted(qsizetype n) { return count(n) + QStringLiteral(" vídeos convertidos"); }

QString convertImagesHint(qsizetype n) { return QStringLiteral("Converter ") + count(n) + QStringLiteral(" imagens"); }

QString convertImagesTo(qsizetype n, const QString& format) {
    return QStringLiteral("Converter ") + count(n) + QStringLiteral(" para ") + format;
}

QString imageConvertedTo(const QString& format) { return QStringLiteral("Convertida para ") + format; }

QString imagesConvertedTo(qsizetype n, const QString& format) {
    return count(n) + QStringLiteral(" convertidas para ") + format;
}

QString openPlayerNamed(const QString& player) { return QStringLiteral("Abrir ") + player; }

QString trackHint(const QString& title, const QString& artist) { return title + QStringLiteral(" — ") + artist; }

QString volumeHint(int percent) { return QStringLiteral("Volume %1%").arg(percent); }

QString keyboardHint(const QString& current, const QString& next) {
    return QStringLiteral("Teclado: ") + current + QStringLiteral(" → ") + next;
}

}  // namespace velto::radial_texts
