// The settings reader: a settings file as the store reads it (SettingsStore::checkReadable, then
// QSettings under it), then every option of section [Params] read into the pages' options
// (SetGetRegParams), as the window and the command line load them at start.
//
// Invariants: a file the store accepts loads; every list position loaded is one its list has (or
// -1), every check box 0 or 1; and what was loaded, saved and loaded again is what was loaded:
// a save never changes an option the user did not touch. The input is the whole file.

#include "common/Failure.h"
#include "fuzz/FuzzSupport.h"
#include "options/OptionBindings.h"
#include "settings/SettingsStore.h"

#include <QDir>

using namespace pelmar;
using namespace Qt::StringLiterals;

// QSettings decodes a value written as @Variant(...) through QDataStream, which reserves what the
// data's counts claim: gigabytes for a few bytes of file. The program gets such an allocation
// refused (or promised and never touched) and Qt reads on to an empty value; libFuzzer would stop
// at the request itself and call it running out of memory. Here, as for the program, an
// allocation past 1 GB fails, below libFuzzer's own limit, so only memory really used counts.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // No keyring: the passwords stay in the files, and no run reaches the desktop's keyring.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A folder of its own each time: QSettings keeps the files it parsed by their names.
    static unsigned serial = 0;
    const QString run = fuzz::scratchPath("settings-") + QString::number(++serial);
    const QString read = run + u"/read"_s, saved = run + u"/saved"_s;
    QDir().mkpath(read);
    SettingsStore store(read);
    fuzz::writeFile(store.filePath(kPelmarApp), fuzz::bytesOf(data, size));

    MailingOptions loaded;
    try {
        store.checkReadable(kPelmarApp);
        SetGetRegParams(2, store, loaded);
        for (const OptionBinding& binding : optionBindings()) {
            const QString text = optionText(binding, loaded);
            if (binding.kind == OptionKind::ListIndex) {
                const int index = binding.number(loaded);
                fuzz::check(index >= -1 && index < binding.entries(loaded), "a list position of the list", text);
            }
            if (binding.kind == OptionKind::Check)
                fuzz::check(text == u"0"_s || text == u"1"_s, "a check box is 0 or 1", text);
        }
        SettingsStore again(saved);
        SetGetRegParams(1, again, loaded);
        MailingOptions reloaded;
        SetGetRegParams(2, again, reloaded);
        for (const OptionBinding& binding : optionBindings()) {
            if (!binding.key.isEmpty())
                fuzz::check(optionText(binding, loaded) == optionText(binding, reloaded),
                            "an option saved and loaded again is the option loaded",
                            binding.key + u": "_s + optionText(binding, loaded) + u" / "_s
                                + optionText(binding, reloaded));
        }
    } catch (const Failure&) {
        // A file the store refuses is the program's refusal, said to the user.
    }
    std::error_code ignored;
    std::filesystem::remove_all(run.toStdString(), ignored);
    return 0;
}
