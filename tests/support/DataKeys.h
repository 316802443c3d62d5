#pragma once

// The data keys tests seal with: 32 bytes counting up from `first` (the sealed fixtures were
// made with first = 0), or fresh random ones.

#include "core/persistence/DataCipher.h"

#include <QByteArray>

namespace velto::test {

inline QByteArray keyBytes(char first) {
    QByteArray key(DataCipher::keyLength, Qt::Uninitialized);
    for (int i = 0; i < key.size(); ++i) key[i] = static_cast<char>(first + i);
    return key;
}

inline DataCipher cipherFor(char first) { return *DataCipher::create(keyBytes(first)); }

inline DataCipher freshCipher() { return *DataCipher::create(*DataCipher::generateKeyData()); }

}  // namespace velto::test
