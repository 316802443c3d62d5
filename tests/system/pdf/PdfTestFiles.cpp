#include "PdfTestFiles.h"

#include "support/ToolRun.h"
#include "system/fileprocessing/PDFProcessor.h"

#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <cmath>
#include <gtest/gtest.h>

namespace velto::test {

namespace {

void setPage(QPdfWriter& writer, QSizeF size) {
    writer.setPageSize(QPageSize(size, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

QJsonObject objectAt(const QJsonObject& objects, const QString& reference) {
    return objects.value(QStringLiteral("obj:") + reference).toObject();
}

QJsonObject dictOf(const QJsonObject& object) {
    if (object.contains(QStringLiteral("stream")))
        return object.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict")).toObject();
    return object.value(QStringLiteral("value")).toObject();
}

// The page dictionaries in order, following the page tree from the catalog.
QList<QJsonObject> pageDicts(const QJsonObject& objects) {
    QString rootRef;
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it.key() == QLatin1String("trailer"))
            rootRef = it.value().toObject().value(QStringLiteral("value")).toObject().value(QStringLiteral("/Root")).toString();
    QList<QJsonObject> pages;
    const std::function<void(const QString&, QJsonObject)> walk = [&](const QString& ref, QJsonObject inherited) {
        const QJsonObject node = dictOf(objectAt(objects, ref));
        for (const char* key : {"/Rotate", "/MediaBox"})
            if (node.contains(QLatin1String(key))) inherited.insert(QLatin1String(key), node.value(QLatin1String(key)));
        if (node.value(QStringLiteral("/Type")).toString() == QLatin1String("/Pages")) {
            for (const auto& kid : node.value(QStringLiteral("/Kids")).toArray()) walk(kid.toString(), inherited);
        } else {
            pages << inherited;
        }
    };
    const QJsonObject catalog = dictOf(objectAt(objects, rootRef));
    walk(catalog.value(QStringLiteral("/Pages")).toString(), {});
    return pages;
}

}  // namespace

void writeTextPdf(const QString& path, const QStringList& texts, QSizeF pageSize, const QString& title) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    setPage(writer, pageSize);
    if (!title.isEmpty()) writer.setTitle(title);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    for (int i = 0; i < texts.size(); ++i) {
        if (i > 0) writer.newPage();
        painter.drawText(QPointF(40, 80), texts[i]);
    }
    painter.end();
}

void writePicturePdf(const QString& path, int pages, const QImage& picture, QSizeF drawn, QSizeF pageSize) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    setPage(writer, pageSize);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        painter.drawImage(QRectF(QPointF(20, 20), drawn), picture);
        painter.drawText(QPointF(20, drawn.height() + 50), QStringLiteral("Página %1 com uma fotografia").arg(i + 1));
    }
    painter.end();
}

QImage photo(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    const double fx = 3.0 + seed % 5, fy = 2.0 + seed % 3;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double u = double(x) / size.width(), v = double(y) / size.height();
            const int grain = int(random.bounded(24)) - 12;
            const int r = int(128 + 90 * std::sin(fx * u * 3.1416 + v)) + grain;
            const int g = int(128 + 90 * std::cos(fy * v * 3.1416 + 2 * u)) + grain;
            const int b = int(128 + 90 * std::sin((u + v) * 4.0)) + grain;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

void qpdf(const QStringList& arguments) { runTool(QStringLiteral("qpdf"), arguments); }

QJsonObject pdfObjects(const QString& path) {
    const QByteArray json = runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), path});
    const QJsonArray qpdf = QJsonDocument::fromJson(json).object().value(QStringLiteral("qpdf")).toArray();
    return qpdf.size() > 1 ? qpdf.at(1).toObject() : QJsonObject();
}

QList<PdfImageFacts> pdfImages(const QString& path) {
    QList<PdfImageFacts> images;
    const QJsonObject objects = pdfObjects(path);
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject dict = dictOf(it.value().toObject());
        if (dict.value(QStringLiteral("/Subtype")).toString() != QLatin1String("/Image")) continue;
        const QJsonValue filter = dict.value(QStringLiteral("/Filter"));
        images.push_back({dict.value(QStringLiteral("/Width")).toInt(), dict.value(QStringLiteral("/Height")).toInt(),
                          filter.isArray() ? filter.toArray().last().toString() : filter.toString()});
    }
    return images;
}

QList<int> pageRotations(const QString& path) {
    QList<int> rotations;
    for (const QJsonObject& page : pageDicts(pdfObjects(path))) rotations << page.value(QStringLiteral("/Rotate")).toInt();
    return rotations;
}

QList<QSizeF> mediaBoxes(const QString& path) {
    QList<QSizeF> boxes;
    for (const QJsonObject& page : pageDicts(pdfObjects(path))) {
        const QJsonArray box = page.value(QStringLiteral("/MediaBox")).toArray();
        boxes << QSizeF(std::round(box.at(2).toDouble() - box.at(0).toDouble()),
                        std::round(box.at(3).toDouble() - box.at(1).toDouble()));
    }
    return boxes;
}

QStringList pageTexts(const QString& path) {
    QStringList texts;
    auto document = PDFProcessor::open(path);
    if (!document || !document->view()) return texts;
    for (int i = 0; i < document->view()->pageCount(); ++i) texts << document->view()->pageText(i).trimmed();
    return texts;
}

void writeRawPdf(const QString& path, const QList<QByteArray>& objects, bool brokenXref) {
    QByteArray out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset + (brokenXref ? 7 : 0)).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(out), out.size());
}

QByteArray rawStream(const QByteArray& dict, const QByteArray& data) {
    return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

QList<std::pair<QString, QString>> formFields(const QString& path) {
    const QByteArray json = runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=acroform"), path});
    QList<std::pair<QString, QString>> fields;
    const QJsonArray all = QJsonDocument::fromJson(json).object().value(QStringLiteral("acroform")).toObject()
                               .value(QStringLiteral("fields")).toArray();
    for (const auto& field : all)
        fields.push_back({field.toObject().value(QStringLiteral("fullname")).toString(),
                          field.toObject().value(QStringLiteral("value")).toString()});
    return fields;
}

}  // namespace velto::test
