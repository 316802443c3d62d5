#pragma once

#include "platform/ScriptRunner.h"

namespace velto {

// The design applications that take scripts from outside have no version for this desktop: none of
// them ever runs here, so every call answers that the application is not running.
class LinuxScriptRunner final : public ScriptRunner {
public:
    bool isRunning(const QString&) override { return false; }
    std::expected<QString, Failure> run(const QString&, const QString&) override {
        return std::unexpected(Failure{Failure::Kind::notRunning, {}});
    }
};

}  // namespace velto
