// The one file that talks to Tracker's client library (its GLib flags stay on this file).
#include "platform/linux/TrackerFileIndex.h"

#include "core/logging/Log.h"
#include "platform/linux/LibrarySymbols.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <libtracker-sparql/tracker-sparql.h>

#include <functional>
#include <memory>

namespace velto {

namespace {

// Tracker's client library, opened on the first file search: it maps the Snowball stemmers and
// SQLite with it, which an idle notch never uses.
struct Tracker {
    decltype(&tracker_sparql_connection_bus_new_async) busNewAsync = nullptr;
    decltype(&tracker_sparql_connection_bus_new_finish) busNewFinish = nullptr;
    decltype(&tracker_sparql_connection_query_statement) queryStatement = nullptr;
    decltype(&tracker_sparql_statement_bind_string) bindString = nullptr;
    decltype(&tracker_sparql_statement_execute_async) executeAsync = nullptr;
    decltype(&tracker_sparql_statement_execute_finish) executeFinish = nullptr;
    decltype(&tracker_sparql_cursor_next_async) nextAsync = nullptr;
    decltype(&tracker_sparql_cursor_next_finish) nextFinish = nullptr;
    decltype(&tracker_sparql_cursor_get_boolean) getBoolean = nullptr;
    decltype(&tracker_sparql_cursor_get_string) getString = nullptr;
    decltype(&tracker_sparql_cursor_close) close = nullptr;
    bool loaded = false;
};

const Tracker& tracker() {
    static const Tracker loaded = [] {
        Tracker t;
        // It registers GObject types, which cannot be taken back.
        void* library = openForGood("libtracker-sparql-3.0.so.0", "libtracker-sparql");
        if (!library) return t;
        t.loaded = resolveSymbol(library, "tracker_sparql_connection_bus_new_async", t.busNewAsync) &&
                   resolveSymbol(library, "tracker_sparql_connection_bus_new_finish", t.busNewFinish) &&
                   resolveSymbol(library, "tracker_sparql_connection_query_statement", t.queryStatement) &&
                   resolveSymbol(library, "tracker_sparql_statement_bind_string", t.bindString) &&
                   resolveSymbol(library, "tracker_sparql_statement_execute_async", t.executeAsync) &&
                   resolveSymbol(library, "tracker_sparql_statement_execute_finish", t.executeFinish) &&
                   resolveSymbol(library, "tracker_sparql_cursor_next_async", t.nextAsync) &&
                   resolveSymbol(library, "tracker_sparql_cursor_next_finish", t.nextFinish) &&
                   resolveSymbol(library, "tracker_sparql_cursor_get_boolean", t.getBoolean) &&
                   resolveSymbol(library, "tracker_sparql_cursor_get_string", t.getString) &&
                   resolveSymbol(library, "tracker_sparql_cursor_close", t.close);
        return t;
    }();
    return loaded;
}

// Folder and term are bound, never spliced into the text. The limit is ours, not the user's.
QByteArray queryText(int keep) {
    // DISTINCT: the indexer writes a file's triples into more than one graph (files, documents,
    // pictures), each a row of the default graph's union.
    return QByteArrayLiteral("SELECT DISTINCT ?url ?modified WHERE {"
                             " ?file a nfo:FileDataObject ;"
                             "  nie:url ?url ;"
                             "  nfo:fileName ?name ;"
                             "  nfo:fileLastModified ?modified ."
                             " FILTER (STRSTARTS(?url, ~prefix) &&"
                             "  CONTAINS(tracker:case-fold(tracker:unaccent(?name)), ~term))"
                             "} ORDER BY DESC(?modified) LIMIT ") +
           QByteArray::number(keep);
}

// One asynchronous call of GLib waited for on this thread's own context: its callback stores the
// result; at the deadline or on a stop the call is cancelled, and its (cancelled) answer is still
// waited for, so that nothing calls back after the caller returned.
class Call {
public:
    Call(GMainContext* context, GCancellable* cancel, const QDeadlineTimer& deadline, const std::atomic_bool* stop)
        : m_context(context), m_cancel(cancel), m_deadline(deadline), m_stop(stop) {}
    ~Call() { reset(); }

    static void done(GObject*, GAsyncResult* result, gpointer self) {
        static_cast<Call*>(self)->m_result = G_ASYNC_RESULT(g_object_ref(result));
    }

