#include "platform/LogSink.h"

#include "core/logging/Log.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <mutex>

#ifdef VELTO_HAVE_JOURNAL
#include <systemd/sd-journal.h>
#endif

namespace velto {

namespace {

bool g_journal = false;

int journalPriority(QtMsgType type) {
    switch (type) {
    case QtDebugMsg: return 7;
    case QtInfoMsg: return 6;
    case QtWarningMsg: return 5;
    case QtCriticalMsg: return 3;
    case QtFatalMsg: return 2;
    }
    return 6;
}

void sink(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    static std::mutex lock;
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray("default");
    const QByteArray text = message.toUtf8();
    const QByteArray stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
    {
        std::lock_guard guard(lock);
        std::fprintf(stderr, "%s %s %s: %s\n", stamp.constData(), Log::levelName(type), category.constData(),
                     text.constData());
        std::fflush(stderr);
    }
#ifdef VELTO_HAVE_JOURNAL
    if (g_journal)
        sd_journal_send("MESSAGE=%s", text.constData(), "PRIORITY=%d", journalPriority(type),
                        "SYSLOG_IDENTIFIER=velto", "VELTO_CATEGORY=%s", category.constData(), nullptr);
#else
    (void)journalPriority;
#endif
    if (type == QtFatalMsg) std::abort();
}

}  // namespace

void installLogSink() {
    g_journal = QFileInfo::exists(QStringLiteral("/run/systemd/journal/socket"));
    if (qEnvironmentVariableIsEmpty("VELTO_DEBUG"))
        QLoggingCategory::setFilterRules(QStringLiteral("app.veltodeck.VeltoDeck.*.debug=false"));
    qInstallMessageHandler(sink);
}

}  // namespace velto
