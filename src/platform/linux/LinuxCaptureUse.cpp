#include "platform/linux/LinuxCaptureUse.h"

#include "platform/linux/ProcCameraScan.h"
#include "platform/linux/PulseConnection.h"

#include <QFile>

#include <unistd.h>

namespace velto {

LinuxCaptureUse::LinuxCaptureUse() : m_pulse(PulseConnection::shared()) {}
LinuxCaptureUse::~LinuxCaptureUse() = default;

QStringList LinuxCaptureUse::processesCapturingInput() {
    // The streams are followed from the first question on; the list is kept by the server's notices.
    m_pulse->start();
    return m_pulse->snapshot().capturing;
}

std::vector<qint64> LinuxCaptureUse::capturingProcesses() {
    m_pulse->start();
    return m_pulse->snapshot().capturingPids;
}

bool LinuxCaptureUse::isAnyCameraInUse() {
    // Without a camera node there is nothing to look for.
    if (proccamera::videoNodes().isEmpty()) return false;
    return proccamera::anyOpenWithPrefix();
}

CaptureUse::CameraAccess LinuxCaptureUse::cameraAccess() {
    const QStringList nodes = proccamera::videoNodes();
    if (nodes.isEmpty()) return CameraAccess::none;
    for (const QString& node : nodes)
        if (::access(QFile::encodeName(node).constData(), R_OK | W_OK) == 0) return CameraAccess::granted;
    return CameraAccess::denied;
}

}  // namespace velto