    // The answer, once it came.
    GAsyncResult* wait() {
        while (!m_result) {
            if (!g_cancellable_is_cancelled(m_cancel) && (m_deadline.hasExpired() || (m_stop && m_stop->load())))
                g_cancellable_cancel(m_cancel);
            g_main_context_iteration(m_context, TRUE);  // the context's ticker wakes it to look again
        }
        return m_result;
    }
    void reset() {
        if (m_result) g_object_unref(m_result);
        m_result = nullptr;
    }

private:
    GMainContext* m_context;
    GCancellable* m_cancel;
    QDeadlineTimer m_deadline;
    const std::atomic_bool* m_stop;
    GAsyncResult* m_result = nullptr;
};

gboolean tick(gpointer) { return G_SOURCE_CONTINUE; }

struct Unref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

void clear(GError*& error) {
    if (error) g_error_free(error);
    error = nullptr;
}

// Whether the index holds the folder itself: an indexer that does not cover it (not among its
// folders, or under one it never indexes) answers nothing for it, which must not pass for "no
// such file".
constexpr char kCoversFolder[] = "ASK { ?folder nie:url ~folder }";

// One statement run to its last row on `call`; `row` reads each row. False when it failed or
// was cut off (a partial answer would pass for the whole one).
bool run(TrackerSparqlStatement* statement, Call& call, GCancellable* cancel,
         const std::function<void(TrackerSparqlCursor*)>& row) {
    GError* error = nullptr;
    tracker().executeAsync(statement, cancel, &Call::done, &call);
    Ref<TrackerSparqlCursor> cursor(tracker().executeFinish(statement, call.wait(), &error));
    call.reset();
    if (!cursor) {
        clear(error);
        return false;
    }
    for (;;) {
        tracker().nextAsync(cursor.get(), cancel, &Call::done, &call);
        const gboolean more = tracker().nextFinish(cursor.get(), call.wait(), &error);
        call.reset();
        if (error) {
            clear(error);
            return false;
        }
        if (!more) break;
        row(cursor.get());
    }
    tracker().close(cursor.get());
    return true;
}

Ref<TrackerSparqlStatement> prepare(TrackerSparqlConnection* connection, const char* text, GCancellable* cancel) {
    GError* error = nullptr;
    Ref<TrackerSparqlStatement> statement(tracker().queryStatement(connection, text, cancel, &error));
    clear(error);
    return statement;
}

// The matching files of one service; none when it does not answer or does not cover the folder.
std::optional<QStringList> ask(GDBusConnection* bus, const char* service, const QByteArray& folder,
                               const QByteArray& term, int keep, GMainContext* context, GCancellable* cancel,
                               const QDeadlineTimer& deadline, const std::atomic_bool* stop) {
    GError* error = nullptr;
    Call call(context, cancel, deadline, stop);
    tracker().busNewAsync(service, nullptr, bus, cancel, &Call::done, &call);
    Ref<TrackerSparqlConnection> connection(tracker().busNewFinish(call.wait(), &error));
    call.reset();
    clear(error);
    if (!connection) return std::nullopt;

    Ref<TrackerSparqlStatement> covers = prepare(connection.get(), kCoversFolder, cancel);
    if (!covers) return std::nullopt;
    tracker().bindString(covers.get(), "folder", folder.constData());
    bool covered = false;
    if (!run(covers.get(), call, cancel, [&](TrackerSparqlCursor* c) { covered = tracker().getBoolean(c, 0); }) ||
        !covered)
        return std::nullopt;

    Ref<TrackerSparqlStatement> search = prepare(connection.get(), queryText(keep).constData(), cancel);
    if (!search) return std::nullopt;
    tracker().bindString(search.get(), "prefix", (folder + '/').constData());
    tracker().bindString(search.get(), "term", term.constData());
    QStringList files;
    const bool answered = run(search.get(), call, cancel, [&](TrackerSparqlCursor* c) {
        const gchar* url = tracker().getString(c, 0, nullptr);
        if (!url) return;
        if (gchar* path = g_filename_from_uri(url, nullptr, nullptr)) {
            files.append(QFile::decodeName(path));
            g_free(path);
        }
    });
    if (!answered) return std::nullopt;
    return files;
}

}  // namespace

TrackerFileIndex::TrackerFileIndex(QString busAddress) : m_busAddress(std::move(busAddress)) {}

const QStringList& TrackerFileIndex::serviceNames() {
    static const QStringList names{QStringLiteral("org.freedesktop.Tracker3.Miner.Files"),
                                   QStringLiteral("org.freedesktop.LocalSearch3")};
    return names;
}

std::optional<QStringList> TrackerFileIndex::newestMatching(const QString& folder, const QString& foldedTerm, int keep,
                                                            double seconds, const std::atomic_bool* stop) {
    if (keep < 1 || foldedTerm.isEmpty()) return QStringList();
    if (!tracker().loaded) return std::nullopt;  // as an indexer that does not answer
    // The folder's address as the indexer writes it; its files' addresses start with it and a
    // separator, which keeps a sibling folder sharing the prefix out.
    gchar* uri = g_filename_to_uri(QFile::encodeName(QDir::cleanPath(folder)).constData(), nullptr, nullptr);
    if (!uri) return std::nullopt;
    QByteArray address(uri);
    g_free(uri);
    while (address.endsWith('/') && address != "file:///") address.chop(1);

    const QDeadlineTimer deadline(qint64(seconds * 1000));
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GSource* ticker = g_timeout_source_new(20);
    g_source_set_callback(ticker, &tick, nullptr, nullptr);
    g_source_attach(ticker, context);
    GCancellable* cancel = g_cancellable_new();

    std::optional<QStringList> found;
    GError* error = nullptr;
    GDBusConnection* bus = nullptr;
    if (m_busAddress.isEmpty()) {
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancel, &error);
    } else {
        bus = g_dbus_connection_new_for_address_sync(
            m_busAddress.toUtf8().constData(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancel, &error);
    }
    clear(error);
    if (bus) {
        const QByteArray term = foldedTerm.toUtf8();
        for (const QString& service : serviceNames()) {
            found = ask(bus, service.toUtf8().constData(), address, term, keep, context, cancel, deadline, stop);
            if (found || g_cancellable_is_cancelled(cancel)) break;
        }
        if (found)
            Log::debug(Log::app(), QStringLiteral("Busca de arquivos: %1 respondidos pelo indexador").arg(found->size()));
        else
            Log::debug(Log::app(), QStringLiteral("Busca de arquivos: o indexador não respondeu"));
        if (!m_busAddress.isEmpty()) g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    if (stop && stop->load()) found.reset();
    g_object_unref(cancel);
    g_source_destroy(ticker);
    g_source_unref(ticker);
    // What the client library left queued on this context (its closing replies) runs before it goes.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return found;
}

}  // namespace velto
