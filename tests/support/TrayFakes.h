#pragma once

// Stand-ins for what a drop tray and its forms reach outside themselves: the notch's last drop (a
// list the test fills) and the desktop's prompts and folders (answers the test gives).

#include "ui/modules/shelf/TrayDesktop.h"
#include "ui/modules/shelf/TrayDrop.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velto::test {

// The drop as a list the test sets.
struct ListDrop final : TrayDrop {
    QList<DroppedItem> items;
    QList<DroppedItem> droppedItems() const override { return items; }
    void removeDroppedItem(const DroppedItem& item) override { items.removeAll(item); }
};

// The desktop's prompts, each answering as the test says; unset: cancelled (or no folder).
struct FakeTrayDesktop final : TrayDesktop {
    std::function<std::optional<QString>(const QString& prompt)> folder;
    std::function<std::optional<QString>(const QString& fileName, bool wrong)> password;
    // The device menu; unset: nothing is picked.
    std::function<void(const QList<NearbySend::Device>&, std::function<void(const NearbySend::Device&)>)> device;
    std::optional<QString> desktop;
    std::optional<QString> downloads;
    // Where each folder picker was asked to open, in order.
    QStringList pickerStarts;

    std::optional<QString> chooseFolder(const QString& prompt, const QString& near) override {
        pickerStarts << near;
        return folder ? folder(prompt) : std::nullopt;
    }
    std::optional<QString> askPassword(const QString& fileName, bool wrong) override {
        return password ? password(fileName, wrong) : std::nullopt;
    }
    void chooseDevice(const QList<NearbySend::Device>& devices, std::function<void(const NearbySend::Device&)> pick,
                      AppCommands&) override {
        if (device) device(devices, std::move(pick));
    }
    std::optional<QString> desktopFolder() const override { return desktop; }
    std::optional<QString> downloadsFolder() const override { return downloads; }
};

}  // namespace velto::test
