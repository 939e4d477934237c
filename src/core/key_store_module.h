#pragma once

#include "core/key_store.h"

// What the key store module offers: QtKeychain and its D-Bus client are loaded with the module
// when the guest key first asks the OS key store, not before the first frame. Plain functions,
// so that no class of ours crosses over; each job ends by calling its done with ctx once.
struct KeyStoreModule {
    void (*read)(const QString& service, const QString& name, void* ctx,
                 void (*done)(void* ctx, KeyStore::Status status, const QByteArray& data));
    void (*write)(const QString& service, const QString& name, const QByteArray& data, void* ctx,
                  void (*done)(void* ctx, bool ok));
};

// The module's one exported function, looked up by this name.
inline constexpr auto KEY_STORE_MODULE_ENTRY = "tessivane_key_store_module";
using KeyStoreModuleEntry = const KeyStoreModule* (*)();
