// The System module's refresh pass and the camera check, over the real components of the desktop
// session (bench/run-system starts them): the PulseAudio null sink, and the UPower, BlueZ and
// NetworkManager stand-ins on its second bus. The camera check runs beside `fuser`, the tool a user
// would ask, on the same file. Usage: bench_system pass | camera <file>

#include "core/support/Clock.h"
#include "platform/linux/LinuxCaptureUse.h"
#include "platform/linux/LinuxDeviceState.h"
#include "platform/linux/LinuxNetworkPath.h"
#include "platform/linux/ProcCameraScan.h"
#include "platform/linux/PulseAudioOutput.h"
#include "system/audio/AudioService.h"
#include "system/devices/ConnectivityService.h"
#include "system/devices/DeviceServices.h"
#include "ui/kit/Kit.h"
#include "ui/modules/system/SystemView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velto;

namespace {

// Serves the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int pass() {
    PulseAudioOutput output;
    LinuxDeviceState devices;
    LinuxNetworkPath network;
    LinuxCaptureUse capture;
    AudioService audio(output, Clock::system());
    ConnectivityService connectivity(network, devices);
    PowerInfo power(devices);
    Accessories accessories(devices);
    CaptureDeviceActivity activity(capture);
    SystemView view(audio, connectivity, power, accessories, activity, Clock::system());
    view.resize(760, 200);
    view.show();
    // The services connect once; the passes after that are what the 3-second refresh costs.
    waitFor([&] { return output.defaultOutput().has_value(); }, 3000);
    waitFor([] { return false; }, 200);
    if (view.batteryTile()->tile().title != QStringLiteral("47%")) {
        std::fprintf(stderr, "bench_system: the stand-ins are not answering (battery tile \"%s\")\n",
                     qUtf8Printable(view.batteryTile()->tile().title));
        return 1;
    }
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        view.refreshPass();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    auto each = [&](const char* name, const std::function<void()>& f) {
        std::vector<double> t;
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer e;
            e.start();
            f();
            t.push_back(e.nsecsElapsed() / 1e6);
        }
        std::printf("  %s: %.3f ms\n", name, median(t));
    };
    each("battery", [&] { (void)power.battery(); });
    each("accessories", [&] { (void)accessories.connected(); });
    each("camera", [&] { (void)activity.isAnyCameraInUse(); });
    each("microphone", [&] { audio.refreshMicrophone(); });
    each("Wi-Fi", [&] { connectivity.refreshWiFi(); });
    // A first pass: the change notices are subscribed and every service is asked.
    std::vector<double> fresh;
    for (int i = 0; i < 20; ++i) {
        LinuxDeviceState cold;
        PowerInfo coldPower(cold);
        Accessories coldAccessories(cold);
        QElapsedTimer t;
        t.start();
        (void)coldPower.battery();
        (void)coldAccessories.connected();
        (void)cold.isWiFiPoweredOn();
        (void)activity.isAnyCameraInUse();
        fresh.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("  a first pass (its change notices subscribed, every service asked): %.3f ms\n", median(fresh));
    const double m = median(ms);
    std::printf("System refresh pass, services unchanged since the last one: %.3f ms median of %zu "
                "(limit 2 ms): %s\n",
                m, ms.size(), m <= 2.0 ? "ok" : "OVER");
    return m <= 2.0 ? 0 : 1;
}

int camera(const QString& file) {
    const QByteArray prefix = QFile::encodeName(file);
    // The whole walk: nobody holds the file, so every process is looked through.
    std::vector<double> ours;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        if (proccamera::anyOpenWithPrefix(prefix)) return 1;
        ours.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> tool;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess fuser;
        fuser.start(QStringLiteral("fuser"), {QStringLiteral("-s"), file});
        fuser.waitForFinished(10000);
        tool.push_back(t.nsecsElapsed() / 1e6);
    }
    LinuxCaptureUse capture;
    std::vector<double> check;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        (void)capture.isAnyCameraInUse();
        check.push_back(t.nsecsElapsed() / 1e6);
    }
    const double a = median(ours), b = median(tool);
    int processes = 0;
    for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        if (e.toInt() > 0) ++processes;
    std::printf("camera check, every open file of %d processes: %.3f ms; fuser on the same file: %.3f ms; "
                "ratio %.3f (limit 0.25): %s\n",
                processes, a, b, a / b, a / b <= 0.25 ? "ok" : "OVER");
    std::printf("camera check as the panel runs it on this machine (%lld camera nodes): %.3f ms\n",
                static_cast<long long>(proccamera::videoNodes().size()), median(check));
    return a / b <= 0.25 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kit::initialize();
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("pass")) return pass();
    if (args.value(1) == QLatin1String("camera") && args.size() > 2) return camera(args.value(2));
    std::fprintf(stderr, "usage: bench_system pass | camera <file>\n");
    return 2;
}
