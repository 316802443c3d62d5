#pragma once

// The stores of the crash harness: what the writer saves in a loop until it is killed, and how the
// harness reads each file back through the same store classes the application uses.

#include "core/persistence/DataCipher.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace velto::crash {

// One file of each kind the application keeps: the settings (plain, its own store), a plain and
// a sealed JSON store, the activity history (sealed, through its center) and a sealed binary file
// as the clipboard keeps its images.
enum class StoreId : unsigned char { settings, plainStore, sealedStore, activity, sealedImage };
inline constexpr std::array<StoreId, 5> kAllStores = {StoreId::settings, StoreId::plainStore, StoreId::sealedStore,
                                                      StoreId::activity, StoreId::sealedImage};
const char* nameOf(StoreId id);

// The key of every sealed file of the harness.
DataCipher harnessKey();

// Saves version after version of each store in `folder`, starting like the application does: the
// folder made private (which also removes what earlier kills left half-written) and every store
// loaded.
class Writer {
public:
    explicit Writer(const QString& folder);
    ~Writer();
    // False when the store refused the save.
    bool save(StoreId id, qint64 version);

private:
    struct Stores;
    std::unique_ptr<Stores> m_stores;
};

// What lies in a store's file, read through its store class. `intact` files hold exactly one
// complete version; anything the store cannot load, or loads with other content than the version
// it claims, is `torn`.
struct Observation {
    enum class State { missing, intact, torn };
    State state = State::missing;
    qint64 version = 0;
    QString detail;  // why a file counts as torn
};
Observation observe(const QString& folder, StoreId id);

// Hidden leftovers of interrupted writes anywhere below the folder.
int leftoversIn(const QString& folder);

}  // namespace velto::crash
