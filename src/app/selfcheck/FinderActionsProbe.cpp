#include "app/selfcheck/FinderActionsProbe.h"

#include "app/AppCommandCenter.h"
#include "app/selfcheck/ProbeSwitches.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/files/WorkFolder.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "ui/radial/RadialRingBuilder.h"

#include <QDir>
#include <QFont>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <cstdio>
#include <memory>

namespace velto::FinderActionsProbe {

namespace {

constexpr int kPollMs = 250;
constexpr int kPolls = 120;

// The sample page: 8-point squares of shifting colour under a line of text, 1200 × 1600.
QImage samplePage() {
    QImage page(1200, 1600, QImage::Format_RGB32);
    QPainter painter(&page);
    for (int y = 0; y < page.height(); y += 8)
        for (int x = 0; x < page.width(); x += 8) {
            const double hue = std::fmod((x + y) / 2800.0, 1.0);
            const double value = 0.5 + 0.5 * std::sin(x / 37.0) * std::cos(y / 23.0);
            painter.fillRect(x, y, 8, 8, QColor::fromHsvF(float(hue), 0.6f, float(std::clamp(value, 0.0, 1.0))));
        }
    QFont font;
    font.setPixelSize(60);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(80, 1400), QStringLiteral("Contrato de teste"));
    return page;
}

// Two pages, each the sample picture.
QString makePDF(const QString& folder, const QString& name, const QImage& page) {
    const QString path = folder + QLatin1Char('/') + name;
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(page.width(), page.height()), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int i = 0; i < 2; ++i) {
        if (i > 0) writer.newPage();
        painter.drawImage(QRectF(0, 0, page.width(), page.height()), page);
    }
    painter.end();
    return path;
}

// "Foto.png": the first page of the PDF as QtPdf draws it, else (without the document module) the
// page itself, so that the picture tools are tried all the same.
void makePicture(const QString& pdf, const QImage& page, const QString& path) {
    QImage picture;
    if (auto document = PDFProcessor::open(pdf)) picture = PDFProcessor::thumbnail(*document, 0, QSize(1200, 1600));
    QImageWriter(path, "png").write(picture.isNull() ? page : picture);
}

QSet<QString> names(const QString& folder) {
    const QStringList list = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    return QSet<QString>(list.begin(), list.end());
}

const RadialItem* top(const RadialRing& ring, const QString& id) {
    for (const RadialItem& item : ring.items)
        if (item.id == id) return &item;
    return nullptr;
}

const RadialItem* child(const RadialRing& ring, const QString& group, const QString& id) {
    const RadialItem* parent = top(ring, group);
    if (!parent) return nullptr;
    for (const RadialItem& item : parent->children)
        if (item.id == id) return &item;
    return nullptr;
}

QStringList titles(const RadialRing& ring) {
    QStringList list;
    for (const RadialItem& item : ring.items) list << item.title;
    return list;
}

struct Action {
    QString label;
    std::optional<RadialItem> item;
};

