#include "demo/DemoCompany.h"

#include "db/Connection.h"
#include "demo/SqliteCompanyWriter.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

const QString kDemoDatabase = u"demo"_s;
const QString kDemoName = u"פלמר הדגמה בע\"מ"_s;
constexpr int kDemoCards = 400;
constexpr std::uint64_t kDemoSeed = 2026;

// True when the settings name a company other than the demo in that folder. Unconfigured means
// no server of the user's own as well: the logon dialog's OK on a server typed in, with the
// database box left at its default, stores a login of the user's own.
bool otherCompanyConfigured(const SettingsStore& store, const QString& folder)
{
    const QString database
        = store.value(kPelmarApp, kParamsSection, u"ConnDataBase"_s, QString::fromUtf16(kUnconfiguredDatabase));
    const QString server = store.value(kPelmarApp, kParamsSection, u"ConnServer"_s, u"server"_s);
    const bool unconfigured = database == QString::fromUtf16(kUnconfiguredDatabase)
        && (!store.contains(kPelmarApp, kParamsSection, u"ConnServer"_s) || server == u"server"_s);
    const bool demo = database == kDemoDatabase && server == u"sqlite:"_s + folder;
    return !unconfigured && !demo;
}

void setOnce(SettingsStore& store, const QString& key, const QString& value)
{
    if (!store.contains(kPelmarApp, kParamsSection, key))
        store.setValue(kPelmarApp, kParamsSection, key, value);
}

}  // namespace

QString embeddedCompaniesFolder()
{
    // Made absolute: a relative XDG_DATA_HOME stored a server that only the folder it ran in finds.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QFileInfo(QDir(data).filePath(u"Pelmar/companies"_s)).absoluteFilePath();
}

DemoResult createDemoCompany(SettingsStore& store, const QString& folder, bool force)
{
    QDir().mkpath(folder);
    CompanyOptions options;
    options.seed = kDemoSeed;
    options.cards = kDemoCards;
    options.companyName = kDemoName;
    writeSqliteCompany(QDir(folder).filePath(kDemoDatabase + u".sqlite"_s), options);
    writeSqliteCommon(QDir(folder).filePath(u"sbo-common.sqlite"_s), {{kDemoDatabase, kDemoName}});

    if (otherCompanyConfigured(store, folder) && !force) {
        return {folder, false,
                u"The demo company was written to %1, but the connection settings name another company and were "
                "left alone. Run \"pelmar demo --force\" to switch to the demo company, or choose server "
                "\"sqlite:%1\" and database \"demo\" in the logon dialog."_s.arg(folder)};
    }
    // In one write: a failure half-way would leave a login of two companies.
    store.setValues(kPelmarApp, kParamsSection,
                    {{u"ConnServer"_s, u"sqlite:"_s + folder},
                     {u"ConnUID"_s, u"demo"_s},
                     {u"ConnPWD"_s, QString()},
                     {u"ConnDataBase"_s, kDemoDatabase}});
    // A first sheet of the demo shows the usual lines, and its letters fill the fixed fields; what
    // the user already chose stays as chosen.
    for (int line = 0; line <= 5; ++line)
        setOnce(store, u"UseTitle"_s + QString::number(line), u"1"_s);
    // A copy refused because another run made the file meanwhile still leaves the letter there.
    const QString letter = QDir(folder).filePath(u"letter.docx"_s);
    if (QFile::exists(letter) || QFile::copy(u":/pelmar/letter.docx"_s, letter) || QFile::exists(letter)) {
        QFile::setPermissions(letter, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!QFileInfo(store.value(kPelmarApp, kParamsSection, u"FaxFile"_s, QString())).isFile())
            store.setValue(kPelmarApp, kParamsSection, u"FaxFile"_s, letter);
        for (int row = 0; row <= 3; ++row)
            setOnce(store, u"UseFaxField"_s + QString::number(row), u"1"_s);
    }
    return {folder, true, u"The demo company is ready in %1, and Pelmar is connected to it."_s.arg(folder)};
}

}  // namespace pelmar
