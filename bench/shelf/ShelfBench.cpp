// The shelf's engine work, driven by bench/run-shelf:
//   bench_shelf move <file> <support> <notch>   moves one file into the notch (ShelfStore::moveIn)
//   bench_shelf fill <support> <count>          writes a sealed shelf of <count> entries
//   bench_shelf start <support>                 opens that shelf as start-up does; prints milliseconds
//   bench_shelf duplicate <path>                duplicates a file or folder beside itself, as the tray does

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JSONFileStore.h"
#include "core/support/Clock.h"
#include "system/fileprocessing/FileOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace velto;

namespace {

DataCipher key() { return *DataCipher::create(QByteArray(DataCipher::keyLength, 'b')); }

int fail(const QString& text) {
    std::fprintf(stderr, "bench_shelf: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == "move") {
        ShelfStore shelf(args[2] + "/Shelf", std::nullopt, args[3], Clock::system());
        auto moved = shelf.moveIn(args[1]);
        return moved ? 0 : fail(moved.error().description);
    }
    if (args.size() == 3 && args[0] == "fill") {
        // A shelf as years of use leave it: files moved in (present on disk), references, links, texts.
        const QString notch = args[1] + "/No Notch";
        QDir().mkpath(notch);
        const int count = args[2].toInt();
        ShelfSnapshot snapshot;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < count; ++i) {
            const QDateTime when = now.addSecs(-i * 60);
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3: {
                const QString path = notch + QStringLiteral("/arquivo %1.pdf").arg(i);
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly)) return fail(path);
                ShelfItem item(ShelfItem::File{path, std::nullopt, ShelfItem::Storage::moved},
                               QStringLiteral("arquivo %1.pdf").arg(i), std::nullopt, when);
                item.originalFolder = QStringLiteral("/home/usuario/Documentos");
                snapshot.items.push_back(item);
                break;
            }
            case 4:
            case 5:
            case 6:
                snapshot.items.push_back(ShelfItem(ShelfItem::File{QStringLiteral("/home/usuario/Fotos/foto %1.jpg").arg(i),
                                                                   std::nullopt, ShelfItem::Storage::reference},
                                                   QStringLiteral("foto %1.jpg").arg(i), std::nullopt, when));
                break;
            case 7:
            case 8:
                snapshot.items.push_back(ShelfItem(ShelfItem::Link{QUrl(QStringLiteral("https://exemplo.com.br/artigo/%1").arg(i))},
                                                   QStringLiteral("exemplo.com.br"), std::nullopt, when));
                break;
            default:
                snapshot.items.push_back(ShelfItem(ShelfItem::Text{QStringLiteral("Uma nota de número %1\ncom duas linhas").arg(i)},
                                                   QStringLiteral("Uma nota de número %1").arg(i), std::nullopt, when));
            }
        }
        JSONFileStore<ShelfSnapshot> store(args[1] + "/Shelf/shelf.json", key(), Clock::system());
        auto saved = store.save(snapshot);
        return saved ? 0 : fail(saved.error().description());
    }
    if (args.size() == 2 && args[0] == "start") {
        QElapsedTimer timer;
        timer.start();
        // What start-up does with the shelf: load and keep one entry per file, migrate, forget
        // vanished files, clean old entries.
        ShelfStore shelf(args[1] + "/Shelf", key(), args[1] + "/No Notch", Clock::system());
        ActivityCenter activity(std::nullopt, 7, Clock::system());
        JobCenter jobs(activity, Clock::system());
        bool migrated = false;
        shelf.migrateIntoNotchFolder(jobs, [&](int) {
            shelf.forgetMissingFiles();
            migrated = true;
        });
        while (!migrated) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        shelf.autoClean(7, QDateTime::currentDateTimeUtc());
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("%.1f %lld\n", ms, static_cast<long long>(shelf.items().size()));
        return 0;
    }
    if (args.size() == 2 && args[0] == "duplicate") {
        auto copies = FileOperations::duplicate({args[1]});
        return copies ? 0 : fail(copies.error().description());
    }
    return fail(QStringLiteral("usage: duplicate <path> | move <file> <support> <notch> | fill <support> <count> | start <support>"));
}
