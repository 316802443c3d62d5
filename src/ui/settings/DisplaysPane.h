#pragma once

// "Telas": on which screens the notch stands, how it looks without a notch and under full-screen
// applications, and the connected screens, read again whenever the screens change.

#include "core/geometry/ScreenDescriptor.h"
#include "ui/settings/SettingsForm.h"

#include <vector>

namespace velto {

class ScreenList;

class DisplaysPane : public SettingsForm {
    Q_OBJECT
public:
    DisplaysPane(SettingsStore& settings, ScreenList* screens, QWidget* parent = nullptr);

    const std::vector<ScreenDescriptor>& screens() const { return m_screens; }
    QComboBox* displayModePicker() const { return m_mode; }
    // The rows of the connected screens, in list order.
    const std::vector<QWidget*>& screenRows() const { return m_rows; }

private:
    void readScreens();
    void fillModes();
    void fillRows();

    ScreenList* m_screenList;  // none: no screen is listed
    std::vector<ScreenDescriptor> m_screens;
    QComboBox* m_mode = nullptr;
    QFormLayout* m_connected = nullptr;
    std::vector<QWidget*> m_rows;
    std::vector<DisplayModeOption> m_options;
};

}  // namespace velto
