#pragma once
// Shared set-up of the fuzz targets (libFuzzer): a private sandbox for the per-user folders,
// Qt's warnings silenced (the parsers report every bad line), and the helpers the targets
// share.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kxfuzz {

// Points the per-user folders (configuration, the private temporary folder, the registry
// store, visa.conf) into a fresh folder of its own and silences Qt's messages. Call once,
// from LLVMFuzzerInitialize.
void init();

// The sandbox folder that init() made.
QString sandbox();

// The fuzzer's input as a byte array (copied: the input is not Qt's to keep).
inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Replaces the file at `path` with `data`.
void writeFile(const QString& path, const QByteArray& data);

// Stops the run with a message when `condition` is false: a property of the parser broke.
void require(bool condition, const char* what);

} // namespace kxfuzz
