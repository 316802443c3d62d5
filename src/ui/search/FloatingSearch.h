#pragma once

// The search window of the hot key: a frameless window above everything, centred on the screen
// under the pointer, that takes the keyboard. Three scopes: what the application in front
// offers, the program's own data and commands, and files of the home folder. It closes on Esc
// with an empty field, when it loses the keyboard (a click elsewhere), and when a row runs.
// One for the program's life, made at start-up and bound to the search command; its window is
// built on the first opening. Its box shows what lies under it, blurred, read from the screen as
// it opens (kit::WindowBackdrop); without a grabber the box keeps its dark fill.
//
//   auto search = std::make_unique<FloatingSearch>(engine, settings, workspace, fileIndex, clock, QDir::homePath(), grabber);
//   commands.bindSearch([weak = QPointer(search.get())] { if (weak) weak->open(); });

#include "core/search/SearchResult.h"
#include "core/support/Clock.h"
#include "ui/search/FloatingSearchListing.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QLineEdit;

namespace velto {

class FileIndex;
class FileSearch;
class FloatingSearchWindow;
class ScreenGrabber;
class SearchEngine;
class SettingsStore;
class Workspace;

class FloatingSearch : public QObject {
    Q_OBJECT
public:
    using Scope = FloatingSearchListing::Scope;

    struct State {
        QString query;
        Scope scope = Scope::velto;
        int selection = 0;
        QStringList files;  // the last completed file query's, newest first, at most 30
        bool isSearchingFiles = false;
        std::optional<QString> appName;  // present while the application scope is offered
        QIcon appIcon;
        bool isVisible = false;
    };

    static constexpr double kHideDelay = 0.12;
    static constexpr double kRunDelay = 0.08;

    // `settings`: the accent; `workspace` opens and shows found files; `fileIndex`: the desktop's
    // file index (none: files by a walk of `home`); `grabber`: reads the screen under the box for
    // its background (none: a dark fill).
    FloatingSearch(SearchEngine& engine, SettingsStore& settings, Workspace& workspace,
                   std::shared_ptr<FileIndex> fileIndex, Clock& clock, QString home, ScreenGrabber* grabber = nullptr,
                   QObject* parent = nullptr);
    ~FloatingSearch() override;

    // `userTime`: the window system's time of the key press or click that asked for the window,
    // with which it asks for the keyboard (0: none known).
    void open(quint32 userTime = 0);
    void close();
    // The rows of the current scope and query, as last computed (on a change of query, scope,
    // found files or a store; never per paint).
    const std::vector<SearchResult>& results() const { return m_results; }
    void run(const SearchResult& result);
    // Shows a found file selected in the file manager; nothing for other rows.
    void reveal(const SearchResult& result);

    const State& state() const { return m_state; }
    void setQuery(const QString& query);
    void setScope(Scope scope);
    void switchScope();
    void move(int step);

    // None until the first opening.
    QWidget* window() const;
    QLineEdit* field() const;
    FileSearch& files() const { return *m_files; }
    // The screen area the window is centred on (tests give their own; none: the pointer's screen).
    void setScreenArea(std::function<QRect()> area) { m_screenArea = std::move(area); }
    // The part of the window its box may cover, in the window's coordinates: what the backdrop
    // is read for.
    static QRect backdropArea();

Q_SIGNALS:
    void stateChanged();

private:
    FloatingSearchWindow& ensureWindow();
    void searchFiles();
    void refresh();
    void changed();
    // A store or the menus read changing under an open window refreshes its rows.
    void sourcesChanged();

    SearchEngine& m_engine;
    SettingsStore& m_settings;
    Workspace& m_workspace;
    Clock& m_clock;
    QString m_home;
    ScreenGrabber* m_grabber;
    State m_state;
    std::vector<SearchResult> m_results;
    std::unique_ptr<FileSearch> m_files;
    std::unique_ptr<FloatingSearchWindow> m_window;
    std::function<QRect()> m_screenArea;
    Clock::TimerId m_hide = 0;
};

}  // namespace velto
