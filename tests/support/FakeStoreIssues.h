#pragma once

// A store's problems as the test sets them, for the panel's storage warning. Dismissing clears
// them and notes the store's name in the test's list; changed() tells the warning, as a store's
// own signal does.
//
//   StorageIssueSources sources;
//   test::FakeStoreIssues& clipboard = test::FakeStoreIssues::in(sources.clipboard);
//   clipboard.save = QStringLiteral("Área de transferência: não foi possível salvar (sem espaço).");
//   clipboard.changed();

#include "ui/panel/StorageIssuesButton.h"

#include <vector>

namespace velto::test {

class FakeStoreIssues final : public StorageIssueSource {
public:
    // A fake made in `slot`, which owns it; `dismissed` notes `name` at each dismissal.
    static FakeStoreIssues& in(std::unique_ptr<StorageIssueSource>& slot, QString name = {},
                               std::vector<QString>* dismissed = nullptr) {
        auto made = std::make_unique<FakeStoreIssues>();
        made->name = std::move(name);
        made->dismissed = dismissed;
        FakeStoreIssues& fake = *made;
        slot = std::move(made);
        return fake;
    }

    std::optional<QString> load;
    std::optional<QString> save;
    std::optional<int> returns;  // the shelf's count of files that could not go back
    QString name;
    std::vector<QString>* dismissed = nullptr;

    void changed() { Q_EMIT issuesChanged(); }

    std::optional<QString> loadIssue() const override { return load; }
    std::optional<QString> lastSaveError() const override { return save; }
    std::optional<int> returnFailures() const override { return returns; }
    void dismissIssues() override {
        if (dismissed) dismissed->push_back(name);
        load.reset();
        save.reset();
        changed();
    }
};

}  // namespace velto::test
