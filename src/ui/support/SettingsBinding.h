#pragma once

// A two-way binding to one field of the settings record: each read goes to the store, each write
// is one SettingsStore::update, which leaves an equal record alone (no notification, no save).
//
//   auto openOnClick = settingsBinding(store, &AppSettings::openOnClick);
//   auto focus = settingsBinding(store, &AppSettings::pomodoro, &PomodoroConfig::focusMinutes);

#include "core/settings/AppSettings.h"
#include "core/settings/SettingsStore.h"
#include "ui/kit/Observable.h"

namespace velto {

template <class T>
kit::Binding<T> settingsBinding(SettingsStore& store, T AppSettings::*field) {
    return kit::Binding<T>([&store, field] { return store.settings().*field; },
                           [&store, field](const T& value) { store.update([&](AppSettings& s) { s.*field = value; }); });
}

// A field of a record inside the settings (pomodoro.focusMinutes); the record's other fields stay.
template <class Outer, class T>
kit::Binding<T> settingsBinding(SettingsStore& store, Outer AppSettings::*outer, T Outer::*field) {
    return kit::Binding<T>(
        [&store, outer, field] { return store.settings().*outer.*field; },
        [&store, outer, field](const T& value) { store.update([&](AppSettings& s) { s.*outer.*field = value; }); });
}

}  // namespace velto
