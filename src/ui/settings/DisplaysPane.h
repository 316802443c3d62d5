#pragma once

// "Telas": on which screens the notch stands, how it looks without a notch and under full-screen
// applications, and the connected screens, read again whenever the screens change.

#include "core/geometry/ScreenDescriptor.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSources.h"

#include <vector>

namespace velto {

class DisplaysPane : public SettingsForm {
    Q_OBJECT
public:
    explicit DisplaysPane(const SettingsSources& sources, QWidget* parent = nullptr);

    const std::vector<ScreenDescriptor>& screens() const { return m_screens; }
    QComboBox* displayModePicker() const { return m_mode; }
    // The rows of the connected screens, in list order.
    const std::vector<QWidget*>& screenRows() const { return m_rows; }

private:
    void readScreens();
    void fillModes();
    void fillRows();

    SettingsSources m_sources;
    std::vector<ScreenDescriptor> m_screens;
    QComboBox* m_mode = nullptr;
    QFormLayout* m_connected = nullptr;
    std::vector<QWidget*> m_rows;
    std::vector<DisplayModeOption> m_options;
};

}  // namespace velto
