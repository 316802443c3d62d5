#pragma once

// The four drop actions: open, show in the file manager, copy paths, copy content. The catalogue
// holds one of each, registered at start-up in that order; each works through the desktop's
// workspace and clipboard and answers at once.

#include "core/actions/DropAction.h"

#include <QString>

namespace velto {

class Pasteboard;
class Workspace;

// Why an action could not run, in the system's words.
enum class FileActionError {
    noSuchFile,        // none of the dropped files exists any more
    readUnknown,       // nothing that can be opened
    readNoPermission,  // the desktop refused to open it
};
QString description(FileActionError error);

// "files.open": one file in its application, or one http, https or mailto link; the desktop
// refuses any other address.
class OpenItemAction final : public DropAction {
public:
    explicit OpenItemAction(Workspace& workspace) : DropAction(Kind::open), m_workspace(workspace) {}
    void perform(const std::vector<DroppedItem>& items, Completion done) override;

private:
    Workspace& m_workspace;
};

// "files.reveal": the dropped files that still exist, selected in the file manager.
class RevealInFinderAction final : public DropAction {
public:
    explicit RevealInFinderAction(Workspace& workspace) : DropAction(Kind::reveal), m_workspace(workspace) {}
    void perform(const std::vector<DroppedItem>& items, Completion done) override;

private:
    Workspace& m_workspace;
};

// "files.copyPath": the files' paths, one per line, as the clipboard's plain text.
class CopyPathAction final : public DropAction {
public:
    explicit CopyPathAction(Pasteboard& pasteboard) : DropAction(Kind::copyPath), m_pasteboard(pasteboard) {}
    void perform(const std::vector<DroppedItem>& items, Completion done) override;

private:
    Pasteboard& m_pasteboard;
};

// "content.copy": links' addresses and texts (files' paths too), one per line, as plain text.
class CopyContentAction final : public DropAction {
public:
    explicit CopyContentAction(Pasteboard& pasteboard) : DropAction(Kind::copyContent), m_pasteboard(pasteboard) {}
    void perform(const std::vector<DroppedItem>& items, Completion done) override;

private:
    Pasteboard& m_pasteboard;
};

}  // namespace velto
