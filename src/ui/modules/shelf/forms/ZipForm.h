#pragma once

// The zip form: the archive's name (the one item's name, else "Arquivos", proposed when empty)
// with ".zip" after it; a job packs every item into it and reports its name and size.

#include "ui/modules/shelf/forms/ToolContext.h"

#include <QWidget>

#include <optional>

namespace velto {

class RunBar;
namespace kit {
class NotchTextField;
}

class ZipForm : public QWidget {
    Q_OBJECT
public:
    explicit ZipForm(ToolContext context, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    bool isValid() const;
    void setDestination(std::optional<QString> destination) { m_destination = std::move(destination); }
    void run();

    kit::NotchTextField* field() const { return m_field; }
    RunBar* runBar() const { return m_runBar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void appear();
    void refresh();

    ToolContext m_context;
    QString m_name;
    std::optional<QString> m_destination;
    kit::NotchTextField* m_field;
    RunBar* m_runBar;
};

}  // namespace velto