// The run, kept alive by its own timer until the report is written.
class Run : public QObject {
public:
    Run(const QString& output, TextRecognizer* recognizer, Clock& clock, std::function<void(int)> finished)
        : m_output(output), m_clock(clock), m_finished(std::move(finished)), m_activity(std::nullopt, 7, clock),
          m_jobs(m_activity, clock) {
        m_folder = systemTemporaryFolder() + QStringLiteral("/VeltoFinderProbe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(m_folder);
        const QImage page = samplePage();
        const QString a = makePDF(m_folder, QStringLiteral("A.pdf"), page);
        const QString b = makePDF(m_folder, QStringLiteral("B.pdf"), page);
        makePicture(a, page, m_folder + QStringLiteral("/Foto.png"));

        const FinderServices services{RadialFileServices{m_jobs, m_activity, m_commands, m_clock, recognizer}};
        const auto url = [](const QString& path) { return QUrl::fromLocalFile(path); };
        const RadialRing onePDF = RadialRingBuilder::finderRing(services, QList<QUrl>{url(a)}, QImage());
        const RadialRing twoPDFs = RadialRingBuilder::finderRing(services, QList<QUrl>{url(a), url(b)}, QImage());
        const RadialRing image =
            RadialRingBuilder::finderRing(services, QList<QUrl>{url(m_folder + QStringLiteral("/Foto.png"))}, QImage());
        m_lines << QStringLiteral("anel com 1 PDF: ") + listText(titles(onePDF))
                << QStringLiteral("anel com 2 PDFs: ") + listText(titles(twoPDFs))
                << QStringLiteral("anel com imagem: ") + listText(titles(image));

        const auto found = [](const RadialItem* item) { return item ? std::optional(*item) : std::nullopt; };
        m_actions = {
            {QStringLiteral("PDF › comprimir forte"), found(child(onePDF, "pdf.compress", "pdf.compress.strong"))},
            {QStringLiteral("PDF › converter Word"), found(child(onePDF, "pdf.convert", "pdf.convert.docx"))},
            {QStringLiteral("PDF › converter Texto"), found(child(onePDF, "pdf.convert", "pdf.convert.txt"))},
            {QStringLiteral("PDF › páginas em JPG"), found(top(onePDF, "pdf.images"))},
            {QStringLiteral("2 PDFs › combinar"), found(top(twoPDFs, "pdf.merge"))},
            {QStringLiteral("Imagem › comprimir média"), found(child(image, "img.compress", "img.compress.Média"))},
            {QStringLiteral("Imagem › converter JPG"), found(child(image, "convert", "convert.jpeg"))},
            {QStringLiteral("Imagem › criar PDF"), found(top(image, "img.pdf"))},
        };
        m_timer.setInterval(kPollMs);
        connect(&m_timer, &QTimer::timeout, this, &Run::poll);
        QTimer::singleShot(0, this, &Run::next);
    }

private:
    void next() {
        while (m_index < m_actions.size()) {
            const Action& action = m_actions[m_index];
            // Fired whatever its enabled flag says, as long as it has an action.
            if (!action.item || !action.item->perform) {
                m_lines << action.label + QStringLiteral(": ✗ ação não encontrada");
                ++m_index;
                continue;
            }
            m_before = names(m_folder);
            m_events = m_activity.history().size();
            m_polls = 0;
            action.item->perform();
            m_timer.start();
            return;
        }
        finish();
    }

    void poll() {
        ++m_polls;
        const bool done = m_activity.history().size() > m_events && m_jobs.runningCount() == 0;
        if (!done && m_polls < kPolls) return;
        m_timer.stop();
        QStringList added;
        for (const QString& name : names(m_folder))
            if (!m_before.contains(name)) added << name;
        added.sort();
        QString message = QStringLiteral("sem mensagem");
        if (!m_activity.history().isEmpty()) {
            const ActivityEvent& last = m_activity.history().first();
            message = last.title + (last.detail ? QStringLiteral(" (") + *last.detail + QStringLiteral(")") : QString());
        }
        const QString verdict =
            added.isEmpty() ? QStringLiteral("— nenhum arquivo") : QStringLiteral("✓ ") + added.join(QStringLiteral(", "));
        m_lines << m_actions[m_index].label + QStringLiteral(": ") + verdict + QStringLiteral(" · ") + message;
        ++m_index;
        next();
    }

    void finish() {
        const QSet<QString> now = names(m_folder);
        const bool intact = now.contains(QStringLiteral("A.pdf")) && now.contains(QStringLiteral("B.pdf")) &&
                            now.contains(QStringLiteral("Foto.png"));
        m_lines << QStringLiteral("originais intactos: ") + (intact ? QStringLiteral("true") : QStringLiteral("false"));
        QString error;
        int status = 0;
        if (!writeProbeReport(m_lines, m_output, &error)) {
            std::fprintf(stderr, "Velto Deck: não foi possível gravar o relatório %s: %s\n", qUtf8Printable(m_output),
                         qUtf8Printable(error));
            status = 1;
        }
        m_finished(status);
        deleteLater();
    }

    QString m_output;
    Clock& m_clock;
    std::function<void(int)> m_finished;
    AppCommandCenter m_commands;
    ActivityCenter m_activity;
    JobCenter m_jobs;
    QString m_folder;
    QStringList m_lines;
    std::vector<Action> m_actions;
    std::size_t m_index = 0;
    QSet<QString> m_before;
    qsizetype m_events = 0;
    int m_polls = 0;
    QTimer m_timer;
};

}  // namespace

QString listText(const QStringList& items) {
    QStringList quoted;
    for (QString item : items) {
        item.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + item + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void run(const QString& output, TextRecognizer* recognizer, Clock& clock, std::function<void(int)> finished) {
    new Run(output, recognizer, clock, std::move(finished));
}

}  // namespace velto::FinderActionsProbe
