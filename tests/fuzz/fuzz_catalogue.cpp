// The command page's text files: the catalogue "dovCommands.dat" and the command scripts,
// decoded (UTF-8, else Latin-1), split into lines, each line read as a catalogue entry and
// filed in the catalogue.
#include "fuzz_support.h"

#include "console/clscommands.h"
#include "console/console_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = kxapp::DecodeText(kxfuzz::bytes(data, size));
    const QStringList lines = kxapp::SplitTextLines(text);
    CommandCollection catalog;
    for (const QString& line : lines) {
        kxfuzz::require(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
                        "a line holds no line end");
        const std::optional<kxapp::CatalogueLine> read = kxapp::ReadCatalogueLine(line);
        if (!read) continue;
        kxfuzz::require(!read->key.isEmpty(), "an entry has a key");
        const bool added = catalog.Add(read->entry, read->key);
        const clsCommands* entry = catalog.Item(read->key);
        kxfuzz::require(entry != nullptr, "a filed key is found again");
        if (added)
            kxfuzz::require(entry->Command() == read->entry.Command() &&
                                entry->Desc() == read->entry.Desc() &&
                                entry->Format() == read->entry.Format(),
                            "the catalogue keeps the entry as read");
    }
    kxfuzz::require(catalog.Count() == catalog.Keys().size(), "one key per entry");
    return 0;
}
